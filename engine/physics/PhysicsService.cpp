// Stepping the world from the frame loop and keeping bodies and transforms in step.
#include "engine/physics/PhysicsService.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace engine {

PhysicsService::PhysicsService(Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime_.AddHook(
        Phase::FixedStep, [this] { Step(runtime_.time.fixedDeltaTime); }, kHookOrder);
}

PhysicsService::~PhysicsService() {
    runtime_.RemoveHook(hook_);
    for (Collider* c : colliders_) c->service_ = nullptr;
    for (RigidBody* b : bodies_) b->service_ = nullptr;
}

void PhysicsService::Register(Collider* c) {
    if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end())
        colliders_.push_back(c);
}
void PhysicsService::Unregister(Collider* c) {
    std::erase(colliders_, c);
}
void PhysicsService::Register(RigidBody* b) {
    if (std::find(bodies_.begin(), bodies_.end(), b) == bodies_.end()) bodies_.push_back(b);
}
void PhysicsService::Unregister(RigidBody* b) {
    std::erase(bodies_, b);
}

void PhysicsService::SyncFromTransforms() {
    for (RigidBody* b : bodies_) {
        const Transform& t = b->GetTransform();
        const Pose now{t.Position(), t.Rotation()};
        if (now.position != b->synced_.position || now.rotation != b->synced_.rotation) {
            world_.SetPose(b->id_, now);
            b->synced_ = now;
        }
    }
    for (Collider* c : colliders_) c->Sync(world_);
}

void PhysicsService::SyncToTransforms() {
    for (RigidBody* b : bodies_) {
        const Pose p = world_.GetPose(b->id_);
        Transform& t = b->GetTransform();
        t.SetPosition(p.position);
        t.SetRotation(p.rotation);
        // Read back, so that the parent chain's rounding does not look like a teleport.
        b->synced_ = {t.Position(), t.Rotation()};
    }
}

void PhysicsService::Step(float dt) {
    SyncFromTransforms();
    world_.Step(dt);
    SyncToTransforms();
}

}  // namespace engine
