// The rigid body of a scene object: kinematic or dynamic, gravity on or off, mass, velocities,
// and the move-position operation applied in the next physics step. The body lives in the
// PhysicsService's world; its pose is the object's transform between steps.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class PhysicsService;

class RigidBody : public Component {
public:
    bool IsKinematic() const;
    void SetKinematic(bool kinematic);
    bool UseGravity() const;
    void SetUseGravity(bool on);
    float Mass() const;
    void SetMass(float mass);
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& w);
    // Applied in the next physics step: the body travels there over that step.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);
    // The rope coupling's switch (rope ends attached to this body follow it without pulling).
    bool KinematicForParticles() const;
    void SetKinematicForParticles(bool on);

    BodyId Id() const { return id_; }
    // Creates the body now if the object has not woken yet (set-up order between objects).
    BodyId EnsureBody();
    PhysicsWorld& World() const;

    void LoadFields(const Fields& fields) override;
    void Awake() override;
    void OnDestroy() override;

private:
    friend class PhysicsService;

    PhysicsService* service_ = nullptr;
    BodyId id_ = kNoId;
    BodyDesc desc_;
    bool kinematicForParticles_ = false;
    // The pose last written to or read from the transform, to tell a teleport from our own write.
    Pose synced_;
};

}  // namespace engine
