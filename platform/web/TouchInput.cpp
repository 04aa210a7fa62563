#include "platform/web/TouchInput.h"

#include <algorithm>

namespace platform::web {

using engine::input::PointerFeed;
using engine::input::PointerPhase;

void TouchInput::SetCanvasSize(float cssWidth, float cssHeight, int pixelWidth, int pixelHeight) {
    cssW_ = std::max(cssWidth, 1.0f);
    cssH_ = std::max(cssHeight, 1.0f);
    pixelW_ = std::max(pixelWidth, 1);
    pixelH_ = std::max(pixelHeight, 1);
}

glm::vec2 TouchInput::ToCanvas(float x, float y) const {
    const float sx = static_cast<float>(pixelW_) / cssW_;
    const float sy = static_cast<float>(pixelH_) / cssH_;
    return {x * sx, static_cast<float>(pixelH_) - y * sy};
}

int TouchInput::SlotOf(long id) const {
    for (int slot = 0; slot < 2; ++slot) {
        if (slots_[slot] == id) return slot;
    }
    return -1;
}

void TouchInput::TouchDown(long id, float x, float y, PointerFeed& feed) {
    if (id < 0 || SlotOf(id) >= 0) return;
    int slot = -1;
    if (slots_[0] == -1 && !mouseDown_) {
        slot = 0;
    } else if (slots_[1] == -1 && slots_[0] != -1 && feed.multiTouchEnabled) {
        slot = 1;
    }
    if (slot < 0) return;
    slots_[slot] = id;
    last_[slot] = ToCanvas(x, y);
    feed.events.push_back({slot, PointerPhase::Down, last_[slot], true});
}

void TouchInput::TouchMove(long id, float x, float y, PointerFeed& feed) {
    const int slot = SlotOf(id);
    if (slot < 0) return;
    last_[slot] = ToCanvas(x, y);
    feed.events.push_back({slot, PointerPhase::Move, last_[slot], true});
}

void TouchInput::TouchUp(long id, float x, float y, PointerFeed& feed) {
    const int slot = SlotOf(id);
    if (slot < 0) return;
    slots_[slot] = -1;
    last_[slot] = ToCanvas(x, y);
    feed.events.push_back({slot, PointerPhase::Up, last_[slot], true});
}

void TouchInput::MouseDown(float x, float y, PointerFeed& feed) {
    // A finger already holds pointer 0; the mouse waits its turn.
    if (mouseDown_ || slots_[0] != -1) return;
    mouseDown_ = true;
    last_[0] = ToCanvas(x, y);
    feed.events.push_back({0, PointerPhase::Down, last_[0], false});
}

void TouchInput::MouseMove(float x, float y, PointerFeed& feed) {
    if (!mouseDown_) return;
    last_[0] = ToCanvas(x, y);
    feed.events.push_back({0, PointerPhase::Move, last_[0], false});
}

void TouchInput::MouseUp(float x, float y, PointerFeed& feed) {
    if (!mouseDown_) return;
    mouseDown_ = false;
    last_[0] = ToCanvas(x, y);
    feed.events.push_back({0, PointerPhase::Up, last_[0], false});
}

void TouchInput::ReleaseAll(PointerFeed& feed) {
    for (int slot = 0; slot < 2; ++slot) {
        if (slots_[slot] == -1) continue;
        slots_[slot] = -1;
        feed.events.push_back({slot, PointerPhase::Up, last_[slot], true});
    }
    if (mouseDown_) {
        mouseDown_ = false;
        feed.events.push_back({0, PointerPhase::Up, last_[0], false});
    }
}

}  // namespace platform::web
