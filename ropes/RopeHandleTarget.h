// A socket: a spot where a dropped handle may land. Its collider is only for the release ray
// (ropes pass through it); a landing sparks and gives a light haptic pulse.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleEffect.h"

namespace Game::RopeSystem::Scripts {

class RopeController;

class RopeHandleTarget : public engine::Component {
public:
    static constexpr float kColliderRadius = 0.35f;

    void LoadFields(const engine::Fields& fields) override;
    void Awake() override;
    void OnDestroy() override;

    // The world position plus 0.25 along the target's up axis.
    glm::vec3 SnapPosition() const;
    virtual void OnSnapped(RopeController& snappedRopeController);

    engine::ColliderId ColliderId() const { return _collider; }
    engine::render::ParticleEffect* SparkParticle() const { return _sparkParticle.Get(); }
    void SetSparkParticle(engine::render::ParticleEffect* p) { _sparkParticle = p; }

protected:
    virtual int ColliderLayer() const;
    engine::Ref<engine::render::ParticleEffect> _sparkParticle;
    engine::ColliderId _collider = engine::kNoId;
};

}  // namespace Game::RopeSystem::Scripts
