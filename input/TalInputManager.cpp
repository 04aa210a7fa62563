// The touch tracker's per-frame steps. The order of the steps and of the events inside them is
// what listeners rely on: a press runs the start step and the first continue step in one frame.
#include "input/TalInputManager.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/input/InputTracker.h"
#include "engine/ui/EventSystem.h"

namespace TalwickInput {

namespace {
[[maybe_unused]] const bool kStaticsReset =
    (engine::Runtime::AddStaticReset([] { TalInputManager::ResetStatics(); }), true);
}

void TalInputManager::ResetStatics() {
    _isActive = false;
    OnTouchStarted.Clear();
    OnTouchingContinues.Clear();
    OnTouchingCompleted.Clear();
    Tapped.Clear();
    Swiped.Clear();
    Pinching.Clear();
    PositionRelativeToPressStartPos.Clear();
    PositionRelativeToScreenCenter.Clear();
}

void TalInputManager::LoadFields(const engine::Fields& fields) {
    fields.Get("_isMultiTouchEnabled", _isMultiTouchEnabled);
}

void TalInputManager::OnInitialize() {
    _isActive = true;
    _viewportScreenCenter = glm::vec3(0.5f, 0.5f, 0.0f);
    // The scene's UI event system answers the over-UI query (any element on the UI layer under
    // the point); creating it here makes sure it is there.
    engine::ui::EventSystem::Get();
    _allowedTouchCounts = _isMultiTouchEnabled ? 2 : 1;
    engine::InputTracker::Get().SetMultiTouchEnabled(_isMultiTouchEnabled);
    InitializeTouchDataCollection();
}

void TalInputManager::InitializeTouchDataCollection() {
    for (TouchData& t : _touchDataCollection) t = TouchData{};
}

bool TalInputManager::AtLeastOneTouchExists() const {
    return engine::InputTracker::Get().TouchCount() > 0;
}

void TalInputManager::OnUpdate() {
    if (!_isActive) return;
    const engine::InputTracker& input = engine::InputTracker::Get();
    for (int i = 0; i < _allowedTouchCounts; ++i) {
        if (input.GetButtonDown(i)) OnTouchStartedFor(i);
        if (input.GetButton(i)) OnTouchContinuedFor(i);
        if (input.GetButtonUp(i)) OnTouchEndedFor(i);
    }
}

void TalInputManager::OnTouchStartedFor(int touch) {
    TouchData& data = _touchDataCollection[touch];
    data.IsValid = true;
    data.StartViewportPosition = ViewportPositionOfTouch(touch);
    if (touch != 0) return;

    _stopwatch.Start();
    _tapStartedOnUI = CheckIfOnUi(0);
    OnTouchStarted.Raise(glm::vec2(data.StartViewportPosition), _tapStartedOnUI);
    _isFirstFrameOnTap = true;
}

void TalInputManager::OnTouchContinuedFor(int touch) {
    TouchData& data = _touchDataCollection[touch];
    data.CurrentViewportPosition = ViewportPositionOfTouch(touch);

    if (touch == 0) {
        // The first step has no previous position of this press to move from.
        if (!_isFirstFrameOnTap) {
            const glm::vec3 step =
                data.CurrentViewportPosition - data.PreviousFrameViewportPosition;
            const float length = glm::length(step);
            if (length > 0.0f && length < kMaxSwipeStep) Swiped.Raise(glm::vec2(step));
        }
        _isFirstFrameOnTap = false;

        const glm::vec2 current(data.CurrentViewportPosition);
        // The UI ray cast is the costly part; skip it when nobody listens.
        const bool overUi = OnTouchingContinues.HandlerCount() > 0 && CheckIfOnUi(0);
        OnTouchingContinues.Raise(current, overUi);
        PositionRelativeToPressStartPos.Raise(current - glm::vec2(data.StartViewportPosition));
        PositionRelativeToScreenCenter.Raise(current - glm::vec2(_viewportScreenCenter));
    }

    if (_allowedTouchCounts == 2 && _touchDataCollection[0].IsValid &&
        _touchDataCollection[1].IsValid) {
        // Runs in each finger's step, on the records as they stand: the first finger's step sees
        // the second finger's position of the last frame.
        const TouchData& a = _touchDataCollection[0];
        const TouchData& b = _touchDataCollection[1];
        const float current = glm::distance(a.CurrentViewportPosition, b.CurrentViewportPosition);
        const float previous =
            glm::distance(a.PreviousFrameViewportPosition, b.PreviousFrameViewportPosition);
        if (std::abs(current - previous) > kPinchThreshold) Pinching.Raise(current < previous);
    }

    data.PreviousFrameViewportPosition = data.CurrentViewportPosition;
}

void TalInputManager::OnTouchEndedFor(int touch) {
    InvalidateTouchData(touch);
    if (touch != 0) return;

    const bool overUi = CheckIfOnUi(0);
    _stopwatch.Stop();
    const double elapsedMs = _stopwatch.ElapsedMilliseconds();
    const bool wasTap = elapsedMs < kTapThresholdMs;
    if (wasTap) Tapped.Raise(_tapStartedOnUI);
    _stopwatch.Reset();
    _isFirstFrameOnTap = false;
    OnTouchingCompleted.Raise(glm::vec2(ViewportPositionOfTouch(0)), overUi, wasTap);
    // Lifting the first finger ends the tracking of the second as well.
    for (int i = 0; i < _allowedTouchCounts; ++i) InvalidateTouchData(i);
}

void TalInputManager::InvalidateTouchData(int touch) {
    _touchDataCollection[touch] = TouchData{};
}

bool TalInputManager::CheckIfOnUi(int touch) const {
    return engine::InputTracker::Get().IsOverUi(glm::vec2(GetPositionOfTouch(touch)));
}

glm::vec3 TalInputManager::GetPositionOfTouch(int touch) const {
    return glm::vec3(engine::InputTracker::Get().Position(touch), 0.0f);
}

// The main camera covers the whole screen, so its screen-to-viewport mapping is a division by the
// screen size.
glm::vec3 TalInputManager::ViewportPositionOfTouch(int touch) const {
    const engine::Screen& screen = engine::Runtime::Current().screen;
    const glm::vec3 p = GetPositionOfTouch(touch);
    return glm::vec3(p.x / static_cast<float>(screen.width),
                     p.y / static_cast<float>(screen.height), 0.0f);
}

TW_REGISTER_COMPONENT(TalInputManager)

}  // namespace TalwickInput
