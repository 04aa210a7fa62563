// The collider report: rope segments near a collider that asks for it are listed after every
// step with their surface distance, the colliders that do not ask never are, and a sleeping
// solver keeps its last list.
#include <gtest/gtest.h>

#include "tests/engine/rope/RopeTestScenes.h"

using namespace engine;
using namespace ropetest;

namespace {

TEST(RopeColliderReport, ListsTheSegmentsNearACapsuleThatAsksAndNothingElse) {
    PhysicsWorld world;
    RopeSolver solver{world};
    ColliderDesc ground;
    ground.shape = Shape::Plane();
    world.CreateCollider(ground);
    RopeDesc desc;
    desc.radius = 0.05f;
    desc.damping = 2.0f;
    desc.restLength = 2.05f;
    // Lying on the ground along x.
    HeldRope(world, solver, desc, {-1, 0.05f, 0}, {1, 0.05f, 0}, 21);
    auto peg = [&](glm::vec3 at, float report) {
        ColliderDesc d;
        d.shape = Shape::Capsule(0.1f, 0.3f);
        d.pose.position = at;
        d.ropeReportDistance = report;
        return world.CreateCollider(d);
    };
    const ColliderId near = peg({0, 0, 0.2f}, 0.5f);    // beside the rope
    const ColliderId far = peg({0, 0, 2.0f}, 0.5f);     // out of the report's distance
    const ColliderId quiet = peg({0.5f, 0, -0.2f}, 0);  // as near, but not asking
    world.Step();
    const auto& report = solver.ColliderContacts();
    ASSERT_FALSE(report.empty());
    // The capsule's axis 0.2 from the rope's line, less both radii.
    const float expected = 0.2f - 0.15f;
    float nearest = 1e9f;
    for (const ColliderContact& c : report) {
        EXPECT_EQ(c.collider, near);
        EXPECT_NE(c.collider, far);
        EXPECT_NE(c.collider, quiet);
        EXPECT_LT(c.distance, 0.5f);
        nearest = std::min(nearest, c.distance);
        int start = 0, size = 0;
        solver.SimplexRange(c.simplex, start, size);
        ASSERT_LT(static_cast<std::size_t>(start + 1), solver.Simplices().size());
    }
    EXPECT_NEAR(nearest, expected, 0.01f);
    // Segments beyond the distance are left out: the rope's far ends are over 0.5 away.
    EXPECT_LT(report.size(), 20u);

    for (int i = 0; i < 600 && !solver.IsAsleep(); ++i) world.Step();
    ASSERT_TRUE(solver.IsAsleep());
    const std::size_t kept = report.size();
    world.Step();
    EXPECT_EQ(solver.ColliderContacts().size(), kept);
}

}  // namespace
