// Rope handles. The handle's body lives in the physics world and follows the transform while
// kinematic (snap tweens move the transform in the physics step); the world writes the body's
// pose back after each step.
#include "ropes/RopeHandle.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsService.h"
#include "feedback/PlayFeedback.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandleTargetColored.h"

namespace Game::RopeSystem::Scripts {

// Runs one rope end through being carried, snapped home or onto a spot, shaken and plugged in. Two
// routes move it: carrying goes through the body with MoveTo, while snaps and the shake tween the
// transform. A snap's completion marks the handle settled and, given a target, pins the rope
// attachment there. Each physics step runs the finger feed first and then notes the starting
// position, from which LateUpdate works out the draw offset. Awake must have made the body and
// Initialize set the owner before the world and attachment lookups find anything.
void RopeHandle::LoadFields(const engine::Fields& fields) {
    fields.GetRef("CounterPart", _counterPart);
    fields.GetRef("_meshRenderer", _meshRenderer);
}

void RopeHandle::Awake() {
    engine::PhysicsService& physics = engine::PhysicsService::Get();
    engine::BodyDesc body;
    body.position = GetTransform().Position();
    body.rotation = GetTransform().Rotation();
    body.mass = kMass;
    body.kinematic = true;
    body.useGravity = true;
    body.user = this;
    _body = physics.World().CreateBody(body);
    engine::ColliderDesc collider;
    collider.shape = engine::Shape::Sphere(kColliderRadius);
    collider.body = _body;
    // RopeManager checks this layer before it casts a hit's user pointer back to RopeHandle, so
    // layer and user must stay paired.
    collider.layer = engine::Layers::kRopeHandle;
    collider.collidesWithParticles = false;
    collider.user = this;
    _collider = physics.World().CreateCollider(collider);
    physics.Bind(_body, Owner());
}

// The tweens go first, since the snap's completion captures a bare this. The service is looked up
// with Find because it may already be gone at teardown, and each id is checked before it is
// destroyed.
void RopeHandle::OnDestroy() {
    _snapTween.Kill();
    _heldShake.Kill();
    _scaleTween.Kill();
    if (auto* physics = engine::PhysicsService::Find()) {
        physics->Unbind(_body);
        if (physics->World().IsCollider(_collider)) physics->World().DestroyCollider(_collider);
        if (physics->World().IsBody(_body)) physics->World().DestroyBody(_body);
    }
}

void RopeHandle::FixedUpdate() {
    if (_fingerFeed) {
        // A copy: the feed may clear itself (a drag sent back ends the hold).
        const std::function<void()> feed = _fingerFeed;
        feed();
    }
    _stepFrom = GetTransform().Position();
    _stepRan = true;
    // Only x is read, so the handle is taken to be scaled evenly.
    const float scale = GetTransform().LossyScale().x;
    if (scale == _colliderScale) return;
    // Stored even when there is no world, because CanBeTouched reads it.
    _colliderScale = scale;
    if (auto* w = World(); w && w->IsCollider(_collider)) {
        // At scale 0.5 the radius is 0.15. At scale 0 the floor of 1e-4 keeps the sphere's radius
        // above zero, and the next call switches the collider off.
        w->SetColliderShape(_collider,
                            engine::Shape::Sphere(std::max(kColliderRadius * scale, 1e-4f)));
        w->SetColliderEnabled(_collider, scale > 1e-3f);
    }
}

void RopeHandle::LateUpdate() {
    const glm::vec3 now = GetTransform().Position();
    // When several steps run before one draw, each overwrites _stepFrom, so only the last step is
    // blended. When none ran and the handle stayed put, both ends are kept and the offset shrinks
    // as fixedAlpha grows.
    if (_stepRan) {
        _stepTo = now;
        _stepRan = false;
    } else if (now != _stepTo) {
        _stepFrom = _stepTo = now;  // put there between steps: drawn there at once
    }
    // A step from x = 1.0 to 1.2 with fixedAlpha 0.25 gives an offset of -0.2 * 0.75 = -0.15, so
    // the plug is drawn at 1.05. Only the drawing shifts; the transform stays at 1.2.
    if (auto* mesh = _meshRenderer.Get())
        mesh->drawOffset = (_stepFrom - _stepTo) * (1.0f - engine::GameTime().fixedAlpha);
}

// Null before Awake and once the body or the service is gone, so callers must test the result.
engine::PhysicsWorld* RopeHandle::World() const {
    auto* physics = engine::PhysicsService::Find();
    return physics && physics->World().IsBody(_body) ? &physics->World() : nullptr;
}

void RopeHandle::Initialize(RopeController& ownerRopeController) {
    _ownerRopeController = &ownerRopeController;
}

void RopeHandle::SetConnectedTargetInPictureMode(RopeHandleTargetColored* t) {
    _connectedTargetInPictureMode = t;
}

// A snap that ends at 10.0 s counts as stabilized just after 10.75 s. Only a snap's completion
// writes the timestamp; SetIsSettled leaves the old one in place.
bool RopeHandle::IsSettledAndStabilized() const {
    return _isSettled && (engine::GameTime().time - _settleTimestamp) >
                             static_cast<double>(_stabilizationDuration);
}

// Finds the rope attachment that holds this handle's body. An answer of 0 or more also proves that
// the owner and its rope exist, which callers rely on.
int RopeHandle::AttachmentOfThisHandle() const {
    RopeController* owner = _ownerRopeController.Get();
    if (!owner || !owner->Rope()) return -1;
    const auto& attachments = owner->Rope()->Attachments();
    for (std::size_t i = 0; i < attachments.size(); ++i) {
        if (attachments[i].body == _body) return static_cast<int>(i);
    }
    return -1;
}

void RopeHandle::SendBackTo(const glm::vec3& home) {
    const float way = glm::length(home - GetTransform().Position());
    // Twice the way over the speed: easing out starts at twice the average pace.
    const float duration =
        std::clamp(2.0f * way / kSendBackSpeed, _tweenMoveDurations, kLongestSendBack);
    Snap(home, nullptr, duration, engine::Ease::OutQuad);
}

void RopeHandle::SnapTo(const glm::vec3& snapPosition, RopeHandleTarget* target) {
    Snap(snapPosition, target, _tweenMoveDurations, engine::Ease::Linear);
}

void RopeHandle::Snap(const glm::vec3& snapPosition, RopeHandleTarget* target, float duration,
                      engine::Ease ease) {
    // A running snap or shake would go on writing the same transform and pull against the new
    // tween.
    _snapTween.Kill();
    _heldShake.Kill();
    // Held as a Ref so that a target destroyed during the tween reads as null on completion.
    engine::Ref<RopeHandleTarget> targetRef(target);
    const bool hadTarget = target != nullptr;
    _snapTween = engine::Tween::Move(GetTransform(), snapPosition, duration)
                     .SetEase(ease)
                     .SetUpdate(engine::TweenUpdate::Fixed)
                     .OnComplete([this, targetRef, hadTarget] {
                         _isSettled = true;
                         _settleTimestamp = engine::GameTime().time;
                         RopeHandleTarget* t = targetRef.Get();
                         // Without a live target the handle is settled but the attachment's mode
                         // is left as it was. A plug sent back ends here.
                         if (!hadTarget || !t) return;
                         RopeController* owner = _ownerRopeController.Get();
                         if (owner) t->OnSnapped(*owner);
                         if (auto* colored = dynamic_cast<RopeHandleTargetColored*>(t)) {
                             // RopeManager reads this from the other end's handle to decide which
                             // nodes a dropped plug fits.
                             _connectedTargetInPictureMode = colored;
                             if (owner && owner->Rope())
                                 owner->Rope()->UpdateStretchingScaleExactValue(
                                     RopeController::kHangingStretchingScale);
                         }
                         int a = AttachmentOfThisHandle();
                         if (a < 0) return;
                         // The owner needs no check here: a found index means it and its rope are
                         // there.
                         owner->Rope()->SetAttachmentMode(a, engine::AttachmentMode::Static);
                         if (auto* w = World()) w->SetKinematic(_body, true);
                     });
}

void RopeHandle::ShakeHeld() {
    if (_heldShake.IsActive()) return;  // a second tap while it shakes changes nothing
    const glm::vec3 rest = GetTransform().Position();
    const glm::vec3 up = rest + glm::vec3(0.0f, kHeldLift, 0.0f);
    const glm::vec3 side(kHeldShake, 0.0f, 0.0f);
    // Six equal beats of 0.06 s. Sideways the plug goes 0, +0.05, -0.05, +0.025, 0, and the last
    // beat lowers it to the exact spot it started from.
    const float beat = kHeldSeconds / 6.0f;
    engine::Transform& t = GetTransform();
    auto move = [&t](const glm::vec3& to, float seconds) {
        return engine::Tween::Move(t, to, seconds).SetUpdate(engine::TweenUpdate::Fixed);
    };
    _heldShake = engine::Tween::NewSequence();
    _heldShake.Append(move(up, beat))
        .Append(move(up + side, beat))
        .Append(move(up - side, beat))
        .Append(move(up + side * 0.5f, beat))
        .Append(move(up, beat))
        .Append(move(rest, beat))
        .SetUpdate(engine::TweenUpdate::Fixed)
        .SetLink(*this);
}

// Asks the body to move; the transform follows when the world writes the pose back. Does nothing
// without a body.
void RopeHandle::MoveTo(const glm::vec3& position) {
    if (auto* w = World()) w->MovePosition(_body, position);
}

void RopeHandle::PlaceAt(const glm::vec3& position) {
    // Transform and body are both set, so neither is left at the old place to pull the other back.
    GetTransform().SetPosition(position);
    if (auto* w = World()) {
        w->SetPose(_body, {position, GetTransform().Rotation()});
        // Placed means at rest there: a dynamic end keeps no speed from where it was.
        w->SetVelocity(_body, glm::vec3(0.0f));
    }
}

void RopeHandle::MoveToForHang(const glm::vec3& position) {
    // Up along world -z: the handle lies flat against the picture wall.
    GetTransform().SetRotation(engine::LookRotation(glm::vec3(0, 1, 0), glm::vec3(0, 0, -1)));
    if (auto* w = World()) w->MoveRotation(_body, GetTransform().Rotation());
    MoveTo(position);
}

// Clears only the flag; the attachment and the body stay pinned, unlike in DismantleAsDynamic.
void RopeHandle::Dismantle() {
    _isSettled = false;
}

void RopeHandle::DismantleAsDynamic() {
    _isSettled = false;
    int a = AttachmentOfThisHandle();
    if (a < 0) return;
    _ownerRopeController->Rope()->SetAttachmentMode(a, engine::AttachmentMode::Dynamic);
    if (auto* w = World()) w->SetKinematic(_body, false);
}

// Both ways a hold can end, SetToSwingFreely and DoOnConnectedToPictureNode, must undo these two
// body settings. The event is raised even without a body.
void RopeHandle::GrabSwingingHandle() {
    if (auto* w = World()) {
        w->SetKinematicForParticles(_body, true);
        w->SetUseGravity(_body, false);
    }
    GrabbedForPictureView.Raise(this);
}

void RopeHandle::SetToSwingFreely() {
    if (auto* w = World()) {
        w->SetKinematicForParticles(_body, false);
        w->SetUseGravity(_body, true);
    }
    SetFreeForPictureView.Raise(this);
}

void RopeHandle::DoOnConnectedToPictureNode(const glm::vec4& nodeColor) {
    (void)nodeColor;  // the node has already recoloured the rope
    if (auto* w = World()) {
        w->SetKinematicForParticles(_body, false);
        w->SetUseGravity(_body, true);
        // Kinematic again, so that gravity does not pull the plug off the snap tween that
        // RopeManager starts just before this call.
        w->SetKinematic(_body, true);
    }
    _scaleTween.Kill();
    // Runs beside the snap for the same 0.1 s. As the scale falls, FixedUpdate shrinks the
    // collider and then disables it, so the plug can no longer be taken.
    _scaleTween = engine::Tween::Scale(GetTransform(), glm::vec3(0.0f), _tweenMoveDurations)
                      .SetEase(engine::Ease::Linear)
                      .SetUpdate(engine::TweenUpdate::Fixed);
    TalwickFeedback::PlayFeedback::Play(TalwickFeedback::PlayFeedback::Moment::CablePlugged);
    OnConnectedToPictureView.Raise();
    SetFreeForPictureView.Raise(this);
}

// Paints every material, slot 1 included, so SetRopePartColor must come after it to show. The
// colour is kept even with no renderer.
void RopeHandle::ChangeBaseColorTo(const glm::vec4& color) {
    _baseColor = color;
    if (auto* r = _meshRenderer.Get()) {
        for (int i = 0; i < r->MaterialCount(); ++i) {
            if (auto* m = r->GetMaterial(i)) m->SetColor(color);
        }
    }
}

void RopeHandle::SetRopePartColor(const glm::vec4& newColor) {
    if (auto* r = _meshRenderer.Get(); r && r->MaterialCount() > 1) {
        if (auto* m = r->GetMaterial(1)) m->SetColor(newColor);
    }
}

TW_REGISTER_COMPONENT(RopeHandle)

}  // namespace Game::RopeSystem::Scripts
