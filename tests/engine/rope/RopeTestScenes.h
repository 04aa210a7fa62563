// Small scenes shared by the rope tests: straight and bent polylines, anchors, a tangle.
#pragma once

#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/PhysicsWorld.h"
#include "engine/rope/RopeSolver.h"

namespace ropetest {

inline std::vector<glm::vec3> Line(const glm::vec3& a, const glm::vec3& b, int n) {
    std::vector<glm::vec3> pts;
    for (int i = 0; i < n; ++i) pts.push_back(glm::mix(a, b, static_cast<float>(i) / (n - 1)));
    return pts;
}

// a -> corner -> b with n points spread evenly along the two legs.
inline std::vector<glm::vec3> Bent(const glm::vec3& a, const glm::vec3& corner, const glm::vec3& b,
                                   int n) {
    const float l1 = glm::length(corner - a);
    const float l2 = glm::length(b - corner);
    std::vector<glm::vec3> pts;
    for (int i = 0; i < n; ++i) {
        const float s = (l1 + l2) * static_cast<float>(i) / (n - 1);
        pts.push_back(s <= l1 ? glm::mix(a, corner, s / l1) : glm::mix(corner, b, (s - l1) / l2));
    }
    return pts;
}

inline engine::BodyId Anchor(engine::PhysicsWorld& world, const glm::vec3& p) {
    engine::BodyDesc d;
    d.position = p;
    d.kinematic = true;
    return world.CreateBody(d);
}

// A rope along the line from a to b (n particles), both ends held by anchors.
inline engine::SolverRope& HeldRope(engine::PhysicsWorld& world, engine::RopeSolver& solver,
                                    engine::RopeDesc desc, const glm::vec3& a, const glm::vec3& b,
                                    int n) {
    desc.points = Line(a, b, n);
    engine::SolverRope& rope = solver.AddRope(desc);
    rope.AddAttachment(0, Anchor(world, a), engine::AttachmentMode::Static);
    rope.AddAttachment(n - 1, Anchor(world, b), engine::AttachmentMode::Static);
    return rope;
}

inline bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The smallest distance between the centre lines of two ropes.
float CentreLineDistance(const engine::SolverRope& a, const engine::SolverRope& b);

}  // namespace ropetest
