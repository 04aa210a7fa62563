// The tweens the UI needs: a float driven from its current value to an end value over a duration
// with an ease, optionally repeating as a yoyo, on game or unscaled time, with completion
// callbacks; and sequences of such steps played one after the other. Killing a tween stops it
// where it is (its callbacks that have not run never run) or, when completing, jumps it to its
// end and runs them. A tween bound to a target object stops silently when that object is gone.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

namespace Talwick::Ui {

enum class Ease { Linear, InQuad, OutQuad, InCubic, OutCubic, OutBack, InSine, OutSine };
// What a tween uses when nobody chose an ease.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
float Evaluate(Ease ease, float t);

class UiTween {
public:
    using Getter = std::function<float()>;
    using Setter = std::function<void(float)>;

    // A one-step tween, started at once (it reads its start value in the first update).
    static std::shared_ptr<UiTween> To(Getter get, Setter set, float end, float duration);
    // An empty sequence; steps are appended, and it starts with the next update.
    static std::shared_ptr<UiTween> Sequence();

    UiTween& Append(Getter get, Setter set, float end, float duration, Ease ease = kDefaultEase);
    // Runs when the last appended step completes.
    UiTween& OnStepComplete(std::function<void()> fn);
    UiTween& SetEase(Ease ease);  // of the last appended step
    UiTween& SetYoyoForever();    // the whole tween goes back and forth and never completes
    UiTween& SetUnscaled(bool unscaled = true);
    UiTween& SetTarget(const engine::Object* target);
    UiTween& OnUpdate(std::function<void()> fn);
    UiTween& OnComplete(std::function<void()> fn);

    void Kill(bool complete = false);
    bool IsActive() const { return active_; }

    // One update by the tween runner.
    void Step(float scaledDelta, float unscaledDelta);

private:
    struct StepData {
        Getter get;
        Setter set;
        float end;
        float duration;
        Ease ease;
        std::function<void()> onComplete;
        float from = 0.0f;
        bool started = false;
    };
    void FinishStep(StepData& s);
    bool TargetGone() const { return hasTarget_ && !(targetLife_ && *targetLife_); }

    std::vector<StepData> steps_;
    std::size_t current_ = 0;
    float elapsed_ = 0.0f;
    bool yoyo_ = false;
    bool reversed_ = false;
    bool unscaled_ = false;
    bool active_ = true;
    bool hasTarget_ = false;
    std::shared_ptr<bool> targetLife_;
    std::function<void()> onUpdate_;
    std::function<void()> onComplete_;
};

using UiTweenRef = std::shared_ptr<UiTween>;

// Kills a tween held in a field (if any) and forgets it.
inline void KillTween(UiTweenRef& tween, bool complete = false) {
    if (tween) {
        auto t = std::move(tween);
        tween.reset();
        t->Kill(complete);
    }
}

// Runs the live tweens once per frame in the tween phase.
class UiTweenRunner : public engine::Service {
public:
    explicit UiTweenRunner(engine::Runtime& runtime);
    ~UiTweenRunner() override;
    static UiTweenRunner& Get() { return engine::Runtime::Current().GetService<UiTweenRunner>(); }

    void Add(UiTweenRef tween) { tweens_.push_back(std::move(tween)); }
    std::size_t ActiveCount() const;
    void Update();

private:
    engine::Runtime& runtime_;
    engine::Runtime::HookId hook_ = 0;
    std::vector<UiTweenRef> tweens_;
};

}  // namespace Talwick::Ui
