// The classic polynomial, sine, back and bounce curves, written so that every curve hits 0 and 1
// exactly at its ends: a tween that completes must land on its end value, not a rounding off it.
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kHalfPi = 1.57079632679489662f;
constexpr float kPi = 3.14159265358979324f;
// The overshoot of the back curves: about 10 % past the end.
constexpr float kBack = 1.70158f;

float OutBounce(float t) {
    // The first arc spans 1/kSteps of the time; later ones are smaller bounces after it.
    constexpr float kScale = 7.5625f;
    constexpr float kSteps = 2.75f;
    if (t < 1.0f / kSteps) return kScale * t * t;
    if (t < 2.0f / kSteps) {
        t -= 1.5f / kSteps;
        return kScale * t * t + 0.75f;
    }
    if (t < 2.5f / kSteps) {
        t -= 2.25f / kSteps;
        return kScale * t * t + 0.9375f;
    }
    t -= 2.625f / kSteps;
    return kScale * t * t + 0.984375f;
}

}  // namespace

float EvaluateEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return 0.5f * (1.0f - std::cos(t * kPi));
        case Ease::InBack:
            return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
        }
        case Ease::InOutBack: {
            constexpr float kInOutBack = kBack * 1.525f;
            if (t < 0.5f) {
                const float u = 2.0f * t;
                return 0.5f * (u * u * ((kInOutBack + 1.0f) * u - kInOutBack));
            }
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (u * u * ((kInOutBack + 1.0f) * u + kInOutBack) + 2.0f);
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t))
                            : 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    }
    return t;
}

}  // namespace engine
