// Accumulates rotation input as Euler angles and keeps each axis within a limit of its rest
// angle, for things that may only turn so far (a lever, a tilted view). Angles are in degrees and
// are not wrapped: a limit wider than 180 degrees is used as it is.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Talwick::TalwickUtils {

class RotationConstraintHelper {
public:
    RotationConstraintHelper(const glm::vec3& initialEulerAngles, const glm::vec3& rotationLimit)
        : _initialEulerAngles(initialEulerAngles),
          _rotationLimit(rotationLimit),
          _currentRotation(initialEulerAngles) {}

    // Adds the rotation, clamps it and returns the orientation, applied about Z, then X, then Y.
    glm::quat Rotate(const glm::vec3& rotationVector);

    const glm::vec3& CurrentEulerAngles() const { return _currentRotation; }

private:
    glm::vec3 _initialEulerAngles;
    glm::vec3 _rotationLimit;
    glm::vec3 _currentRotation;
};

}  // namespace Talwick::TalwickUtils
