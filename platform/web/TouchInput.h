// Turns a page's touch and mouse events into the engine's pointer feed: the first finger is
// pointer 0, a second one pointer 1 (only with multi-touch on), and any further fingers are
// ignored until those lift; the mouse is pointer 0 when no finger holds it. Positions arrive in
// CSS pixels from the canvas's top left and leave as canvas pixels from the bottom left, with the
// canvas size of the moment, so a drag that spans a resize or a rotation keeps following the
// finger. Plain C++ (no browser calls) so that it is tested natively.
#pragma once

#include "engine/input/PointerEvents.h"

namespace platform::web {

class TouchInput {
public:
    // The canvas's size on the page (CSS pixels) and its drawing buffer (device pixels).
    void SetCanvasSize(float cssWidth, float cssHeight, int pixelWidth, int pixelHeight);

    void TouchDown(long id, float x, float y, engine::input::PointerFeed& feed);
    void TouchMove(long id, float x, float y, engine::input::PointerFeed& feed);
    // A lifted finger, or one the browser took away (touchcancel): the pointer is released.
    void TouchUp(long id, float x, float y, engine::input::PointerFeed& feed);

    void MouseDown(float x, float y, engine::input::PointerFeed& feed);
    void MouseMove(float x, float y, engine::input::PointerFeed& feed);
    void MouseUp(float x, float y, engine::input::PointerFeed& feed);

    // Releases every pointer held (the page was hidden mid-drag: no finger comes back up).
    void ReleaseAll(engine::input::PointerFeed& feed);

    bool MouseHeld() const { return mouseDown_; }

private:
    glm::vec2 ToCanvas(float x, float y) const;
    int SlotOf(long id) const;

    float cssW_ = 1, cssH_ = 1;
    int pixelW_ = 1, pixelH_ = 1;
    long slots_[2] = {-1, -1};  // the browser's touch identifier held by pointer 0 and 1
    glm::vec2 last_[2] = {glm::vec2(0.0f), glm::vec2(0.0f)};
    bool mouseDown_ = false;
};

}  // namespace platform::web
