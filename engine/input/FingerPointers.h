// Which finger or mouse button is which of the engine's pointers, the one rule every windowed
// backend follows: the first finger down is pointer 0, a second one pointer 1 (only with
// multi-touch on), and further fingers are ignored until those lift; the mouse is pointer 0 when
// no finger holds it, and a finger waits while the mouse does. A backend turns its own events into
// these calls, with positions already in window pixels from the bottom left (SurfacePixels below
// converts them); the events land in the pointer feed.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/input/PointerEvents.h"

namespace engine::input {

class FingerPointers {
public:
    // `finger` is the backend's identifier of one touch, stable while it is down.
    void FingerDown(std::int64_t finger, glm::vec2 position, PointerFeed& feed);
    void FingerMove(std::int64_t finger, glm::vec2 position, PointerFeed& feed);
    // A lifted finger, or one the system took away: its pointer is released.
    void FingerUp(std::int64_t finger, glm::vec2 position, PointerFeed& feed);

    void MouseDown(glm::vec2 position, PointerFeed& feed);
    // Only a held button drags; hovering is no touch.
    void MouseMove(glm::vec2 position, PointerFeed& feed);
    void MouseUp(glm::vec2 position, PointerFeed& feed);

    // Releases every pointer held where it last was (the window or page went away mid-drag, and
    // no finger will come back up).
    void ReleaseAll(PointerFeed& feed);

    bool MouseHeld() const { return mouseHeld_; }

private:
    struct Slot {
        bool held = false;
        std::int64_t finger = 0;
        glm::vec2 last{0.0f};
    };
    // The pointer a finger holds, or -1.
    int PointerOf(std::int64_t finger) const;

    Slot fingers_[2];
    bool mouseHeld_ = false;
    glm::vec2 mouseLast_{0.0f};
};

// A window's or canvas's layout size against its drawing buffer: positions in layout units
// (window points, CSS pixels) from the surface's top left become buffer pixels from its bottom
// left, as the pointer feed wants them. The size of the moment applies, so a drag that spans a
// resize or a rotation keeps following the finger. A size below one counts as one, so a
// minimised window maps somewhere instead of dividing by zero.
class SurfacePixels {
public:
    void SetSize(glm::vec2 layoutSize, glm::ivec2 pixelSize);
    glm::vec2 FromLayout(glm::vec2 position) const;
    // A position as fractions (0..1) of the surface from its top left, as touch screens say.
    glm::vec2 FromFraction(glm::vec2 fraction) const;

private:
    glm::vec2 layout_{1.0f};
    glm::vec2 pixels_{1.0f};
};

}  // namespace engine::input
