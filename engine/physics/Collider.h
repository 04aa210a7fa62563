// A collider on a scene object: a shape (sphere, box, capsule, plane) centred at `center` in the
// object's frame, scaled by the object's scale, on the object's layer. On an object with a
// RigidBody (itself or a parent) it moves with that body inside the physics step.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class PhysicsService;
class RigidBody;

class Collider : public Component {
public:
    Shape shape;
    glm::vec3 center{0.0f};
    float friction = 0.3f;
    // Off for colliders that only ray casts should find (sockets, picture nodes).
    bool collidesWithRopes = true;

    ColliderId Id() const { return id_; }
    RigidBody* AttachedBody() const { return body_; }

    void LoadFields(const Fields& fields) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsService;
    void EnsureCollider();
    // The collider's description from the object now.
    void Sync(PhysicsWorld& world);

    PhysicsService* service_ = nullptr;
    ColliderId id_ = kNoId;
    RigidBody* body_ = nullptr;
};

}  // namespace engine
