// A socket: a spot where a dropped handle may land. Its collider is only for the release ray
// (ropes pass through it); a landing sparks and gives a light haptic pulse.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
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

    // The ring a player sees round a board socket (none: a picture node, or a socket made in
    // code). While a plug is in the hand, the free sockets its rope reaches are drawn lit: with
    // ropes of several lengths, that is how a player sees how far this one goes.
    void SetRing(engine::render::MeshRenderer* ring);
    engine::SceneObject* RingObject() const;
    // The ring's own colour, drawn whenever the socket is not lit as in reach.
    void SetRingColor(const glm::vec4& color);
    void ShowInReach(bool inReach);
    bool IsShownInReach() const { return _shownInReach; }
    // A closed socket takes no handle: a drop on it is sent back (a padlock, ropes/SocketLock).
    void SetClosed(bool closed) { _closed = closed; }
    bool IsClosed() const { return _closed; }
    static constexpr glm::vec4 kRingColor{0.55f, 0.58f, 0.66f, 1.0f};
    static constexpr glm::vec4 kInReachColor{0.62f, 1.0f, 0.74f, 1.0f};

protected:
    virtual int ColliderLayer() const;
    engine::Ref<engine::render::ParticleEffect> _sparkParticle;
    engine::ColliderId _collider = engine::kNoId;
    engine::Ref<engine::render::MeshRenderer> _ring;
    glm::vec4 _ringColor = kRingColor;
    bool _shownInReach = false;
    bool _closed = false;
};

}  // namespace Game::RopeSystem::Scripts
