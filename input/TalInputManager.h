// The framework's touch tracker. Once per frame it reads the pointer buttons and turns them into
// class-level events: touch started, continues and completed (with viewport positions and whether
// the finger is over the UI, so listeners can ignore touches meant for buttons), tap, swipe, pinch,
// and the finger's position relative to its press point and to the screen centre.
//
// Designer field: "_isMultiTouchEnabled" (bool) — whether a second finger is tracked.
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/input/WallClock.h"
#include "framework/GameSystemBase.h"
#include "input/TouchData.h"

namespace TalwickInput {

class TalInputManager : public Talwick::GameSystemBase<TalInputManager> {
public:
    static inline engine::Event<glm::vec2, bool> OnTouchStarted;
    static inline engine::Event<glm::vec2, bool> OnTouchingContinues;
    // position, is over UI at the release point, was a tap
    static inline engine::Event<glm::vec2, bool, bool> OnTouchingCompleted;
    // whether the press began over the UI
    static inline engine::Event<bool> Tapped;
    static inline engine::Event<glm::vec2> Swiped;
    // true when the fingers moved closer
    static inline engine::Event<bool> Pinching;
    static inline engine::Event<glm::vec2> PositionRelativeToPressStartPos;
    static inline engine::Event<glm::vec2> PositionRelativeToScreenCenter;

    // A press held for less than this many wall-clock milliseconds is a tap.
    static constexpr double kTapThresholdMs = 150.0;
    // Frame-to-frame moves of this many viewport units or more are jumps, not swipes.
    static constexpr float kMaxSwipeStep = 0.12f;
    static constexpr float kPinchThreshold = 0.001f;

    void LoadFields(const engine::Fields& fields) override;
    void OnUpdate() override;

    bool AtLeastOneTouchExists() const;
    bool IsMultiTouchEnabled() const { return _isMultiTouchEnabled; }
    int AllowedTouchCounts() const { return _allowedTouchCounts; }
    const TouchData& GetTouchData(int touch) const { return _touchDataCollection[touch]; }

    // Resets the class-level state (events, the active flag) for a new runtime.
    static void ResetStatics();

protected:
    void OnInitialize() override;
    void OnShutdown() override {}

private:
    void InitializeTouchDataCollection();
    void OnTouchStartedFor(int touch);
    void OnTouchContinuedFor(int touch);
    void OnTouchEndedFor(int touch);
    void InvalidateTouchData(int touch);
    bool CheckIfOnUi(int touch) const;
    glm::vec3 GetPositionOfTouch(int touch) const;
    glm::vec3 ViewportPositionOfTouch(int touch) const;

    static constexpr int kMaxTouches = 2;

    static inline bool _isActive = false;
    bool _isMultiTouchEnabled = false;
    std::array<TouchData, kMaxTouches> _touchDataCollection{};
    glm::vec3 _viewportScreenCenter{0.5f, 0.5f, 0.0f};
    bool _tapStartedOnUI = false;
    bool _isFirstFrameOnTap = false;
    int _allowedTouchCounts = 1;
    engine::Stopwatch _stopwatch;
};

}  // namespace TalwickInput
