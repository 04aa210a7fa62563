// What a windowed backend tells the engine about fingers in one frame: a plain list of pointer
// events in the order they happened. The mouse is pointer 0; touch-screen fingers are pointers 0
// and 1 (the second only while multi-touch is on). The input tracker reads this feed at the
// start of the frame; the backend clears and refills it before every frame.
//
// Positions are window pixels from the bottom left, +Y up, like the engine's screen points.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Runtime.h"

namespace engine::input {

enum class PointerPhase : std::uint8_t { Down, Move, Up };

struct PointerEvent {
    int pointer = 0;
    PointerPhase phase = PointerPhase::Down;
    glm::vec2 position{0.0f};
    bool fromTouch = false;  // a finger rather than the mouse
};

struct PointerFeed : Service {
    explicit PointerFeed(Runtime&) {}

    std::vector<PointerEvent> events;
    // The multi-touch switch: off, only the first finger is reported.
    bool multiTouchEnabled = true;
};

}  // namespace engine::input
