// Small vector operations on the ground plane (XZ) and the screen plane (XY).
#pragma once

#include <cmath>

#include <glm/glm.hpp>

namespace Talwick::TalwickUtils {

class VeryAdvancedMath {
public:
    static float GetHypotenuse(float firstNum, float secondNum) {
        return std::sqrt(firstNum * firstNum + secondNum * secondNum);
    }
    // A 2D input laid on the ground: vertical input along +Z, horizontal along +X.
    static glm::vec3 GetXZPlaneDirectionVector(float verticalValue, float horizontalValue) {
        return {horizontalValue, 0.0f, verticalValue};
    }
    // target - source without its Z part; not normalised.
    static glm::vec3 GetXYPlaneProjectedDirectionTo(const glm::vec3& sourcePosition,
                                                    const glm::vec3& targetPosition) {
        const glm::vec3 d = targetPosition - sourcePosition;
        return {d.x, d.y, 0.0f};
    }
    // target - source without its Y part; not normalised.
    static glm::vec3 GetXZPlaneProjectedDirectionTo(const glm::vec3& sourcePosition,
                                                    const glm::vec3& targetPosition) {
        const glm::vec3 d = targetPosition - sourcePosition;
        return {d.x, 0.0f, d.z};
    }
};

}  // namespace Talwick::TalwickUtils
