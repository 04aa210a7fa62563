/*
 * Evaluates a chain of cubic Bezier segments between waypoints and loads the waypoints from
 * fields. A position is first standardised, then split by Segment into a segment index and a
 * parameter t, from which Bezier builds the control points. Curves are computed in local space and
 * moved to world space by the owner's transform. Segment and Bezier need at least two waypoints,
 * so their callers deal with shorter lists first.
 */
#include "engine/camera/CameraPath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

namespace engine {

TW_REGISTER_COMPONENT(CameraPath)

float CameraPath::MaxPosition() const {
    const int n = static_cast<int>(waypoints.size());
    if (n < 2) return 0.0f;
    // Looping adds a closing segment: four waypoints give 3 when open and 4 when looped.
    return static_cast<float>(looped ? n : n - 1);
}

float CameraPath::StandardizePosition(float position) const {
    const float max = MaxPosition();
    if (max <= 0.0f || !std::isfinite(position)) return 0.0f;
    if (looped) {
        position = std::fmod(position, max);
        // fmod keeps the sign of its input, so negatives are shifted up: with a maximum of 4, -0.5
        // becomes 3.5, while 4 itself wraps to 0.
        return position < 0.0f ? position + max : position;
    }
    return std::clamp(position, 0.0f, max);
}

void CameraPath::Segment(float position, int& index, float& t) const {
    const float p = StandardizePosition(position);
    const int segments = static_cast<int>(MaxPosition());
    // The end of an open path belongs to the last segment: with three waypoints, position 2 gives
    // index 1 and t = 1 rather than a segment 2 that does not exist.
    index = std::min(static_cast<int>(std::floor(p)), segments - 1);
    t = p - static_cast<float>(index);
}

// The cubic Bezier of the segment under `position`: its control points and the parameter t.
void CameraPath::Bezier(float position, glm::vec3 (&p)[4], float& t) const {
    int i;
    Segment(position, i, t);
    const auto& a = waypoints[static_cast<std::size_t>(i)];
    // The modulo joins the closing segment of a looped path back to waypoint 0.
    const auto& b = waypoints[static_cast<std::size_t>(i + 1) % waypoints.size()];
    p[0] = a.position;
    p[1] = a.position + a.tangent;
    p[2] = b.position - b.tangent;
    p[3] = b.position;
}

glm::vec3 CameraPath::LocalPosition(float position) const {
    if (waypoints.empty()) return glm::vec3(0.0f);
    if (waypoints.size() == 1) return waypoints[0].position;
    glm::vec3 p[4];
    float t;
    Bezier(position, p, t);
    const float u = 1.0f - t;
    return u * u * u * p[0] + 3.0f * u * u * t * p[1] + 3.0f * u * t * t * p[2] + t * t * t * p[3];
}

// The derivative of the Bezier curve by t, not normalised; at a waypoint it is three times that
// waypoint's tangent, hence zero where the tangent is zero.
glm::vec3 CameraPath::LocalTangent(float position) const {
    if (waypoints.size() < 2) return glm::vec3(0.0f, 0.0f, 1.0f);
    glm::vec3 p[4];
    float t;
    Bezier(position, p, t);
    const float u = 1.0f - t;
    return 3.0f * u * u * (p[1] - p[0]) + 6.0f * u * t * (p[2] - p[1]) +
           3.0f * t * t * (p[3] - p[2]);
}

glm::vec3 CameraPath::EvaluatePosition(float position) const {
    return Owner().GetTransform().TransformPoint(LocalPosition(position));
}

glm::vec3 CameraPath::EvaluateTangent(float position) const {
    return Owner().GetTransform().TransformDirection(LocalTangent(position));
}

glm::quat CameraPath::EvaluateOrientation(float position) const {
    const glm::vec3 tangent = EvaluateTangent(position);
    // A vanishing tangent has no direction to normalise, so the path object's own rotation is
    // used, without roll.
    if (glm::dot(tangent, tangent) < 1e-12f) return Owner().GetTransform().Rotation();
    float roll = 0.0f;
    if (waypoints.size() >= 2) {
        int i;
        float t;
        Segment(position, i, t);
        const float a = waypoints[static_cast<std::size_t>(i)].roll;
        const float b = waypoints[static_cast<std::size_t>(i + 1) % waypoints.size()].roll;
        // Roll is mixed as a plain number with no wrapping at 360: halfway from 350 to 10 it is
        // 180, not 0.
        roll = a + (b - a) * t;
    }
    const glm::quat look = LookRotation(glm::normalize(tangent));
    // Multiplying on the right applies the roll first, about the local forward axis, so it tilts
    // the view without changing where it looks.
    return look * glm::angleAxis(glm::radians(roll), glm::vec3(0.0f, 0.0f, 1.0f));
}

void CameraPath::LoadFields(const Fields& f) {
    f.Get("looped", looped);
    // Without this field the current waypoints stay; when it is present, the list is replaced as a
    // whole.
    if (!f.Has("waypoints")) return;
    const nlohmann::json& list = f.Json().at("waypoints");
    if (!list.is_array()) f.Fail("waypoints", "an array of waypoints");
    waypoints.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = f.Where("waypoints") + "/" + std::to_string(i);
        const nlohmann::json& w = list[i];
        if (!w.is_object()) throw FieldError(where + ": expected a waypoint object");
        // Starts from the defaults, so keys left out of a waypoint mean zero position, tangent or
        // roll.
        CameraPathWaypoint p;
        if (w.contains("position")) Fields::Read(where + "/position", w.at("position"), p.position);
        if (w.contains("tangent")) Fields::Read(where + "/tangent", w.at("tangent"), p.tangent);
        if (w.contains("roll")) Fields::Read(where + "/roll", w.at("roll"), p.roll);
        waypoints.push_back(p);
    }
}

}  // namespace engine
