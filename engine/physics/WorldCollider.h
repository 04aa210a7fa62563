// A collider made directly in the PhysicsService's world (no shape fields, no transform sync)
// whose lifetime is its scene object's: static boards and hang surfaces that code builds once.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class WorldCollider : public Component {
public:
    void Create(const ColliderDesc& desc);
    ColliderId Id() const { return collider_; }
    void OnDestroy() override;

private:
    ColliderId collider_ = kNoId;
};

}  // namespace engine
