// The rigid-body component.
#include "engine/physics/RigidBody.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsService.h"

namespace engine {

// Mirrors a scene object's body settings in a description and, once the body exists, in the
// physics world. EnsureBody makes the body from that description and the transform, either in
// Awake or earlier when a velocity or move call needs it. From then on setters write to both
// places and most getters read from the world, until OnDestroy gives the body up.
void RigidBody::LoadFields(const Fields& f) {
    f.Get("isKinematic", desc_.kinematic);
    f.Get("useGravity", desc_.useGravity);
    f.Get("mass", desc_.mass);
    f.Get("kinematicForParticles", kinematicForParticles_);
}

BodyId RigidBody::EnsureBody() {
    // Makes repeated calls harmless, so Awake after an early call keeps the same body.
    if (id_ != kNoId) return id_;
    service_ = &Owner().GetRuntime().GetService<PhysicsService>();
    const Transform& t = GetTransform();
    desc_.position = t.Position();
    desc_.rotation = t.Rotation();
    desc_.user = this;
    id_ = service_->World().CreateBody(desc_);
    service_->World().SetKinematicForParticles(id_, kinematicForParticles_);
    // Starts equal to the pose just read, so the new body does not look teleported.
    synced_ = {desc_.position, desc_.rotation};
    service_->Register(this);
    return id_;
}

PhysicsWorld& RigidBody::World() const {
    // Valid only after EnsureBody has set the service; callers here check the id or create the
    // body first.
    return service_->World();
}

void RigidBody::Awake() {
    EnsureBody();
}

void RigidBody::OnDestroy() {
    // An object destroyed before it ever had a body has nothing to give back.
    if (service_ && id_ != kNoId) {
        service_->Unregister(this);
        service_->World().DestroyBody(id_);
    }
    id_ = kNoId;
}

// Before the body exists (set-up code between AddComponent and Awake) the settings go to the
// description it will be made from.
bool RigidBody::IsKinematic() const {
    return id_ == kNoId ? desc_.kinematic : World().IsKinematic(id_);
}
void RigidBody::SetKinematic(bool k) {
    desc_.kinematic = k;
    if (id_ != kNoId) World().SetKinematic(id_, k);
}
bool RigidBody::UseGravity() const {
    return id_ == kNoId ? desc_.useGravity : World().UseGravity(id_);
}
void RigidBody::SetUseGravity(bool on) {
    desc_.useGravity = on;
    if (id_ != kNoId) World().SetUseGravity(id_, on);
}
float RigidBody::Mass() const {
    return id_ == kNoId ? desc_.mass : World().Mass(id_);
}
void RigidBody::SetMass(float mass) {
    // The world goes first because it throws on a mass that is not positive; the description then
    // keeps its old value and both still agree.
    if (id_ != kNoId) World().SetMass(id_, mass);
    desc_.mass = mass;
}
glm::vec3 RigidBody::Velocity() const {
    return id_ == kNoId ? glm::vec3(0) : World().Velocity(id_);
}
void RigidBody::SetVelocity(const glm::vec3& v) {
    // A velocity has no place in the description, so the body must exist to hold it.
    EnsureBody();
    World().SetVelocity(id_, v);
}
glm::vec3 RigidBody::AngularVelocity() const {
    return id_ == kNoId ? glm::vec3(0) : World().AngularVelocity(id_);
}
void RigidBody::SetAngularVelocity(const glm::vec3& w) {
    EnsureBody();
    World().SetAngularVelocity(id_, w);
}
void RigidBody::MovePosition(const glm::vec3& p) {
    EnsureBody();
    World().MovePosition(id_, p);
}
void RigidBody::MoveRotation(const glm::quat& r) {
    EnsureBody();
    World().MoveRotation(id_, r);
}
bool RigidBody::KinematicForParticles() const {
    return kinematicForParticles_;
}
void RigidBody::SetKinematicForParticles(bool on) {
    kinematicForParticles_ = on;
    if (id_ != kNoId) World().SetKinematicForParticles(id_, on);
}

TW_REGISTER_COMPONENT(RigidBody)

}  // namespace engine
