// UI tweens and their runner; see UiTween.h.
#include "ui/UiTween.h"

#include <algorithm>
#include <cmath>

namespace Talwick::Ui {

// Plays float tweens: a UiTween walks through its steps with one index and one elapsed time,
// Evaluate shapes the progress, and the runner advances the live tweens from the runtime's tween
// phase. The factories hand each new tween to the runner, which shares ownership until the tween
// is inactive. SetEase and OnStepComplete change the last appended step, so they must follow its
// Append. Callbacks may kill the tween they belong to, which is why the active flag is checked
// again after they run.
float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
            float u = t - 1.0f;
            // Overshoots before settling: at t = 0.5, u is -0.5 and the result is about 1.09, so
            // setters must accept values beyond the end.
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
        case Ease::InSine: return 1.0f - std::cos(t * 3.14159265f * 0.5f);
        case Ease::OutSine: return std::sin(t * 3.14159265f * 0.5f);
    }
    return t;
}

UiTweenRef UiTween::To(Getter get, Setter set, float end, float duration) {
    auto t = Sequence();
    t->Append(std::move(get), std::move(set), end, duration);
    return t;
}

UiTweenRef UiTween::Sequence() {
    auto t = std::make_shared<UiTween>();
    // Registered while still empty: a sequence without steps completes at its first update, so
    // append the steps before the runner next updates.
    UiTweenRunner::Get().Add(t);
    return t;
}

UiTween& UiTween::Append(Getter get, Setter set, float end, float duration, Ease ease) {
    steps_.push_back({std::move(get), std::move(set), end, std::max(duration, 0.0f), ease, {}});
    return *this;
}
UiTween& UiTween::OnStepComplete(std::function<void()> fn) {
    if (!steps_.empty()) steps_.back().onComplete = std::move(fn);
    return *this;
}
UiTween& UiTween::SetEase(Ease ease) {
    if (!steps_.empty()) steps_.back().ease = ease;
    return *this;
}
UiTween& UiTween::SetYoyoForever() {
    yoyo_ = true;
    return *this;
}
UiTween& UiTween::SetUnscaled(bool unscaled) {
    unscaled_ = unscaled;
    return *this;
}
UiTween& UiTween::SetTarget(const engine::Object* target) {
    hasTarget_ = true;
    // The shared life flag can still be read after the object is destroyed. A null target counts
    // as gone, so the tween then stops at its next update without callbacks.
    targetLife_ = target ? target->Life() : nullptr;
    return *this;
}
UiTween& UiTween::OnUpdate(std::function<void()> fn) {
    onUpdate_ = std::move(fn);
    return *this;
}
UiTween& UiTween::OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
}

void UiTween::FinishStep(StepData& s) {
    if (s.onComplete) {
        // Runs a copy, because the callback may append steps, and a reallocation of the list would
        // destroy the function while it runs.
        auto fn = s.onComplete;
        fn();
    }
}

void UiTween::Kill(bool complete) {
    if (!active_) return;
    // With the target gone even a completing kill only stops, since the setters may refer to the
    // destroyed object.
    if (!complete || TargetGone()) {
        active_ = false;
        return;
    }
    // Completing: every remaining step lands on its end and its callback runs, then the tween's.
    while (active_ && current_ < steps_.size()) {
        StepData& s = steps_[current_];
        s.set(s.end);
        if (onUpdate_) onUpdate_();
        // Advances before the callback, so a completing Kill from inside it goes on with the next
        // step instead of repeating this one.
        ++current_;
        FinishStep(s);
    }
    if (!active_) return;
    active_ = false;
    if (onComplete_) onComplete_();
}

void UiTween::Step(float scaledDelta, float unscaledDelta) {
    if (!active_) return;
    if (TargetGone()) {
        active_ = false;
        return;
    }
    float dt = unscaled_ ? unscaledDelta : scaledDelta;
    // Zero-length steps finish in the same update, so an instant tween ends in its first frame.
    while (active_ && current_ < steps_.size()) {
        StepData& s = steps_[current_];
        if (!s.started) {
            // The start value is read when the step begins, so a later step starts from where the
            // earlier ones left the value.
            s.from = s.get();
            s.started = true;
        }
        elapsed_ += dt;
        // The frame's time is used once; only the part a finished step did not need is passed on.
        // With steps of 0.2 and 0.3, 0.15 elapsed and a delta of 0.1, the first ends 0.05 over and
        // the second starts at a sixth of its way.
        dt = 0.0f;
        float k = s.duration > 0.0f ? std::min(elapsed_ / s.duration, 1.0f) : 1.0f;
        float e = Evaluate(s.ease, reversed_ ? 1.0f - k : k);
        s.set(s.from + (s.end - s.from) * e);
        if (onUpdate_) onUpdate_();
        if (k < 1.0f) return;
        float over = s.duration > 0.0f ? elapsed_ - s.duration : 0.0f;
        elapsed_ = 0.0f;
        if (yoyo_) {
            reversed_ = !reversed_;
            elapsed_ = over;
            // A yoyo keeps its step and carries the excess time into the next update, so neither
            // the step's callback nor the tween's is reached.
            return;
        }
        ++current_;
        dt = over;
        FinishStep(s);
    }
    if (active_ && current_ >= steps_.size()) {
        active_ = false;
        if (onComplete_) onComplete_();
    }
}

UiTweenRunner::UiTweenRunner(engine::Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime.AddHook(engine::Phase::Tweens, [this] { Update(); });
}
UiTweenRunner::~UiTweenRunner() { runtime_.RemoveHook(hook_); }

std::size_t UiTweenRunner::ActiveCount() const {
    return static_cast<std::size_t>(std::count_if(
        tweens_.begin(), tweens_.end(), [](const UiTweenRef& t) { return t->IsActive(); }));
}

void UiTweenRunner::Update() {
    const engine::Time& time = runtime_.time;
    // Tweens started by a callback of this update wait for the next one.
    std::vector<UiTweenRef> batch = tweens_;
    // Walking the copy keeps the loop valid when a callback adds a tween. One killed earlier in
    // the same batch returns at once from Step.
    for (const UiTweenRef& t : batch) t->Step(time.deltaTime, time.unscaledDeltaTime);
    std::erase_if(tweens_, [](const UiTweenRef& t) { return !t->IsActive(); });
}

}  // namespace Talwick::Ui
