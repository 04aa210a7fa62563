// Ease curves: the shape of a tween's progress over its duration. Each maps 0..1 to a value that
// starts at 0 and ends at 1; the back and bounce families leave that range on the way.
#pragma once

#include <cstdint>

namespace engine {

enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The eased progress for a linear progress t in 0..1 (values outside are clamped).
float EvaluateEase(Ease ease, float t);

}  // namespace engine
