// The physics world of a Runtime: created on first use through Runtime::GetService, stepped in
// every physics step after the components' FixedUpdate. Before a step it takes the poses of
// colliders and bodies from their transforms (a transform moved by a tween or by code is a
// teleport); after the step it writes the bodies' poses back to their transforms.
#pragma once

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Collider;
class RigidBody;

class PhysicsService : public Service {
public:
    // Runs after the fixed-step tweens (order 0), so a tweened handle is where the tween put it.
    static constexpr int kHookOrder = 100;

    explicit PhysicsService(Runtime& runtime);
    ~PhysicsService() override;

    PhysicsWorld& World() { return world_; }

    // Ray casts that answer with components.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 LayerMask mask, RaycastHit& hit) const {
        return world_.Raycast(origin, direction, maxDistance, mask, hit);
    }
    static Collider* HitCollider(const RaycastHit& hit) { return static_cast<Collider*>(hit.user); }

    // Called by the components.
    void Register(Collider* c);
    void Unregister(Collider* c);
    void Register(RigidBody* b);
    void Unregister(RigidBody* b);

    // One physics step of `dt` (the hook calls it with the fixed step).
    void Step(float dt);

private:
    void SyncFromTransforms();
    void SyncToTransforms();

    Runtime& runtime_;
    PhysicsWorld world_;
    Runtime::HookId hook_ = 0;
    std::vector<Collider*> colliders_;
    std::vector<RigidBody*> bodies_;
};

}  // namespace engine
