// A rope end, the only part of a rope the player touches: carried under the finger, snapped onto
// a spot with a short tween that then pins the rope end there, and in picture mode grabbed, let
// swing and plugged into a node. Tells when it has come to rest.
#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"

namespace Game::RopeSystem::Scripts {

class RopeController;
class RopeHandleTarget;
class RopeHandleTargetColored;

class RopeHandle : public engine::Component {
public:
    static constexpr float _tweenMoveDurations = 0.1f;
    static constexpr float _stabilizationDuration = 0.75f;
    static constexpr float kColliderRadius = 0.3f;
    static constexpr float kMass = 0.2f;

    void LoadFields(const engine::Fields& fields) override;
    void Awake() override;
    void OnDestroy() override;
    // The collider shrinks with the handle: a collapsed handle can no longer be touched. A handle
    // in the finger's hand is fed the finger first (SetFingerFeed), once a physics step.
    void FixedUpdate() override;
    // Called at the start of every physics step until cleared: the rope manager moves the plug
    // it holds step by step, where the finger was at the step's time.
    void SetFingerFeed(std::function<void()> feed) { _fingerFeed = std::move(feed); }
    // The plug is drawn between where the last two physics steps left it (Time::fixedAlpha):
    // 50 steps a second, shown at the display's rate, move it in every frame.
    void LateUpdate() override;

    void Initialize(RopeController& ownerRopeController);

    void SnapTo(const glm::vec3& snapPosition, RopeHandleTarget* target);
    // A plug sent back from a pull goes home at a pace its rope follows: snapped there in 0.1 s
    // from far past the reach, the rope's end outran the rope, which whipped round into a loop
    // over itself. Slowing as it arrives, at most kSendBackSpeed.
    static constexpr float kSendBackSpeed = 6.0f;    // units per second
    static constexpr float kLongestSendBack = 0.6f;  // seconds
    void SendBackTo(const glm::vec3& home);
    // A plug that may not be carried: it lifts a little, shakes and settles back where it
    // rests, and stays settled throughout.
    static constexpr float kHeldLift = 0.12f;
    static constexpr float kHeldShake = 0.05f;
    static constexpr float kHeldSeconds = 0.36f;
    void ShakeHeld();
    bool IsShakingHeld() const { return _heldShake.IsActive(); }
    // A pinned plug never leaves its socket on the board (the level file's "pinned" end): a touch
    // on it is refused the way a held-down plug's is. In picture mode the cable hangs as any.
    void SetPinned(bool pinned) { _pinned = pinned; }
    bool IsPinned() const { return _pinned; }
    void MoveTo(const glm::vec3& position);
    // Puts the handle (object and body) there at once.
    void PlaceAt(const glm::vec3& position);
    void MoveToForHang(const glm::vec3& position);
    void Dismantle();
    void DismantleAsDynamic();
    void GrabSwingingHandle();
    void SetToSwingFreely();
    void DoOnConnectedToPictureNode(const glm::vec4& nodeColor);
    void ChangeBaseColorTo(const glm::vec4& color);
    void SetRopePartColor(const glm::vec4& newColor);

    RopeHandle* CounterPart() const { return _counterPart.Get(); }
    void SetCounterPart(RopeHandle* other) { _counterPart = other; }
    void SetMeshRenderer(engine::render::MeshRenderer* r) { _meshRenderer = r; }
    // A finger can take it: on an active object and not collapsed (its collider shrinks with it).
    bool CanBeTouched() const { return IsActiveAndEnabled() && _colliderScale > 1e-3f; }
    bool IsSettled() const { return _isSettled; }
    void SetIsSettled(bool settled) { _isSettled = settled; }
    bool IsSettledAndStabilized() const;
    const glm::vec4& BaseColor() const { return _baseColor; }
    RopeHandleTargetColored* ConnectedTargetInPictureMode() const {
        return _connectedTargetInPictureMode.Get();
    }
    void SetConnectedTargetInPictureMode(RopeHandleTargetColored* t);
    RopeController* OwnerRope() const { return _ownerRopeController.Get(); }
    engine::BodyId Body() const { return _body; }
    engine::render::MeshRenderer* MeshRenderer() const { return _meshRenderer.Get(); }
    double SettleTimestamp() const { return _settleTimestamp; }

    engine::Event<> OnConnectedToPictureView;
    engine::Event<RopeHandle*> GrabbedForPictureView;
    engine::Event<RopeHandle*> SetFreeForPictureView;

private:
    bool _pinned = false;
    std::function<void()> _fingerFeed;
    engine::PhysicsWorld* World() const;
    void Snap(const glm::vec3& snapPosition, RopeHandleTarget* target, float duration,
              engine::Ease ease);
    int AttachmentOfThisHandle() const;

    engine::Ref<RopeHandle> _counterPart;
    engine::Ref<engine::render::MeshRenderer> _meshRenderer;
    bool _isSettled = true;
    glm::vec4 _baseColor{0.0f, 0.0f, 0.0f, 1.0f};
    engine::Ref<RopeHandleTargetColored> _connectedTargetInPictureMode;
    engine::BodyId _body = engine::kNoId;
    engine::ColliderId _collider = engine::kNoId;
    float _colliderScale = 1.0f;
    engine::Tween _snapTween;
    engine::Tween _scaleTween;
    engine::Sequence _heldShake;
    double _settleTimestamp = 0.0;
    // Where the latest step found the handle and left it; a step has run since the last draw.
    glm::vec3 _stepFrom{0.0f}, _stepTo{0.0f};
    bool _stepRan = false;
    engine::Ref<RopeController> _ownerRopeController;
};

}  // namespace Game::RopeSystem::Scripts
