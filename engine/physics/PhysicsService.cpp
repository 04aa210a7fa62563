// Stepping the world from the frame loop and keeping bodies and transforms in step.
#include "engine/physics/PhysicsService.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/rope/RopeSolver.h"

namespace engine {

// Runs the physics world from a fixed-step hook. Each step first pushes transforms that were moved
// from outside into the world, then advances it, then writes the resulting poses back to the
// transforms. Rigid bodies and colliders take part by registering, while bindings tie a body id
// directly to a scene object. The poses remembered after one step are what the next step compares
// against to detect outside moves.
PhysicsService::PhysicsService(Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime_.AddHook(
        Phase::FixedStep, [this] { Step(runtime_.time.fixedDeltaTime); }, kHookOrder);
}

// The hook goes first because its callback captures this. Solvers are dropped while the world they
// were built on still exists, and clearing the back pointers lets a collider destroyed later skip
// its calls into the service.
PhysicsService::~PhysicsService() {
    runtime_.RemoveHook(hook_);
    solvers_.clear();
    for (Collider* c : colliders_) c->service_ = nullptr;
    for (RigidBody* b : bodies_) b->service_ = nullptr;
}

RopeSolver& PhysicsService::CreateSolver() {
    solvers_.push_back(std::make_unique<RopeSolver>(world_));
    return *solvers_.back();
}

// The default is whichever solver is first in the list, so destroying that one makes the next the
// default, or a new one is created on demand.
RopeSolver& PhysicsService::DefaultSolver() {
    if (solvers_.empty()) CreateSolver();
    return *solvers_.front();
}

void PhysicsService::DestroySolver(RopeSolver* solver) {
    std::erase_if(solvers_, [solver](const auto& s) { return s.get() == solver; });
}

void PhysicsService::Bind(BodyId body, SceneObject& object) {
    bindings_.push_back({body, &object});
}

void PhysicsService::Unbind(BodyId body) {
    std::erase_if(bindings_, [body](const Binding& b) { return b.body == body; });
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
        // synced_ holds the transform as read after the last step, so any difference means
        // something else moved the object since, and the body is set to the new pose.
        if (now.position != b->synced_.position || now.rotation != b->synced_.rotation) {
            world_.SetPose(b->id_, now);
            b->synced_ = now;
        }
    }
    // Colliders must follow the bodies: Sync works out a collider's local pose from its body's
    // world pose, and a stale body pose would give a wrong offset.
    for (Collider* c : colliders_) c->Sync(world_);
    for (const Binding& b : bindings_) {
        SceneObject* o = b.object.Get();
        // A move already queued for the body takes precedence over its transform.
        if (!o || !world_.IsBody(b.body) || world_.HasPendingMove(b.body)) continue;
        const glm::vec3 p = o->GetTransform().Position();
        const glm::quat q = o->GetTransform().Rotation();
        if (world_.IsKinematic(b.body)) {
            // Carried by a tween or set by code: the body travels there over the step.
            if (p != world_.Position(b.body)) world_.MovePosition(b.body, p);
            if (q != world_.Rotation(b.body)) world_.MoveRotation(b.body, q);
        } else if (b.hasWritten && (p != b.written || q != b.writtenRotation)) {
            // A free body whose transform was moved since the last step jumps there.
            world_.SetPose(b.body, {p, q});
        }
    }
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
    for (Binding& b : bindings_) {
        SceneObject* o = b.object.Get();
        if (!o || !world_.IsBody(b.body)) continue;
        o->GetTransform().SetPosition(world_.Position(b.body));
        o->GetTransform().SetRotation(world_.Rotation(b.body));
        // Stored as read back from the transform, because the next comparison is exact and a
        // rounding difference would count as a move.
        b.written = o->GetTransform().Position();
        b.writtenRotation = o->GetTransform().Rotation();
        b.hasWritten = true;
    }
}

void PhysicsService::Step(float dt) {
    SyncFromTransforms();
    world_.Step(dt);
    SyncToTransforms();
}

}  // namespace engine
