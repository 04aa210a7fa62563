// The world collider component.
#include "engine/physics/WorldCollider.h"

#include "engine/physics/PhysicsService.h"

namespace engine {

void WorldCollider::Create(const ColliderDesc& desc) {
    collider_ = PhysicsService::Get().World().CreateCollider(desc);
}

void WorldCollider::OnDestroy() {
    // The service may be gone already when the Runtime shuts down.
    if (auto* physics = PhysicsService::Find(); physics && physics->World().IsCollider(collider_))
        physics->World().DestroyCollider(collider_);
    collider_ = kNoId;
}

}  // namespace engine
