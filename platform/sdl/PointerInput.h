// Turns SDL mouse and touch events into the engine's pointer feed, by the engine's rule of which
// finger is which pointer (engine/input/FingerPointers.h). SDL's synthetic events (mouse from
// touch, touch from mouse) are ignored so that one finger never counts twice. Positions become
// drawable pixels from the bottom left.
#pragma once

#include "engine/input/FingerPointers.h"
#include "engine/input/PointerEvents.h"

union SDL_Event;

namespace platform::sdl {

class PointerInput {
public:
    // The window's logical size and its drawable size in pixels (they differ on high-DPI screens).
    void SetWindowSize(int windowW, int windowH, int drawableW, int drawableH);

    // Adds what `event` means to `feed`; returns true when the event was a pointer event.
    bool Handle(const SDL_Event& event, engine::input::PointerFeed& feed);

    // True once each time a third finger joins two that are down (the debug console's gesture).
    bool TakeThreeFingerTap();

    int FingersDown() const { return fingersDown_; }
    // Lets go of every held pointer where it was (the window lost the player mid-drag); true
    // when one was held.
    bool ReleaseAll(engine::input::PointerFeed& feed);

private:
    engine::input::SurfacePixels window_;
    engine::input::FingerPointers pointers_;
    // Every finger on the screen, those that hold no pointer too: the console's gesture counts
    // them all.
    int fingersDown_ = 0;
    bool threeFingerTap_ = false;
    bool threeFingerArmed_ = true;
};

}  // namespace platform::sdl
