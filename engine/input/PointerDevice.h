// The raw state of the pointing devices as a backend sees them: the mouse is touch 0, a touch
// screen's fingers are touches 0 and 1. Backends (SDL, the headless driver's scripted finger)
// write contacts here; the input tracker turns them into per-frame down/held/up and positions.
#pragma once

#include <array>
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Runtime.h"

namespace engine {

class PointerDevice : public Service {
public:
    static constexpr int kMaxTouches = 2;

    struct Contact {
        bool down = false;
        glm::vec2 position{0.0f};  // screen pixels, origin bottom left
        // Transitions so far. A press and a release that both land between two input samples
        // (a quick click, the driver's tap) would leave `down` unchanged; the counts let the
        // tracker still report the press and the release in that frame.
        std::uint32_t presses = 0;
        std::uint32_t releases = 0;
    };

    explicit PointerDevice(Runtime&) {}
    static PointerDevice& Get() { return Runtime::Current().GetService<PointerDevice>(); }

    void SetContact(int touch, bool down, glm::vec2 screenPosition) {
        if (touch < 0 || touch >= kMaxTouches) return;
        Contact& c = contacts_[touch];
        if (down && !c.down) ++c.presses;
        if (!down && c.down) ++c.releases;
        c.down = down;
        c.position = screenPosition;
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
