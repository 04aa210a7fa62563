/*
 * Adds input in degrees to the stored angles, clamps each axis to its rest angle plus or minus its
 * limit, and converts the result to a quaternion.
 */
#include "utils/RotationConstraintHelper.h"

namespace Talwick::TalwickUtils {

glm::quat RotationConstraintHelper::Rotate(const glm::vec3& rotationVector) {
    const glm::vec3 wanted = _currentRotation + rotationVector;
    for (int i = 0; i < 3; ++i) {
        const float upper = _initialEulerAngles[i] + _rotationLimit[i];
        const float lower = _initialEulerAngles[i] - _rotationLimit[i];
        // Written out rather than std::clamp: a non-number must end at the upper bound.
        const float capped = wanted[i] < upper ? wanted[i] : upper;
        // The clamped angle is stored, so excess input is lost: rest 10, limit 30 and input 50
        // store 40, and a following -5 gives 35.
        _currentRotation[i] = capped > lower ? capped : lower;
    }
    const glm::vec3 r = glm::radians(_currentRotation);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

}  // namespace Talwick::TalwickUtils
