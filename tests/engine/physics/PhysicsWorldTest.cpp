// The rigid-body world: layers and masks, ray casts against each shape, and bodies (gravity,
// kinematic travel over the substeps, move-position at the next step).
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

TEST(Layers, NamesAndMasks) {
    Layers::Reset();
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(Layers::NameToLayer("UI"), 5);
    EXPECT_EQ(Layers::GetMask({"RopeHandle"}), 1u << Layers::NameToLayer("RopeHandle"));
    EXPECT_EQ(Layers::GetMask({"RopeHandleTarget"}), 1u << Layers::NameToLayer("RopeHandleTarget"));
    EXPECT_NE(Layers::NameToLayer("RopeHandle"), Layers::NameToLayer("RopeHandleTarget"));
    // Unknown names add nothing.
    EXPECT_EQ(Layers::NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(Layers::GetMask({"NoSuchLayer"}), 0u);
    EXPECT_EQ(Layers::GetMask({"Default", "UI"}), (1u << 0) | (1u << 5));
    EXPECT_FALSE(Layers::Contains(Layers::kDefaultRaycast, Layers::kIgnoreRaycast));
    EXPECT_THROW(Layers::SetName(32, "x"), std::out_of_range);
}

struct RayCase {
    const char* name;
    Shape shape;
    Pose pose;
    glm::vec3 origin;
    glm::vec3 direction;
    bool hits;
    float distance;
    glm::vec3 normal;
};

class RayCast : public ::testing::TestWithParam<RayCase> {};

TEST_P(RayCast, HitsAtTheSurface) {
    const RayCase c = GetParam();
    PhysicsWorld world;
    ColliderDesc d;
    d.shape = c.shape;
    d.pose = c.pose;
    const ColliderId id = world.CreateCollider(d);
    RaycastHit hit;
    ASSERT_EQ(world.Raycast(c.origin, c.direction, 100.0f, Layers::kAll, hit), c.hits);
    if (!c.hits) return;
    EXPECT_EQ(hit.collider, id);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(glm::length(hit.normal - c.normal), 0.0f, 1e-4f);
    // The distance limit is honoured.
    EXPECT_FALSE(world.Raycast(c.origin, c.direction, c.distance - 0.01f, Layers::kAll, hit));
}

const glm::quat kTilt = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));

INSTANTIATE_TEST_SUITE_P(
    Shapes, RayCast,
    ::testing::Values(
        RayCase{"Sphere",
                Shape::Sphere(1.0f),
                {{0, 0, 5}},
                {0, 0, 0},
                {0, 0, 2},
                true,
                4.0f,
                {0, 0, -1}},
        RayCase{
            "SphereMissed", Shape::Sphere(1.0f), {{3, 0, 5}}, {0, 0, 0}, {0, 0, 1}, false, 0, {}},
        RayCase{"FromInsideSphere",
                Shape::Sphere(1.0f),
                {{0, 0, 0}},
                {0, 0, 0},
                {0, 0, 1},
                false,
                0,
                {}},
        RayCase{"RotatedBox",
                Shape::Box({2.0f, 0.5f, 0.5f}),
                {{0, 5, 0}, kTilt},
                {0, 0, 0},
                {0, 1, 0},
                true,
                3.0f,
                {0, -1, 0}},
        RayCase{"CapsuleSide",
                Shape::Capsule(0.5f, 1.0f),
                {{0, 0, 4}},
                {0, 0.5f, 0},
                {0, 0, 1},
                true,
                3.5f,
                {0, 0, -1}},
        RayCase{"CapsuleCap",
                Shape::Capsule(0.5f, 1.0f),
                {{0, 0, 0}},
                {0, 5, 0},
                {0, -1, 0},
                true,
                3.5f,
                {0, 1, 0}},
        RayCase{"PlaneFromAbove",
                Shape::Plane(),
                {{0, 0, 0}},
                {0, 2, 0},
                {0, -1, 1},
                true,
                2.828427f,
                {0, 1, 0}},
        RayCase{
            "PlaneFromBelow", Shape::Plane(), {{0, 0, 0}}, {0, -2, 0}, {0, 1, 0}, false, 0, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RayCastWorld, MaskNearestAndAllHits) {
    PhysicsWorld world;
    std::array<ColliderId, 4> ids{};
    for (int i = 0; i < 4; ++i) {
        ColliderDesc d;
        d.shape = Shape::Sphere(0.5f);
        d.pose.position = {0, 0, 10.0f - 2.0f * i};  // created farthest first
        d.layer = i == 3 ? Layers::kRopeHandle : Layers::kDefault;
        ids[static_cast<std::size_t>(i)] = world.CreateCollider(d);
    }
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 50.0f, Layers::kAll, hit));
    EXPECT_EQ(hit.collider, ids[3]);
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 50.0f, Layers::MaskOf(Layers::kDefault), hit));
    EXPECT_EQ(hit.collider, ids[2]);
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 50.0f, Layers::MaskOf(Layers::kUI), hit));

    // All hits, nearest first; a small buffer keeps the nearest.
    std::array<RaycastHit, 8> many{};
    ASSERT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, 50.0f, Layers::kAll, many), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(many[static_cast<std::size_t>(i)].collider, ids[static_cast<std::size_t>(3 - i)]);
    std::array<RaycastHit, 2> few{};
    ASSERT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, 50.0f, Layers::kAll, few), 2);
    EXPECT_EQ(few[0].collider, ids[3]);
    EXPECT_EQ(few[1].collider, ids[2]);
    EXPECT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, 5.0f, Layers::kAll, few), 1);

    // A disabled collider and one that was destroyed are not hit.
    world.SetColliderEnabled(ids[3], false);
    world.DestroyCollider(ids[2]);
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 50.0f, Layers::kAll, hit));
    EXPECT_EQ(hit.collider, ids[1]);
}

TEST(Bodies, GravityKinematicTravelAndMovePosition) {
    PhysicsWorld world;
    BodyDesc falling;
    const BodyId f = world.CreateBody(falling);
    BodyDesc floating;
    floating.useGravity = false;
    const BodyId g = world.CreateBody(floating);
    BodyDesc carried;
    carried.kinematic = true;
    const BodyId k = world.CreateBody(carried);
    ColliderDesc c;
    c.shape = Shape::Sphere(0.5f);
    c.body = k;
    c.pose.position = {0, 1, 0};
    const ColliderId kc = world.CreateCollider(c);

    for (int i = 0; i < 50; ++i) world.Step();  // one second
    // Free fall: 1/2 g t^2 (the substeps' integration error is well below a percent).
    EXPECT_NEAR(world.Position(f).y, -0.5f * 9.81f, 0.01f * 4.905f);
    EXPECT_NEAR(world.Velocity(f).y, -9.81f, 1e-3f);
    EXPECT_EQ(world.Position(g), glm::vec3(0.0f));
    EXPECT_EQ(world.Position(k), glm::vec3(0.0f));

    // Move-position waits for the next step, then travels along the step's substeps.
    world.MovePosition(k, {1, 0, 0});
    EXPECT_EQ(world.Position(k), glm::vec3(0.0f));
    EXPECT_TRUE(world.HasPendingMove(k));
    struct Probe : SubstepClient {
        PhysicsWorld* world;
        BodyId body;
        std::vector<float> xs;
        void BeginStep(float, int) override {}
        void Substep(float, int) override { xs.push_back(world->Position(body).x); }
        void EndStep(float) override {}
    } probe;
    probe.world = &world;
    probe.body = k;
    world.AddClient(&probe);
    world.Step();
    world.RemoveClient(&probe);
    ASSERT_EQ(probe.xs.size(), 20u);
    EXPECT_NEAR(probe.xs.front(), 0.05f, 1e-6f);
    EXPECT_EQ(probe.xs.back(), 1.0f);
    EXPECT_NEAR(world.Velocity(k).x, 50.0f, 1e-3f);
    EXPECT_EQ(world.ColliderWorldPose(kc).position, glm::vec3(1, 1, 0));
    // The collider moved with its body: a ray finds it there.
    RaycastHit hit;
    EXPECT_TRUE(world.Raycast({1, 5, 0}, {0, -1, 0}, 10.0f, Layers::kAll, hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);

    // A dynamic body let go after being carried starts from rest.
    world.SetKinematic(k, false);
    EXPECT_EQ(world.Velocity(k), glm::vec3(0.0f));
    EXPECT_THROW(world.SetMass(k, 0.0f), std::invalid_argument);
}

}  // namespace

namespace {

TEST(Bodies, DestroyedBodiesLeaveTheirIdsAndCollidersBehind) {
    PhysicsWorld world;
    BodyDesc d;
    d.position = {0, 2, 0};
    d.kinematic = true;
    const BodyId first = world.CreateBody(d);
    ColliderDesc c;
    c.shape = Shape::Sphere(0.5f);
    c.body = first;
    const ColliderId collider = world.CreateCollider(c);
    world.DestroyBody(first);
    EXPECT_FALSE(world.IsBody(first));
    // The new body takes the slot but not the id, so a stale attachment cannot find it.
    const BodyId second = world.CreateBody(d);
    EXPECT_NE(second, first);
    EXPECT_EQ(second.index, first.index);
    EXPECT_FALSE(world.IsBody(first));
    EXPECT_TRUE(world.IsBody(second));
    // The collider stays, where the body left it, until its owner destroys it.
    ASSERT_TRUE(world.IsCollider(collider));
    EXPECT_EQ(world.ColliderWorldPose(collider).position, glm::vec3(0, 2, 0));
    EXPECT_EQ(world.Collider(collider).body, kNoId);
}

// A long session loads and unloads levels: slots are reused, so the world stays the size of what
// is alive, and an id kept past its object is refused in every build, never read as someone else.
TEST(Bodies, SlotsAreReusedAndStaleIdsAreRefused) {
    static_assert(!std::is_convertible_v<BodyId, ColliderId>, "distinct id types");
    PhysicsWorld world;
    BodyDesc d;
    ColliderDesc c;
    c.shape = Shape::Sphere(0.5f);
    std::vector<BodyId> oldBodies;
    std::vector<ColliderId> oldColliders;
    for (int load = 0; load < 50; ++load) {
        std::vector<BodyId> bodies;
        std::vector<ColliderId> colliders;
        for (int i = 0; i < 20; ++i) {
            bodies.push_back(world.CreateBody(d));
            c.body = bodies.back();
            colliders.push_back(world.CreateCollider(c));
        }
        world.Step();
        for (ColliderId id : colliders) world.DestroyCollider(id);
        for (BodyId id : bodies) world.DestroyBody(id);
        if (load == 0) {
            oldBodies = bodies;
            oldColliders = colliders;
        }
    }
    EXPECT_EQ(world.BodySlotCount(), 20u);
    EXPECT_EQ(world.ColliderSlotCount(), 20u);

    // The first load's ids, every one of whose slots has been reused 49 times since.
    const BodyId live = world.CreateBody(d);
    ASSERT_LT(live.index, oldBodies.size());
    const BodyId stale = oldBodies[live.index];
    EXPECT_EQ(stale.index, live.index);
    EXPECT_FALSE(world.IsBody(stale));
    EXPECT_THROW((void)world.Position(stale), std::logic_error);
    EXPECT_THROW(world.MovePosition(stale, {1, 0, 0}), std::logic_error);
    EXPECT_THROW((void)world.Collider(oldColliders.front()), std::logic_error);
    EXPECT_THROW((void)world.Position(kNoId), std::logic_error);
    // Destroying a stale id is a no-op: it must not take the live body down.
    world.DestroyBody(stale);
    EXPECT_TRUE(world.IsBody(live));
}

}  // namespace
