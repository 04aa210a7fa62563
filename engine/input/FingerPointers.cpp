// Fingers and the mouse as the engine's two pointers, and their positions; see FingerPointers.h.
#include "engine/input/FingerPointers.h"

namespace engine::input {

int FingerPointers::PointerOf(std::int64_t finger) const {
    // Both tests are needed because a freed slot still carries an id: 0 after FingerUp, the old
    // finger's after ReleaseAll.
    for (int pointer = 0; pointer < 2; ++pointer) {
        if (fingers_[pointer].held && fingers_[pointer].finger == finger) return pointer;
    }
    return -1;
}

void FingerPointers::FingerDown(std::int64_t finger, glm::vec2 position, PointerFeed& feed) {
    // A second down of a finger already held would strand its pointer.
    if (PointerOf(finger) >= 0) return;
    int pointer = -1;
    // Pointer 0 is refilled first. If A holds 0 and B holds 1 and A lifts, the next finger becomes
    // pointer 0 while B stays pointer 1.
    if (!fingers_[0].held && !mouseHeld_) {
        pointer = 0;
    } else if (!fingers_[1].held && fingers_[0].held && feed.multiTouchEnabled) {
        pointer = 1;
    }
    // A refused finger gets no slot, so its later moves and lift are dropped too. It is not
    // promoted when a pointer frees; it has to go down again.
    if (pointer < 0) return;
    fingers_[pointer] = {true, finger, position};
    feed.events.push_back({pointer, PointerPhase::Down, position, true});
}

void FingerPointers::FingerMove(std::int64_t finger, glm::vec2 position, PointerFeed& feed) {
    const int pointer = PointerOf(finger);
    if (pointer < 0) return;
    fingers_[pointer].last = position;
    feed.events.push_back({pointer, PointerPhase::Move, position, true});
}

void FingerPointers::FingerUp(std::int64_t finger, glm::vec2 position, PointerFeed& feed) {
    const int pointer = PointerOf(finger);
    if (pointer < 0) return;
    fingers_[pointer] = {false, 0, position};
    feed.events.push_back({pointer, PointerPhase::Up, position, true});
}

void FingerPointers::MouseDown(glm::vec2 position, PointerFeed& feed) {
    // A finger already holds pointer 0; the mouse waits its turn.
    if (mouseHeld_ || fingers_[0].held) return;
    mouseHeld_ = true;
    mouseLast_ = position;
    feed.events.push_back({0, PointerPhase::Down, position, false});
}

void FingerPointers::MouseMove(glm::vec2 position, PointerFeed& feed) {
    if (!mouseHeld_) return;
    mouseLast_ = position;
    feed.events.push_back({0, PointerPhase::Move, position, false});
}

void FingerPointers::MouseUp(glm::vec2 position, PointerFeed& feed) {
    // An up whose down was refused ends here, so the feed gets no Up without a Down before it.
    if (!mouseHeld_) return;
    mouseHeld_ = false;
    mouseLast_ = position;
    feed.events.push_back({0, PointerPhase::Up, position, false});
}

void FingerPointers::ReleaseAll(PointerFeed& feed) {
    for (int pointer = 0; pointer < 2; ++pointer) {
        Slot& slot = fingers_[pointer];
        if (!slot.held) continue;
        // With the slot freed, a late FingerUp for this finger finds no pointer and adds no second
        // Up.
        slot.held = false;
        feed.events.push_back({pointer, PointerPhase::Up, slot.last, true});
    }
    // FingerDown and MouseDown each refuse pointer 0 while the other holds it, so at most one Up
    // for pointer 0 is pushed here.
    if (mouseHeld_) {
        mouseHeld_ = false;
        feed.events.push_back({0, PointerPhase::Up, mouseLast_, false});
    }
}

void SurfacePixels::SetSize(glm::vec2 layoutSize, glm::ivec2 pixelSize) {
    layout_ = glm::max(layoutSize, glm::vec2(1.0f));
    pixels_ = glm::vec2(glm::max(pixelSize, glm::ivec2(1)));
}

glm::vec2 SurfacePixels::FromLayout(glm::vec2 position) const {
    const glm::vec2 scale = pixels_ / layout_;
    // Scaling comes before the flip because the height subtracted from is in buffer pixels. With a
    // 400x300 layout on an 800x600 buffer, (100, 50) becomes (200, 500).
    return {position.x * scale.x, pixels_.y - position.y * scale.y};
}

glm::vec2 SurfacePixels::FromFraction(glm::vec2 fraction) const {
    return {fraction.x * pixels_.x, (1.0f - fraction.y) * pixels_.y};
}

}  // namespace engine::input
