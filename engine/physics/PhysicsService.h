// The one physics world of a Runtime and its place in the frame: created on first use through
// Runtime::GetService, stepped in every physics step after the fixed-step tweens and the
// components' FixedUpdate. It owns the rope solvers (one per stage, all stepped inside the same
// world step, so ropes of different stages never touch) and keeps bodies and scene objects in
// step: before a step it takes the poses of colliders and bodies from their transforms, after
// the step it writes the bodies' poses back to their transforms.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Collider;
class RigidBody;
class RopeSolver;

class PhysicsService : public Service {
public:
    // Runs after the fixed-step tweens (TweenManager::kFixedStepOrder, -100), so a tweened handle
    // is where the tween put it.
    static constexpr int kHookOrder = 100;

    explicit PhysicsService(Runtime& runtime);
    ~PhysicsService() override;

    static PhysicsService& Get() { return Runtime::Current().GetService<PhysicsService>(); }
    // Null once the service is gone (objects destroyed while the Runtime shuts down).
    static PhysicsService* Find() {
        return Runtime::HasCurrent() ? Runtime::Current().FindService<PhysicsService>() : nullptr;
    }

    PhysicsWorld& World() { return world_; }

    // Ray casts that answer with components.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 LayerMask mask, RaycastHit& hit) const {
        return world_.Raycast(origin, direction, maxDistance, mask, hit);
    }
    static Collider* HitCollider(const RaycastHit& hit) { return static_cast<Collider*>(hit.user); }

    // Rope solvers of this world. Each is a separate group of ropes; all of them run in every
    // substep of the world's step.
    RopeSolver& CreateSolver();
    void DestroySolver(RopeSolver* solver);
    // For ropes that belong to no group (tests, tools).
    RopeSolver& DefaultSolver();

    // Binds a body made directly in the world (no RigidBody component) to a scene object. While
    // the body is kinematic and has no pending move, a moved transform makes the body travel
    // there over the step (so ropes feel the motion); a free body whose transform was moved
    // since the last step jumps there. After every step the transform follows the body.
    void Bind(BodyId body, SceneObject& object);
    void Unbind(BodyId body);

    // Called by the components.
    void Register(Collider* c);
    void Unregister(Collider* c);
    void Register(RigidBody* b);
    void Unregister(RigidBody* b);

    // One physics step of `dt` (the hook calls it with the fixed step).
    void Step(float dt);

private:
    struct Binding {
        BodyId body;
        Ref<SceneObject> object;
        glm::vec3 written{0.0f};  // the pose given to the transform after the last step
        glm::quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool hasWritten = false;
    };

    void SyncFromTransforms();
    void SyncToTransforms();

    Runtime& runtime_;
    PhysicsWorld world_;
    // After the world: solvers leave the world before it goes.
    std::vector<std::unique_ptr<RopeSolver>> solvers_;
    Runtime::HookId hook_ = 0;
    std::vector<Collider*> colliders_;
    std::vector<RigidBody*> bodies_;
    std::vector<Binding> bindings_;
};

}  // namespace engine
