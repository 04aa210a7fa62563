// Sockets and picture nodes.
#include "ropes/RopeHandleTarget.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsService.h"
#include "feedback/HapticController.h"
#include "feedback/PlayFeedback.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandleTargetColored.h"

namespace Game::RopeSystem::Scripts {

// Gives each landing spot a collider for the release ray and answers when a plug arrives.
// RopeManager finds the target through the collider's user pointer and sends the handle to
// SnapPosition; the handle calls OnSnapped when its tween ends. A coloured node adds to that
// landing by recolouring the rope and closing itself to further rays. The ring's own colour is
// stored apart from its lit state, so either can change without losing the other.
void RopeHandleTarget::LoadFields(const engine::Fields& fields) {
    fields.GetRef("_sparkParticle", _sparkParticle);
}

int RopeHandleTarget::ColliderLayer() const {
    return engine::Layers::kRopeHandleTarget;
}

void RopeHandleTarget::Awake() {
    engine::ColliderDesc desc;
    desc.shape = engine::Shape::Sphere(kColliderRadius);
    // The collider has no body and takes its position once, here; nothing in this class moves it
    // later.
    desc.pose.position = GetTransform().Position();
    desc.layer = ColliderLayer();
    desc.collidesWithParticles = false;
    // At this point this is a RopeHandleTarget pointer, the very type RopeManager casts the user
    // data back to, even for a coloured node.
    desc.user = this;
    _collider = engine::PhysicsService::Get().World().CreateCollider(desc);
}

void RopeHandleTarget::OnDestroy() {
    if (auto* physics = engine::PhysicsService::Find();
        physics && physics->World().IsCollider(_collider)) {
        physics->World().DestroyCollider(_collider);
    }
    _collider = engine::kNoId;
}

// A spot at y = 0 with its up axis along +y gives y = 0.25. RopeManager measures reach from the
// plain position, but looks for a plug already sitting here around this point.
glm::vec3 RopeHandleTarget::SnapPosition() const {
    return GetTransform().Position() + 0.25f * GetTransform().Up();
}

void RopeHandleTarget::SetRing(engine::render::MeshRenderer* ring) {
    _ring = ring;
}

engine::SceneObject* RopeHandleTarget::RingObject() const {
    auto* ring = _ring.Get();
    return ring ? &ring->Owner() : nullptr;
}

void RopeHandleTarget::SetRingColor(const glm::vec4& color) {
    // Kept even while the socket is lit; ShowInReach(false) paints it later.
    _ringColor = color;
    auto* ring = _ring.Get();
    if (ring && ring->GetMaterial(0) && !_shownInReach) ring->GetMaterial(0)->SetColor(color);
}

void RopeHandleTarget::ShowInReach(bool inReach) {
    if (inReach == _shownInReach) return;
    // Set before the ring is checked, so IsShownInReach also holds for a socket without one.
    _shownInReach = inReach;
    auto* ring = _ring.Get();
    if (!ring || !ring->GetMaterial(0)) return;
    ring->GetMaterial(0)->SetColor(inReach ? kInReachColor : _ringColor);
    ring->lift = inReach ? 1.0f : 0.0f;
}

void RopeHandleTarget::OnSnapped(RopeController& snappedRopeController) {
    (void)snappedRopeController;
    if (auto* spark = _sparkParticle.Get()) spark->Play();
    if (auto* haptics = TalwickFeedback::HapticController::Instance()) haptics->PlayLightHaptic();
    // A socket's landing sounds here; a picture node's plug sounds where the cable is let go.
    if (!dynamic_cast<RopeHandleTargetColored*>(this))
        TalwickFeedback::PlayFeedback::Play(TalwickFeedback::PlayFeedback::Moment::PlugLanded);
}

void RopeHandleTargetColored::LoadFields(const engine::Fields& fields) {
    RopeHandleTarget::LoadFields(fields);
    std::vector<std::string_view> names(RopeColorConfig::Names().begin(),
                                        RopeColorConfig::Names().end());
    fields.GetEnum("_color", _color, names);
    fields.GetRef("_colorMeshRenderer", _colorMeshRenderer);
    fields.GetRef("_particle", _particle);
}

int RopeHandleTargetColored::ColliderLayer() const {
    return engine::Layers::kRopeHandleTarget;
}

bool RopeHandleTargetColored::ColliderEnabled() const {
    auto* physics = engine::PhysicsService::Find();
    return physics && physics->World().IsCollider(_collider) &&
           physics->World().Collider(_collider).enabled;
}

// SetColor and SetLook only store their values, so call this after them to make the colour show.
void RopeHandleTargetColored::Initialize() {
    if (auto* r = _colorMeshRenderer.Get(); r && r->GetMaterial(0))
        r->GetMaterial(0)->SetColor(Color());
    if (auto* p = _particle.Get()) p->startColor = Color();
}

void RopeHandleTargetColored::OnSnapped(RopeController& snappedRopeController) {
    RopeHandleTarget::OnSnapped(snappedRopeController);
    snappedRopeController.SetRopeBaseColor(Color());
    if (auto* physics = engine::PhysicsService::Find();
        physics && physics->World().IsCollider(_collider)) {
        // Happens when the snap ends, not at the drop. Nothing in this class enables the collider
        // again.
        physics->World().SetColliderEnabled(_collider, false);
    }
}

void RopeHandleTargetColored::OnCorrespondingHandleSelected() {
    if (auto* p = _particle.Get()) p->Play();
}

void RopeHandleTargetColored::OnCorrespondingHandleDeselected() {
    if (auto* p = _particle.Get()) p->Stop();
}

// Asks the effect itself, so no separate flag can fall out of step with it; false when there is no
// effect.
bool RopeHandleTargetColored::IsGlowing() const {
    auto* p = _particle.Get();
    return p && p->IsPlaying();
}

TW_REGISTER_COMPONENT(RopeHandleTarget)
TW_REGISTER_COMPONENT(RopeHandleTargetColored)

}  // namespace Game::RopeSystem::Scripts
