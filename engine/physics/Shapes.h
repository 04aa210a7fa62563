// Collision shapes and the three queries everything else is built from: bounds, the signed
// distance from a point to the surface (rope particles against colliders) and the ray hit.
// Shapes are described in their own frame; a Pose places them in the world.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    glm::vec3 TransformPoint(const glm::vec3& local) const { return position + rotation * local; }
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const {
        return glm::conjugate(rotation) * (world - position);
    }
    // `this` applied after `local`: the pose of something placed at `local` inside this frame.
    Pose operator*(const Pose& local) const {
        return {TransformPoint(local.position), rotation * local.rotation};
    }
};

struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
    bool Contains(const glm::vec3& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
               p.z <= max.z;
    }
    Aabb Expanded(float by) const { return {min - glm::vec3(by), max + glm::vec3(by)}; }
    Aabb Union(const Aabb& o) const { return {glm::min(min, o.min), glm::max(max, o.max)}; }
};

enum class ShapeType : std::uint8_t { Sphere, Box, Capsule, Plane };

// Sphere: `radius` about the origin. Box: `halfExtents` about the origin. Capsule: a segment
// from (0, -halfHeight, 0) to (0, +halfHeight, 0) swept by `radius` (halfHeight is half the
// distance between the cap centres). Plane: the surface y = 0 with +Y outside; everything below
// is solid, so nothing tunnels through a board made of a plane.
struct Shape {
    ShapeType type = ShapeType::Sphere;
    float radius = 0.5f;
    float halfHeight = 0.5f;
    glm::vec3 halfExtents{0.5f};

    static Shape Sphere(float radius) { return {ShapeType::Sphere, radius, 0.0f, glm::vec3(0)}; }
    static Shape Box(const glm::vec3& halfExtents) {
        return {ShapeType::Box, 0.0f, 0.0f, halfExtents};
    }
    static Shape Capsule(float radius, float halfHeight) {
        return {ShapeType::Capsule, radius, halfHeight, glm::vec3(0)};
    }
    static Shape Plane() { return {ShapeType::Plane, 0.0f, 0.0f, glm::vec3(0)}; }
};

// Half-size of the box that stands for "unbounded" (a plane's bounds).
inline constexpr float kUnboundedExtent = 1.0e6f;

Aabb ShapeBounds(const Shape& shape, const Pose& pose);

// The signed distance from `point` to the surface (negative inside) and the outward normal at
// the closest surface point. Returns false, leaving `distance` and `normal` undefined, when the
// point is farther than `maxDistance` from the surface.
bool ShapeDistance(const Shape& shape, const Pose& pose, const glm::vec3& point, float maxDistance,
                   float& distance, glm::vec3& normal);

// A ray from `origin` along the unit vector `direction`; a hit within `maxDistance` gives the
// distance along the ray and the surface normal. A ray that starts inside a shape does not hit
// it: the player's finger inside a handle still selects whatever the ray leaves towards.
bool RayShape(const Shape& shape, const Pose& pose, const glm::vec3& origin,
              const glm::vec3& direction, float maxDistance, float& t, glm::vec3& normal);

}  // namespace engine
