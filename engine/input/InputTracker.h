// Per-frame pointer input on top of the raw contacts: for each touch number, whether it went down
// this frame, is held, or went up, and where it is on the screen. Sampled once per frame at the
// start of the frame (the Input phase), so every reader in one frame sees the same answers.
//
// A press and a release that both happen between two samples still show up: the frame reports
// the press and the release together (and not held), which is how a quick click or the driver's
// tap reads. Transitions beyond one press and one release per frame wait for the next frames, so
// no reader ever sees a release before its press. Nothing here allocates after construction.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

#include <glm/glm.hpp>

#include "engine/core/Runtime.h"
#include "engine/input/PointerDevice.h"

namespace engine {

class InputTracker : public Service {
public:
    static constexpr int kMaxTouches = PointerDevice::kMaxTouches;

    explicit InputTracker(Runtime& runtime);
    static InputTracker& Get() { return Runtime::Current().GetService<InputTracker>(); }

    bool GetButtonDown(int touch) const { return Valid(touch) && touches_[touch].wentDown; }
    bool GetButton(int touch) const { return Valid(touch) && touches_[touch].held; }
    bool GetButtonUp(int touch) const { return Valid(touch) && touches_[touch].wentUp; }
    // Screen pixels, origin bottom left; the last known place of the touch.
    glm::vec2 Position(int touch) const {
        return Valid(touch) ? touches_[touch].position : glm::vec2(0.0f);
    }
    // Touches down at this frame's sample.
    int TouchCount() const;

    // With multi-touch off only touch 0 exists; a second finger is ignored.
    void SetMultiTouchEnabled(bool enabled) { multiTouchEnabled_ = enabled; }
    bool MultiTouchEnabled() const { return multiTouchEnabled_; }

    // Whether a screen point lies over the user interface. The UI's event system installs the
    // query once it exists; without one nothing is over UI.
    using OverUiQuery = std::function<bool(glm::vec2 screenPosition)>;
    void SetOverUiQuery(OverUiQuery query) { overUi_ = std::move(query); }
    bool IsOverUi(glm::vec2 screenPosition) const {
        return overUi_ ? overUi_(screenPosition) : false;
    }

    // Reads the pointer device; the Input phase hook calls it once per frame.
    void Sample();

private:
    struct Touch {
        bool wentDown = false;
        bool held = false;
        bool wentUp = false;
        bool logicallyDown = false;
        glm::vec2 position{0.0f};
        std::uint32_t seenPresses = 0;
        std::uint32_t seenReleases = 0;
    };

    static bool Valid(int touch) { return touch >= 0 && touch < kMaxTouches; }

    Runtime& runtime_;
    std::array<Touch, kMaxTouches> touches_{};
    bool multiTouchEnabled_ = true;
    OverUiQuery overUi_;
};

}  // namespace engine
