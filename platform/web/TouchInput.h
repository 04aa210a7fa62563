// Turns a page's touch and mouse events into the engine's pointer feed, by the engine's rule of
// which finger is which pointer (engine/input/FingerPointers.h). Positions arrive in CSS pixels
// from the canvas's top left and leave as canvas pixels from the bottom left. Plain C++ (no
// browser calls) so that it is tested natively.
#pragma once

#include "engine/input/FingerPointers.h"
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

    bool MouseHeld() const { return pointers_.MouseHeld(); }

private:
    glm::vec2 ToCanvas(float x, float y) const { return canvas_.FromLayout({x, y}); }

    engine::input::SurfacePixels canvas_;
    engine::input::FingerPointers pointers_;
};

}  // namespace platform::web
