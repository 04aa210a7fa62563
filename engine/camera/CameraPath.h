// A smooth path for cameras through waypoints, each with a tangent and a roll. Between two
// waypoints the path is the cubic Bezier curve from p[i] through p[i] + tangent[i] and
// p[i+1] - tangent[i+1] to p[i+1], so a waypoint's tangent is the path's direction there.
// Positions along the path are in waypoint units: 0 is the first waypoint, 1 the second...
#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

struct CameraPathWaypoint {
    glm::vec3 position{0.0f};  // in the path object's local space
    glm::vec3 tangent{0.0f};
    float roll = 0.0f;  // degrees about the path's direction

    friend bool operator==(const CameraPathWaypoint&, const CameraPathWaypoint&) = default;
};

class CameraPath : public Component {
public:
    std::vector<CameraPathWaypoint> waypoints;
    // A looped path runs from the last waypoint back to the first.
    bool looped = false;

    // The range of valid positions: 0 to the number of segments.
    float MaxPosition() const;
    // Clamped into range, or wrapped around on a looped path.
    float StandardizePosition(float position) const;

    // World space.
    glm::vec3 EvaluatePosition(float position) const;
    glm::vec3 EvaluateTangent(float position) const;
    // Looking along the path, up as near world up as the roll allows.
    glm::quat EvaluateOrientation(float position) const;

    void LoadFields(const Fields& fields) override;

private:
    void Segment(float position, int& index, float& t) const;
    void Bezier(float position, glm::vec3 (&p)[4], float& t) const;
    glm::vec3 LocalPosition(float position) const;
    glm::vec3 LocalTangent(float position) const;
};

}  // namespace engine
