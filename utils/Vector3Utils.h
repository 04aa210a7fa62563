// Direction helpers for things that turn on the ground.
#pragma once

#include <glm/glm.hpp>

namespace Talwick::TalwickUtils {

class Vector3Utils {
public:
    // From source towards target on the ground plane, length 1; zero when the two stand (nearly)
    // above one another.
    static glm::vec3 LookDirectionXZ(const glm::vec3& source, const glm::vec3& target) {
        glm::vec3 d = target - source;
        d.y = 0.0f;
        const float length = glm::length(d);
        return length <= 1e-5f ? glm::vec3(0.0f) : d / length;
    }
};

}  // namespace Talwick::TalwickUtils
