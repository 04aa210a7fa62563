// What a camera shows: where it stands, where it looks and how wide. Virtual cameras ask for a
// state, blends mix two of them, and the brain writes the result onto the main camera.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

struct CameraState {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;  // vertical, degrees

    // weight 0 gives a, 1 gives b; rotations take the short way round.
    static CameraState Lerp(const CameraState& a, const CameraState& b, float weight);
};

enum class CameraBlendStyle { Cut, Linear, EaseInOut };

// How the brain moves from one live virtual camera to the next.
struct CameraBlendDefinition {
    CameraBlendStyle style = CameraBlendStyle::EaseInOut;
    float duration = 2.0f;  // seconds of game time

    // The blend weight after `t` of `duration` seconds.
    float Weight(float t) const;
};

}  // namespace engine
