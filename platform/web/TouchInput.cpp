// The page's touches and mouse into the pointer feed; see TouchInput.h.
#include "platform/web/TouchInput.h"

namespace platform::web {

using engine::input::PointerFeed;

// Converts each event's position through canvas_ and passes it to pointers_, which reports to the
// caller's feed. The conversion takes no size of its own, so it rests on the last SetCanvasSize
// call: set the size before the first event and again whenever the canvas changes.
void TouchInput::SetCanvasSize(float cssWidth, float cssHeight, int pixelWidth, int pixelHeight) {
    canvas_.SetSize({cssWidth, cssHeight}, {pixelWidth, pixelHeight});
}

void TouchInput::TouchDown(long id, float x, float y, PointerFeed& feed) {
    pointers_.FingerDown(id, ToCanvas(x, y), feed);
}

void TouchInput::TouchMove(long id, float x, float y, PointerFeed& feed) {
    pointers_.FingerMove(id, ToCanvas(x, y), feed);
}

void TouchInput::TouchUp(long id, float x, float y, PointerFeed& feed) {
    pointers_.FingerUp(id, ToCanvas(x, y), feed);
}

void TouchInput::MouseDown(float x, float y, PointerFeed& feed) {
    pointers_.MouseDown(ToCanvas(x, y), feed);
}

void TouchInput::MouseMove(float x, float y, PointerFeed& feed) {
    pointers_.MouseMove(ToCanvas(x, y), feed);
}

void TouchInput::MouseUp(float x, float y, PointerFeed& feed) {
    pointers_.MouseUp(ToCanvas(x, y), feed);
}

// Needs no position or finger id, so it works from what pointers_ kept of the earlier downs.
void TouchInput::ReleaseAll(PointerFeed& feed) {
    pointers_.ReleaseAll(feed);
}

}  // namespace platform::web
