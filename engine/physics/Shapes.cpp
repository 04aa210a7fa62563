// Bounds, signed distances and ray hits of the collision shapes.
#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Answers three geometric questions for spheres, boxes, capsules and planes: their world bounds,
// the signed distance from a point, and the first hit of a ray. Boxes and capsules are solved in
// the shape's own space, with the point or ray brought in through the inverse pose and the normal
// rotated back out. Rotation keeps lengths, so distances found there hold in the world unchanged.
// Distances are negative inside a shape, while rays starting inside one report no hit.
glm::vec3 AbsRotatedExtents(const glm::quat& q, const glm::vec3& e) {
    // glm matrices are indexed column first, so m[1][0] is the x part of the rotated Y axis.
    // Half-sizes (1,1,1) turned 45 degrees about Z give about (1.41, 1.41, 1).
    const glm::mat3 m = glm::mat3_cast(q);
    // The world-space half-size of a rotated box is |M| e.
    return glm::vec3(std::abs(m[0][0]) * e.x + std::abs(m[1][0]) * e.y + std::abs(m[2][0]) * e.z,
                     std::abs(m[0][1]) * e.x + std::abs(m[1][1]) * e.y + std::abs(m[2][1]) * e.z,
                     std::abs(m[0][2]) * e.x + std::abs(m[1][2]) * e.y + std::abs(m[2][2]) * e.z);
}

// Ray against a sphere about `c`; the near root only (an origin inside gives no hit).
bool RaySphere(const glm::vec3& c, float r, const glm::vec3& o, const glm::vec3& d, float maxT,
               float& t) {
    const glm::vec3 m = o - c;
    const float b = glm::dot(m, d);
    // With a unit d, the hit solves t² + 2bt + cc = 0, and cc is positive only when the origin is
    // outside.
    const float cc = glm::dot(m, m) - r * r;
    if (cc <= 0.0f) return false;  // inside
    if (b > 0.0f) return false;    // pointing away
    const float disc = b * b - cc;
    if (disc < 0.0f) return false;
    // From (0,0,-3) along +Z at a unit sphere about the origin, b is -3, cc is 8 and disc is 1, so
    // the hit is at 2.
    const float hit = -b - std::sqrt(disc);
    if (hit > maxT) return false;
    t = std::max(hit, 0.0f);
    return true;
}

}  // namespace

Aabb ShapeBounds(const Shape& s, const Pose& pose) {
    switch (s.type) {
        case ShapeType::Sphere:
            return {pose.position - glm::vec3(s.radius), pose.position + glm::vec3(s.radius)};
        case ShapeType::Box: {
            const glm::vec3 e = AbsRotatedExtents(pose.rotation, s.halfExtents);
            return {pose.position - e, pose.position + e};
        }
        case ShapeType::Capsule: {
            const glm::vec3 a = pose.TransformPoint({0, -s.halfHeight, 0});
            const glm::vec3 b = pose.TransformPoint({0, s.halfHeight, 0});
            // A capsule is bounded by the spheres at its two ends, so the box around their centres
            // only has to grow by the radius.
            return {glm::min(a, b) - glm::vec3(s.radius), glm::max(a, b) + glm::vec3(s.radius)};
        }
        case ShapeType::Plane:
            // A plane has no finite bounds, so its pose is ignored.
            return {glm::vec3(-kUnboundedExtent), glm::vec3(kUnboundedExtent)};
    }
    return {};
}

// Returns false for points farther out than maxDistance and then leaves both outputs unwritten.
// The normal is a unit vector in world space.
bool ShapeDistance(const Shape& s, const Pose& pose, const glm::vec3& point, float maxDistance,
                   float& distance, glm::vec3& normal) {
    switch (s.type) {
        case ShapeType::Sphere: {
            const glm::vec3 d = point - pose.position;
            const float len2 = glm::dot(d, d);
            const float reach = s.radius + maxDistance;
            // Comparing squares spares far points the square root.
            if (len2 > reach * reach) return false;
            const float len = std::sqrt(len2);
            // At the exact centre no direction is nearest, so up is chosen instead of dividing by
            // zero.
            normal = len > 1e-12f ? d / len : glm::vec3(0, 1, 0);
            distance = len - s.radius;
            return true;
        }
        case ShapeType::Capsule: {
            const glm::vec3 local = pose.InverseTransformPoint(point);
            // Clamping gives the nearest point of the capsule's axis segment. With half height 1
            // and radius 0.5, the point (3,5,0) clamps to y = 1, the offset is (3,4,0) and the
            // distance is 5 - 0.5 = 4.5.
            const float y = std::clamp(local.y, -s.halfHeight, s.halfHeight);
            const glm::vec3 d = local - glm::vec3(0, y, 0);
            const float len2 = glm::dot(d, d);
            const float reach = s.radius + maxDistance;
            if (len2 > reach * reach) return false;
            const float len = std::sqrt(len2);
            const glm::vec3 n = len > 1e-12f ? d / len : glm::vec3(1, 0, 0);
            normal = pose.rotation * n;
            distance = len - s.radius;
            return true;
        }
        case ShapeType::Box: {
            const glm::vec3 local = pose.InverseTransformPoint(point);
            // Each component tells how far the point lies past that pair of faces, negative when
            // it is between them.
            const glm::vec3 q = glm::abs(local) - s.halfExtents;
            const float outside2 = glm::dot(glm::max(q, 0.0f), glm::max(q, 0.0f));
            if (outside2 > maxDistance * maxDistance && (q.x > 0 || q.y > 0 || q.z > 0)) {
                return false;
            }
            glm::vec3 n;
            if (q.x > 0.0f || q.y > 0.0f || q.z > 0.0f) {
                // Subtracting the clamped point handles faces, edges and corners alike. For
                // half-sizes of 1 and the point (4,5,0) the offset is (3,4,0), so the distance is
                // 5 and the normal (0.6, 0.8, 0).
                const glm::vec3 clamped = glm::clamp(local, -s.halfExtents, s.halfExtents);
                const glm::vec3 d = local - clamped;
                const float len = std::sqrt(outside2);
                n = d / len;
                distance = len;
            } else {
                // Inside: out through the nearest face.
                int axis = 0;
                // The largest of the negative values belongs to the nearest face. At (0.9, 0.2, 0)
                // in a box of half-size 1 they are -0.1, -0.8 and -1, so the way out is +X at
                // distance -0.1. Ties keep the earlier axis.
                if (q.y > q[axis]) axis = 1;
                if (q.z > q[axis]) axis = 2;
                n = glm::vec3(0);
                n[axis] = local[axis] >= 0.0f ? 1.0f : -1.0f;
                distance = q[axis];
            }
            normal = pose.rotation * n;
            return true;
        }
        case ShapeType::Plane: {
            const glm::vec3 n = pose.rotation * glm::vec3(0, 1, 0);
            const float d = glm::dot(point - pose.position, n);
            // Only the upper side is limited: a point any depth below the plane is still reported,
            // with a negative distance.
            if (d > maxDistance) return false;
            distance = d;
            normal = n;
            return true;
        }
    }
    return false;
}

// The direction must be a unit vector, as t is compared with maxDistance and returned as a
// distance. t and normal are written only on a hit.
bool RayShape(const Shape& s, const Pose& pose, const glm::vec3& origin, const glm::vec3& direction,
              float maxDistance, float& t, glm::vec3& normal) {
    switch (s.type) {
        case ShapeType::Sphere: {
            if (!RaySphere(pose.position, s.radius, origin, direction, maxDistance, t)) {
                return false;
            }
            normal = glm::normalize(origin + direction * t - pose.position);
            return true;
        }
        case ShapeType::Box: {
            const glm::vec3 o = pose.InverseTransformPoint(origin);
            // A direction is only rotated, never shifted by the position.
            const glm::vec3 d = glm::conjugate(pose.rotation) * direction;
            const glm::vec3 e = s.halfExtents;
            if (std::abs(o.x) < e.x && std::abs(o.y) < e.y && std::abs(o.z) < e.z) return false;
            // tMin and tMax bound the part of the ray inside all slabs tried so far, starting with
            // the whole allowed ray.
            float tMin = 0.0f;
            float tMax = maxDistance;
            int hitAxis = -1;
            for (int a = 0; a < 3; ++a) {
                // A ray parallel to these faces either misses their slab entirely or is not
                // limited by it; dividing by d[a] would blow up.
                if (std::abs(d[a]) < 1e-12f) {
                    if (o[a] < -e[a] || o[a] > e[a]) return false;
                    continue;
                }
                const float inv = 1.0f / d[a];
                float t0 = (-e[a] - o[a]) * inv;
                float t1 = (e[a] - o[a]) * inv;
                if (t0 > t1) std::swap(t0, t1);
                // The slab entered last decides where the ray meets the box. From (-3,0,0) along
                // +X at half-size 1, the X slab gives 2 to 4, so t is 2 and the normal points to
                // -X.
                if (t0 > tMin) {
                    tMin = t0;
                    hitAxis = a;
                }
                tMax = std::min(tMax, t1);
                // This also rejects a box behind the origin, whose exit is negative, and one that
                // begins beyond maxDistance.
                if (tMin > tMax) return false;
            }
            // No face is entered ahead of the origin, as when the ray starts on a face.
            if (hitAxis < 0) return false;
            glm::vec3 n(0.0f);
            n[hitAxis] = d[hitAxis] > 0.0f ? -1.0f : 1.0f;
            t = tMin;
            normal = pose.rotation * n;
            return true;
        }
        case ShapeType::Capsule: {
            const glm::vec3 o = pose.InverseTransformPoint(origin);
            const glm::vec3 d = glm::conjugate(pose.rotation) * direction;
            const float r = s.radius;
            const float hh = s.halfHeight;
            // Inside test first: no hit from within.
            {
                const float y = std::clamp(o.y, -hh, hh);
                const glm::vec3 q = o - glm::vec3(0, y, 0);
                if (glm::dot(q, q) < r * r) return false;
            }
            float best = maxDistance;
            bool hit = false;
            glm::vec3 bestN(0.0f);
            // The side (an infinite cylinder about Y), accepted between the caps.
            const float a = d.x * d.x + d.z * d.z;
            // A ray along the capsule's axis cannot enter through the side, so it is left to the
            // end spheres.
            if (a > 1e-12f) {
                const float b = o.x * d.x + o.z * d.z;
                const float c = o.x * o.x + o.z * o.z - r * r;
                const float disc = b * b - a * c;
                if (disc >= 0.0f) {
                    const float tc = (-b - std::sqrt(disc)) / a;
                    if (tc >= 0.0f && tc <= best) {
                        const glm::vec3 p = o + d * tc;
                        // Beyond the straight part the infinite cylinder is not the capsule's
                        // surface, and the end spheres decide there.
                        if (p.y >= -hh && p.y <= hh) {
                            best = tc;
                            hit = true;
                            bestN = glm::normalize(glm::vec3(p.x, 0, p.z));
                        }
                    }
                }
            }
            // Whole spheres are tested although only their outer halves show. The inner halves lie
            // within the capsule, so a ray from outside reaches the real surface first and the
            // smaller distance wins.
            for (float cy : {-hh, hh}) {
                float tc;
                if (RaySphere({0, cy, 0}, r, o, d, best, tc) && tc <= best) {
                    best = tc;
                    hit = true;
                    bestN = glm::normalize(o + d * tc - glm::vec3(0, cy, 0));
                }
            }
            if (!hit) return false;
            t = best;
            normal = pose.rotation * bestN;
            return true;
        }
        case ShapeType::Plane: {
            const glm::vec3 n = pose.rotation * glm::vec3(0, 1, 0);
            const float dist = glm::dot(origin - pose.position, n);
            const float dn = glm::dot(direction, n);
            // The plane is one-sided. Rejecting dn of zero also keeps parallel rays out of the
            // division.
            if (dist <= 0.0f || dn >= 0.0f) return false;  // below the surface, or leaving it
            // Height divided by the rate of descent: 6 above the plane with dn = -0.5 gives 12.
            const float hit = -dist / dn;
            if (hit > maxDistance) return false;
            t = hit;
            normal = n;
            return true;
        }
    }
    return false;
}

}  // namespace engine
