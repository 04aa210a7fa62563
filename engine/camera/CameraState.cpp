#include "engine/camera/CameraState.h"

#include <algorithm>

namespace engine {

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float weight) {
    CameraState s;
    s.position = glm::mix(a.position, b.position, weight);
    s.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, weight));
    s.fieldOfView = a.fieldOfView + (b.fieldOfView - a.fieldOfView) * weight;
    return s;
}

float CameraBlendDefinition::Weight(float t) const {
    if (style == CameraBlendStyle::Cut || duration <= 0.0f) return 1.0f;
    const float x = std::clamp(t / duration, 0.0f, 1.0f);
    if (style == CameraBlendStyle::Linear) return x;
    // Smoothstep: starts and ends at rest, so the view never jerks into or out of a blend.
    return x * x * (3.0f - 2.0f * x);
}

}  // namespace engine
