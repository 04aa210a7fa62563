// The one physics service of a Runtime: world bodies bound to scene objects (a tweened handle
// travels within the same physics step, a free body writes its transform and jumps when moved),
// several rope solvers stepped by the one hook, and colliders that go with their objects.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsService.h"
#include "engine/physics/WorldCollider.h"
#include "engine/rope/RopeSolver.h"
#include "engine/rope/RopeSolverComponent.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

BodyId BoundBody(PhysicsService& physics, SceneObject& o, bool kinematic) {
    BodyDesc d;
    d.position = o.GetTransform().Position();
    d.rotation = o.GetTransform().Rotation();
    d.kinematic = kinematic;
    d.useGravity = true;
    const BodyId body = physics.World().CreateBody(d);
    physics.Bind(body, o);
    return body;
}

TEST(PhysicsService, FixedStepTweenOfABoundHandleIsFollowedInTheSameStep) {
    Runtime rt;
    PhysicsService& physics = PhysicsService::Get();
    SceneObject* handle = rt.CreateObject("Handle");
    const BodyId body = BoundBody(physics, *handle, true);
    Tween::Move(handle->GetTransform(), {1, 0, 0}, 0.2f)
        .SetEase(Ease::Linear)
        .SetUpdate(TweenUpdate::Fixed);

    bool travelled = false;
    for (int i = 0; i < 30; ++i) {
        rt.Frame(kFrame);
        // Tweens run before physics: the body reached the tweened pose in this very step, so
        // the transform written back after the step is the tween's, never one step behind.
        EXPECT_EQ(handle->GetTransform().Position(), physics.World().Position(body)) << i;
        // Carried, not teleported: the body has the speed of the motion (ropes feel it).
        if (glm::length(physics.World().Velocity(body)) > 1.0f) travelled = true;
    }
    EXPECT_TRUE(travelled);
    EXPECT_NEAR(physics.World().Position(body).x, 1.0f, 1e-5f);
}

TEST(PhysicsService, FreeBoundBodyWritesItsTransformAndJumpsWhenMoved) {
    Runtime rt;
    PhysicsService& physics = PhysicsService::Get();
    SceneObject* o = rt.CreateObject("Falling");
    o->GetTransform().SetPosition({0, 2, 0});
    const BodyId body = BoundBody(physics, *o, false);
    for (int i = 0; i < 30; ++i) rt.Frame(kFrame);
    EXPECT_LT(o->GetTransform().Position().y, 1.9f);
    EXPECT_EQ(o->GetTransform().Position(), physics.World().Position(body));

    o->GetTransform().SetPosition({5, 5, 5});
    rt.Frame(0.02f);
    EXPECT_NEAR(physics.World().Position(body).x, 5.0f, 1e-4f);
    EXPECT_GT(physics.World().Position(body).y, 4.5f);  // from 5, not from below 1.9

    // Unbound, the body goes on alone and the transform stays where code put it.
    physics.Unbind(body);
    o->GetTransform().SetPosition({0, 0, 0});
    for (int i = 0; i < 10; ++i) rt.Frame(kFrame);
    EXPECT_EQ(o->GetTransform().Position(), glm::vec3(0));
    EXPECT_GT(physics.World().Position(body).x, 4.9f);
}

TEST(PhysicsService, EverySolverRunsInTheOneStepAndLeavesCleanly) {
    Runtime rt;
    PhysicsService& physics = PhysicsService::Get();
    RopeSolver& a = physics.CreateSolver();
    RopeSolver& b = physics.CreateSolver();
    EXPECT_EQ(&physics.DefaultSolver(), &a);
    RopeDesc d;
    d.points = {{-1, 3, 0}, {0, 3, 0}, {1, 3, 0}};
    SolverRope& ropeA = a.AddRope(d);
    d.points = {{-1, 3, 5}, {0, 3, 5}, {1, 3, 5}};
    SolverRope& ropeB = b.AddRope(d);
    for (int i = 0; i < 30; ++i) rt.Frame(kFrame);
    // Same steps, same fall: both groups ran in every physics step.
    EXPECT_LT(ropeA.ParticlePosition(1).y, 2.5f);
    EXPECT_FLOAT_EQ(ropeA.ParticlePosition(1).y, ropeB.ParticlePosition(1).y);

    physics.DestroySolver(&a);
    const float before = ropeB.ParticlePosition(1).y;
    rt.Frame(0.02f);
    EXPECT_LT(ropeB.ParticlePosition(1).y, before);
    EXPECT_EQ(&physics.DefaultSolver(), &b);

    // A solver component takes its solver from the service and gives it back.
    SceneObject* stage = rt.CreateObject("Stage");
    auto* component = stage->AddComponent<RopeSolverComponent>();
    EXPECT_EQ(&component->Solver().World(), &physics.World());
    rt.DestroyImmediate(stage);
    EXPECT_EQ(&physics.DefaultSolver(), &b);
}

TEST(PhysicsService, WorldColliderGoesWithItsObject) {
    Runtime rt;
    PhysicsService& physics = PhysicsService::Get();
    SceneObject* board = rt.CreateObject("Board");
    ColliderDesc d;
    d.shape = Shape::Box({2, 0.1f, 2});
    d.layer = Layers::kPictureHang;
    auto* collider = board->AddComponent<WorldCollider>();
    collider->Create(d);
    const ColliderId id = collider->Id();
    ASSERT_TRUE(physics.World().IsCollider(id));
    RaycastHit hit;
    EXPECT_TRUE(physics.Raycast({0, 5, 0}, {0, -1, 0}, 10.0f,
                                Layers::MaskOf(Layers::NameToLayer("PictureHang")), hit));

    rt.Destroy(board);
    rt.Frame(kFrame);
    EXPECT_FALSE(physics.World().IsCollider(id));
    EXPECT_FALSE(physics.Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, Layers::kAll, hit));

    // Objects still alive when the Runtime goes find the service gone and leave quietly.
    rt.CreateObject("Wall")->AddComponent<WorldCollider>()->Create(d);
    rt.CreateObject("Stage")->AddComponent<RopeSolverComponent>()->Solver();
}

}  // namespace
