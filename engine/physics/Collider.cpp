// The collider component.
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsService.h"
#include "engine/physics/RigidBody.h"

namespace engine {

// Keeps a collider in the physics world matching its scene object. The first of Awake and OnEnable
// to run creates it, switched off, and registers it with the physics service; Sync then fills in
// its real state. The service calls Sync again before each step, so changes to scale, layer or
// parent body are picked up there. Disabling only switches the world collider off, while
// destroying unregisters and removes it.
void Collider::LoadFields(const Fields& f) {
    f.GetEnum("shape", shape.type, {"Sphere", "Box", "Capsule", "Plane"});
    f.Get("radius", shape.radius);
    f.Get("halfHeight", shape.halfHeight);
    // Content gives full edge lengths but the shape stores halves: a size of (2, 1, 4) ends up as
    // half extents (1, 0.5, 2).
    glm::vec3 size = shape.halfExtents * 2.0f;
    f.Get("size", size);
    shape.halfExtents = size * 0.5f;
    f.Get("center", center);
    f.Get("friction", friction);
    f.Get("collidesWithRopes", collidesWithRopes);
}

void Collider::EnsureCollider() {
    if (id_ != kNoId) return;
    service_ = &Owner().GetRuntime().GetService<PhysicsService>();
    ColliderDesc d;
    d.shape = shape;
    d.user = this;
    d.enabled = false;
    id_ = service_->World().CreateCollider(d);
    service_->Register(this);
    Sync(service_->World());
}

void Collider::Awake() {
    EnsureCollider();
}
void Collider::OnEnable() {
    EnsureCollider();
    Sync(service_->World());
}
void Collider::OnDisable() {
    // The service's destructor nulls service_, so a collider that outlives it skips the world
    // call.
    if (service_ && id_ != kNoId) service_->World().SetColliderEnabled(id_, false);
}
void Collider::OnDestroy() {
    if (service_ && id_ != kNoId) {
        service_->Unregister(this);
        service_->World().DestroyCollider(id_);
    }
    id_ = kNoId;
}

void Collider::Sync(PhysicsWorld& world) {
    if (id_ == kNoId) return;
    const Transform& t = GetTransform();
    // A mirrored object has negative scale; the absolute value keeps radii and extents from
    // turning negative.
    const glm::vec3 scale = glm::abs(t.LossyScale());
    Shape s = shape;
    const float most = std::max({scale.x, scale.y, scale.z});
    // A capsule's radius follows the wider of x and z because y stretches its length. At scale (2,
    // 3, 1) a capsule radius doubles, while a sphere's triples.
    s.radius *= s.type == ShapeType::Capsule ? std::max(scale.x, scale.z) : most;
    s.halfHeight *= scale.y;
    s.halfExtents *= scale;
    const Pose world0{t.TransformPoint(center), t.Rotation()};

    body_ = Owner().GetComponentInParent<RigidBody>();
    if (body_ && !body_->IsAlive()) body_ = nullptr;
    ColliderDesc d = world.Collider(id_);
    d.shape = s;
    d.layer = Owner().Layer();
    d.friction = friction;
    d.collidesWithParticles = collidesWithRopes;
    // An object shrunk to nothing (a collected handle) has nothing left to hit.
    d.enabled = IsActiveAndEnabled() && std::min({scale.x, scale.y, scale.z}) > 0.0f;
    // With a live body the pose is stored in the body's frame: an unrotated body at x = 5 and a
    // collider at x = 7 give a local x of 2. Without one, the world pose is used directly.
    if (body_ && body_->Id() != kNoId) {
        const Pose bp = world.GetPose(body_->Id());
        d.body = body_->Id();
        d.pose = {bp.InverseTransformPoint(world0.position),
                  glm::conjugate(bp.rotation) * world0.rotation};
    } else {
        d.body = kNoId;
        d.pose = world0;
    }
    // Re-create in place: the slot keeps its id.
    world.SetColliderShape(id_, d.shape);
    world.SetColliderLayer(id_, d.layer);
    world.SetColliderFriction(id_, d.friction);
    world.SetColliderEnabled(id_, d.enabled);
    world.SetColliderPose(id_, d.pose);
    world.SetColliderBody(id_, d.body, d.collidesWithParticles);
}

TW_REGISTER_COMPONENT(Collider)

}  // namespace engine
