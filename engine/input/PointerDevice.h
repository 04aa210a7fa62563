// The raw state of the pointing devices as a backend sees them: the mouse is touch 0, a touch
// screen's fingers are touches 0 and 1. Backends (SDL, the headless driver's scripted finger)
// write contacts here; the input tracker turns them into per-frame down/held/up and positions.
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/core/Runtime.h"

namespace engine {

class PointerDevice : public Service {
public:
    static constexpr int kMaxTouches = 2;

    struct Contact {
        bool down = false;
        glm::vec2 position{0.0f};  // screen pixels, origin bottom left
    };

    explicit PointerDevice(Runtime&) {}
    static PointerDevice& Get() { return Runtime::Current().GetService<PointerDevice>(); }

    void SetContact(int touch, bool down, glm::vec2 screenPosition) {
        if (touch < 0 || touch >= kMaxTouches) return;
        contacts_[touch].down = down;
        contacts_[touch].position = screenPosition;
    }
    void MoveContact(int touch, glm::vec2 screenPosition) {
        if (touch >= 0 && touch < kMaxTouches) contacts_[touch].position = screenPosition;
    }
    const Contact& Current(int touch) const { return contacts_[touch]; }
    int ContactCount() const {
        int n = 0;
        for (const Contact& c : contacts_) n += c.down ? 1 : 0;
        return n;
    }

private:
    std::array<Contact, kMaxTouches> contacts_{};
};

}  // namespace engine
