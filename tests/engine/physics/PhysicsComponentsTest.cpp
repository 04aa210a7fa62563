// The physics components in the frame loop: bodies and transforms in step, colliders found by
// ray casts, a rope that follows its handle, the solver's report once per physics step.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsService.h"
#include "engine/physics/RigidBody.h"
#include "engine/rope/RopeComponent.h"
#include "engine/rope/RopeSolverComponent.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

SceneObject* Handle(Runtime& rt, const char* name, const glm::vec3& at) {
    SceneObject* o = rt.CreateObject(name);
    o->GetTransform().SetPosition(at);
    o->SetLayer(Layers::kRopeHandle);
    auto* body = o->AddComponent<RigidBody>();
    body->SetKinematic(true);
    auto* c = o->AddComponent<Collider>();
    c->shape = Shape::Sphere(0.15f);
    return o;
}

TEST(PhysicsComponents, RopeFollowsItsCarriedHandle) {
    Runtime rt;
    SceneObject* stage = rt.CreateObject("Stage");
    auto* solver = stage->AddComponent<RopeSolverComponent>();
    SceneObject* h1 = Handle(rt, "Handle1", {-1, 1, 0});
    SceneObject* h2 = Handle(rt, "Handle2", {1, 1, 0});
    SceneObject* ropeObject = rt.CreateObject("Rope", stage);
    auto* rope = ropeObject->AddComponent<RopeComponent>();
    rope->blueprint.points = {{-1, 1, 0}, {1, 1, 0}};
    rope->particleCount = 21;
    rope->blueprint.restLength = 2.2f;
    rope->attachments = {{h1->GetComponent<RigidBody>(), 0, AttachmentMode::Static},
                         {h2->GetComponent<RigidBody>(), -1, AttachmentMode::Static}};
    rope->Build();
    ASSERT_NE(rope->Rope(), nullptr);
    EXPECT_EQ(rope->Rope()->ParticleCount(), 21);
    EXPECT_EQ(solver->ParticleActor(20), rope);
    EXPECT_EQ(rope->FindAttachment(h2->GetComponent<RigidBody>()), 1);

    int reports = 0;
    solver->Solver().ParticleContacts.Subscribe(
        [&](RopeSolver&, const std::vector<ParticleContact>&) { ++reports; });
    for (int i = 0; i < 60; ++i) rt.Frame(kFrame);
    EXPECT_EQ(reports, 50);  // one per 0.02 s physics step

    // The finger carries the second handle: its body moves in the next step, its transform
    // follows, and the rope end with it.
    for (int i = 0; i < 30; ++i) {
        h2->GetComponent<RigidBody>()->MovePosition({1, 1, 0.02f * (i + 1)});
        rt.Frame(kFrame);
    }
    const glm::vec3 at = h2->GetTransform().Position();
    EXPECT_NEAR(at.z, 0.6f, 1e-5f);
    EXPECT_NEAR(glm::length(rope->Rope()->ParticlePosition(20) - at), 0.0f, 1e-5f);

    // A transform set by code (a tween) teleports the body at the next step.
    h1->GetTransform().SetPosition({-1, 2, 0});
    rt.Frame(kFrame);
    rt.Frame(kFrame);
    EXPECT_NEAR(rope->Rope()->ParticlePosition(0).y, 2.0f, 1e-5f);

    // The rope leaves its solver with its component.
    rt.Destroy(ropeObject);
    rt.Frame(kFrame);
    EXPECT_EQ(solver->Solver().ParticleCount(), 0);
}

TEST(PhysicsComponents, RayCastFindsCollidersOnTheirLayers) {
    Runtime rt;
    SceneObject* handle = Handle(rt, "Handle", {0, 0, 5});
    SceneObject* socket = rt.CreateObject("Socket");
    socket->SetLayer(Layers::kRopeHandleTarget);
    socket->GetTransform().SetPosition({0, 0, 8});
    auto* sc = socket->AddComponent<Collider>();
    sc->shape = Shape::Box({0.5f, 0.5f, 0.5f});
    sc->collidesWithRopes = false;
    rt.Frame(kFrame);

    PhysicsService& physics = rt.GetService<PhysicsService>();
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, Layers::GetMask({"RopeHandle"}), hit));
    EXPECT_EQ(&PhysicsService::HitCollider(hit)->Owner(), handle);
    ASSERT_TRUE(
        physics.Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, Layers::GetMask({"RopeHandleTarget"}), hit));
    EXPECT_EQ(&PhysicsService::HitCollider(hit)->Owner(), socket);
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);

    // A disabled collider is not hit; a shrunk handle shrinks its collider.
    sc->SetEnabled(false);
    rt.Frame(kFrame);
    EXPECT_FALSE(
        physics.Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, Layers::GetMask({"RopeHandleTarget"}), hit));
    handle->GetTransform().SetLocalScale(glm::vec3(0.0f));
    rt.Frame(kFrame);
    EXPECT_FALSE(
        physics.Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, Layers::GetMask({"RopeHandle"}), hit));
}

}  // namespace
