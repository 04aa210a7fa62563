// Rope input: the rope manager and the rope-terms input manager.
#include "ropes/RopeManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "camera/TalCameraManager.h"
#include "data/BoardTheme.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/input/PointerDevice.h"
#include "engine/physics/PhysicsService.h"
#include "feedback/PlayFeedback.h"
#include "input/TalInputManager.h"
#include "level/LevelStage.h"
#include "level/ObservedBoard.h"
#include "level/PictureView.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/RopeColours.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"
#include "ropes/RopeHandleTargetColored.h"
#include "ropes/TanglewireInputManager.h"

namespace Game::RopeSystem::Scripts {
namespace {

// The camera manager's main camera; before the manager runs (tools, tests), the scene's.
engine::Camera* MainCamera() {
    if (engine::Camera* c = TalwickCamera::TalCameraManager::MainCamera()) return c;
    return engine::Camera::Main();
}

// What a hit collider belongs to, by its layer: handles and targets carry themselves as user data.
RopeHandle* HandleOf(const engine::PhysicsWorld& world, const engine::RaycastHit& hit) {
    // The layer check is what makes the cast below valid, because user data on other layers may
    // point to a different type.
    if (!world.IsCollider(hit.collider) ||
        world.Collider(hit.collider).layer != engine::Layers::kRopeHandle)
        return nullptr;
    return static_cast<RopeHandle*>(hit.user);
}
RopeHandleTarget* TargetOf(const engine::PhysicsWorld& world, const engine::RaycastHit& hit) {
    if (!world.IsCollider(hit.collider) ||
        world.Collider(hit.collider).layer != engine::Layers::kRopeHandleTarget) {
        return nullptr;
    }
    return static_cast<RopeHandleTarget*>(hit.user);
}

// The touchable plug whose centre on screen is nearest the viewport point, within half the touch
// target; null when none is that near. On a board framed small a plug's collider is narrower
// than a fingertip; this is what still takes it.
RopeHandle* NearestPlugOnScreen(const engine::Camera& camera, glm::vec2 viewport) {
    const engine::Runtime& rt = engine::Runtime::Current();
    const glm::vec2 finger = viewport * glm::vec2(rt.screen.width, rt.screen.height);
    const float pixelsPerDp = std::max(rt.screen.dpi, 1.0f) / 160.0f;
    float best = 0.5f * TanglewireInputManager::kTouchTargetDp * pixelsPerDp;
    RopeHandle* nearest = nullptr;
    for (RopeHandle* handle : engine::Runtime::Current().FindAll<RopeHandle>(false)) {
        if (!handle->CanBeTouched()) continue;
        const glm::vec3 p = camera.WorldToScreenPoint(handle->GetTransform().Position());
        if (p.z <= 0.0f) continue;  // behind the camera
        const float d = glm::length(glm::vec2(p) - finger);
        if (d <= best) {
            best = d;
            nearest = handle;
        }
    }
    return nearest;
}

}  // namespace

// --- TanglewireInputManager -------------------------------------------------------------------

RopeHandle* TanglewireInputManager::HandleUnder(glm::vec2 viewport) {
    engine::Camera* camera = MainCamera();
    auto* physics = engine::PhysicsService::Find();
    if (!camera || !physics) return nullptr;
    const engine::Ray ray = camera->ViewportPointToRay(viewport);
    engine::RaycastHit hit;
    if (physics->World().Raycast(ray.origin, ray.direction, std::numeric_limits<float>::infinity(),
                                 engine::Layers::MaskOf(engine::Layers::kRopeHandle), hit)) {
        if (RopeHandle* handle = HandleOf(physics->World(), hit)) return handle;
    }
    return NearestPlugOnScreen(*camera, viewport);
}

void TanglewireInputManager::OnInitialize() {
    using TalwickInput::TalInputManager;
    // The events are static and the callbacks capture this, so each token is kept for OnShutdown
    // to unsubscribe.
    _started = TalInputManager::OnTouchStarted.Subscribe(
        [this](glm::vec2 p, bool ui) { OnTouchStarted(p, ui); });
    _continues = TalInputManager::OnTouchingContinues.Subscribe(
        [this](glm::vec2 p, bool ui) { OnTouchContinues(p, ui); });
    _completed = TalInputManager::OnTouchingCompleted.Subscribe(
        [this](glm::vec2 p, bool ui, bool tap) { OnTouchCompleted(p, ui, tap); });
}

void TanglewireInputManager::OnShutdown() {
    using TalwickInput::TalInputManager;
    TalInputManager::OnTouchStarted.Unsubscribe(_started);
    TalInputManager::OnTouchingContinues.Unsubscribe(_continues);
    TalInputManager::OnTouchingCompleted.Unsubscribe(_completed);
}

void TanglewireInputManager::OnTouchStarted(glm::vec2 touchPosition, bool isOnUi) {
    (void)isOnUi;  // a handle under a button is still taken
    if (RopeHandle* handle = HandleUnder(touchPosition)) RopeHandleSelected.Raise(handle);
}

void TanglewireInputManager::OnTouchContinues(glm::vec2 touchPos, bool isOnUi) {
    (void)isOnUi;
    if (auto* manager = RopeManager::Instance(); manager && manager->HasSelectedHandle()) {
        RopeHandleMoved.Raise(touchPos);
    }
}

void TanglewireInputManager::OnTouchCompleted(glm::vec2 position, bool isOnUi, bool isTap) {
    (void)position, (void)isOnUi, (void)isTap;
    // Raised for each completed touch, even when no handle was picked; the rope manager ignores it
    // without a selection.
    TouchEnd.Raise();
}

// --- RopeManager ------------------------------------------------------------------------------

void RopeManager::LoadFields(const engine::Fields& fields) {
    // -1 marks a field that was not given, in which case _hangLayer keeps its default. The field
    // holds a layer index, while the raycast needs a mask.
    int layer = -1;
    fields.Get("_hangLayer", layer);
    if (layer >= 0) _hangLayer = engine::Layers::MaskOf(layer);
}

void RopeManager::OnInitialize() {
    auto* level = CurrentLevel ? CurrentLevel() : nullptr;
    const Game::Level::Scripts::PictureView* picture = level ? level->Picture() : nullptr;
    for (RopeController* rope : engine::Runtime::Current().FindAll<RopeController>(true)) {
        // Black, unless the player's board theme gives board ropes a colour of its own; with
        // Rope colours on, the shade of the cable colour the picture has fixed for the rope.
        const glm::vec4 black(0.0f, 0.0f, 0.0f, 1.0f);
        glm::vec4 look = Talwick::TalwickData::BoardThemes::RopeColorOr(black);
        if (auto cable = picture ? picture->PlannedColorOf(rope) : std::nullopt)
            look = RopeColours::BoardShadeOf(*cable);
        rope->Initialize(look);
        // The tension colouring starts from the colour before Initialize (black) unless told.
        if (look != black) rope->SetBoardColor(look);
    }
    if (auto* input = TanglewireInputManager::Instance()) {
        _selected =
            input->RopeHandleSelected.Subscribe([this](RopeHandle* h) { OnRopeHandleSelected(h); });
        _moved = input->RopeHandleMoved.Subscribe([this](glm::vec2 p) { OnRopeHandleMoved(p); });
        _ended = input->TouchEnd.Subscribe([this] { OnTouchEnd(); });
    }
}

void RopeManager::OnShutdown() {
    if (auto* input = TanglewireInputManager::Instance()) {
        input->RopeHandleSelected.Unsubscribe(_selected);
        input->RopeHandleMoved.Unsubscribe(_moved);
        input->TouchEnd.Unsubscribe(_ended);
    }
}

std::vector<RopeController*> RopeManager::RopeControllers() const {
    // CurrentLevel is a callback that may be unset. Without a level or stage the list is empty,
    // and DoCanMoveCheck then lets handles move.
    auto* level = CurrentLevel ? CurrentLevel() : nullptr;
    auto* stage = level ? level->CurrentStage() : nullptr;
    return stage ? stage->Ropes() : std::vector<RopeController*>{};
}

bool RopeManager::IsInPictureState() const {
    auto* level = CurrentLevel ? CurrentLevel() : nullptr;
    return level && level->IsInPictureState();
}

void RopeManager::OnRopeHandleSelected(RopeHandle* handle) {
    if (IsCarrying()) return;  // the game's own carry has the board
    if (!IsInPictureState() && RefuseIfHeld(*handle)) return;
    _selectedHandleInitialPosition = handle->GetTransform().Position();
    _selectedHandle = handle;
    _finger.clear();
    handle->SetFingerFeed([self = engine::Ref<RopeManager>(this), handle] {
        if (RopeManager* manager = self.Get()) {
            manager->FeedFinger(handle);
        } else {
            handle->SetFingerFeed(nullptr);
        }
    });
    if (IsInPictureState()) {
        handle->GrabSwingingHandle();
    } else {
        handle->SetIsSettled(false);
        TakeUp(*handle);
    }
}

bool RopeManager::RefuseIfHeld(RopeHandle& handle) {
    // Decided at the touch, by the puzzle's own rule on the board as it stands: a rope held down
    // by another would drag or hook it. (A tension limit cannot tell: a slack rope under
    // another never reaches it.)
    RopeController* rope = handle.OwnerRope();
    if (!rope) return false;
    if (handle.IsShakingHeld()) return true;
    if (handle.IsPinned()) {
        handle.ShakeHeld();
        return true;
    }
    const std::vector<RopeController*> holders =
        Game::Level::RopesHoldingDown(RopeControllers(), *rope);
    if (holders.empty()) return false;
    handle.ShakeHeld();
    for (RopeController* holder : holders) holder->GlowAsHolder();
    TalwickFeedback::PlayFeedback::Play(TalwickFeedback::PlayFeedback::Moment::RopeHeld);
    HandleHeld.Raise(&handle, holders);
    return true;
}

void RopeManager::TakeUp(RopeHandle& handle) {
    if (RopeController* rope = handle.OwnerRope()) rope->RideOver(++_rideRank);
}

void RopeManager::LayOnTop(RopeController& rope) const {
    int top = 0;
    for (RopeController* r : RopeControllers()) {
        if (r != &rope) top = std::max(top, r->Layer() + 1);
    }
    rope.SetLayer(std::max(top, rope.Layer()));
}

glm::vec3 RopeManager::StepTowards(const glm::vec3& from, const glm::vec3& to) const {
    const float maxStep = engine::GameTime().fixedDeltaTime * _handleLerpMultiplier;
    const glm::vec3 d = to - from;
    const float len = glm::length(d);
    // With a maxStep of 0.2, a goal 1.0 away is approached by 0.2 and one 0.15 away is reached
    // exactly. A distance of zero also takes the first branch, so the division never sees zero.
    return len <= maxStep ? to : from + d * (maxStep / len);
}

void RopeManager::OnRopeHandleMoved(glm::vec2 viewport) {
    (void)viewport;  // the pointer's current position counts, as the frame sees it
    RopeHandle* handle = _selectedHandle.Get();
    if (!handle) return;
    RecordFinger();
    // An over-stretched rope sends the plug back at once, as the touch goes on; the steps move
    // it meanwhile (FeedFinger).
    if (!IsInPictureState() && !handle->IsSettled() && !DoCanMoveCheck()) SendBack();
}

void RopeManager::RecordFinger() {
    const double now = engine::GameTime().time;
    if (!_finger.empty() && _finger.back().time >= now) _finger.pop_back();  // one a frame
    if (_finger.size() == kFingerSamples) _finger.erase(_finger.begin());
    _finger.push_back({now, PointerScreenPosition()});
}

glm::vec2 RopeManager::FingerAt(double time) const {
    if (time <= _finger.front().time) return _finger.front().screen;
    for (std::size_t i = 1; i < _finger.size(); ++i) {
        const FingerSample& a = _finger[i - 1];
        const FingerSample& b = _finger[i];
        if (time <= b.time) {
            const float t = static_cast<float>((time - a.time) / (b.time - a.time));
            return glm::mix(a.screen, b.screen, t);
        }
    }
    return _finger.back().screen;
}

void RopeManager::FeedFinger(RopeHandle* handle) {
    if (_selectedHandle.Get() != handle) {
        handle->SetFingerFeed(nullptr);  // let go, sent back or dropped
        return;
    }
    if (_finger.empty()) return;  // pressed, not moved yet
    _fedFinger = FingerAt(engine::GameTime().fixedTime);
    if (IsInPictureState()) {
        handle->MoveToForHang(
            StepTowards(handle->GetTransform().Position(), InputPosToHandlePosForHang()));
    } else if (handle->IsSettled()) {
        // A snap from before the pick-up completed meanwhile.
    } else if (DoCanMoveCheck()) {
        handle->MoveTo(StepTowards(handle->GetTransform().Position(), InputPosToHandlePos()));
    } else {
        SendBack();
    }
    _fedFinger.reset();
}

bool RopeManager::DoCanMoveCheck() const {
    for (RopeController* rope : RopeControllers()) {
        // One rope that can't move blocks the drag for the whole board, not just for the rope in
        // hand. Hanged ropes are exempt; an unhanged one without a Rope() counts as blocked.
        if (!rope->IsHanged() && !(rope->Rope() && rope->Rope()->CanMove())) return false;
    }
    return true;
}

glm::vec2 RopeManager::PointerScreenPosition() const {
    return _fedFinger ? *_fedFinger : engine::PointerDevice::Get().Current(0).position;
}

glm::vec3 RopeManager::InputPosToHandlePos() const {
    RopeHandle* handle = _selectedHandle.Get();
    engine::Camera* camera = MainCamera();
    if (!handle || !camera) return handle ? handle->GetTransform().Position() : glm::vec3(0.0f);
    const glm::vec3 c = camera->GetTransform().Position();
    const float depth = std::abs(c.y - _handleYPositionWhenSelected);
    // The point at that view depth under the finger (on the drag plane for a camera looking down).
    const engine::Ray ray = camera->ScreenPointToRay(PointerScreenPosition());
    const float along = glm::dot(ray.direction, camera->GetTransform().Forward());
    // Dividing by the forward component turns view depth into distance along the ray: with the
    // camera at y 10 and a drag height of 2, depth is 8, and a ray with along 0.8 is followed for
    // 10 units. A ray nearly perpendicular to the view direction uses the plain depth, which
    // avoids dividing by zero.
    const glm::vec3 p = ray.origin + ray.direction * (along > 1e-6f ? depth / along : depth);
    return WithinReach(*handle, p, true);
}

float RopeManager::ReachOf(const RopeHandle& handle) {
    const RopeController* rope = handle.OwnerRope();
    return rope ? rope->Reach() : _maxRopeLength;
}

glm::vec3 RopeManager::WithinReach(const RopeHandle& handle, const glm::vec3& p,
                                   bool giveToFinger) const {
    RopeHandle* other = handle.CounterPart();
    if (!other) return p;
    const glm::vec3 k = other->GetTransform().Position();
    const float reach = glm::length(p - k);
    const float limit = ReachOf(handle);
    if (reach < limit) return p;
    // The point of the reach's sphere nearest to `p`: it depends on `p` and the other end only.
    // (Aimed from the plug instead, the answer moved with the plug, and a plug held past the
    // reach hopped between two spots from step to step, never settling.)
    const glm::vec3 u = (p - k) / reach;
    const float overdraw =
        giveToFinger ? std::min(kMaxOverdraw, (reach - limit) * kOverdrawGain) : 0.0f;
    return k + (limit + overdraw) * u;
}

bool RopeManager::CarryTo(RopeHandle* handle, RopeHandleTarget* target) {
    if (!handle || !target || HasSelectedHandle() || IsCarrying()) return false;
    _carried = handle;
    _carryTarget = target;
    _carryStart = handle->GetTransform().Position();
    handle->SetIsSettled(false);
    TakeUp(*handle);
    return true;
}

void RopeManager::OnUpdate() {
    if (IsCarrying()) StepCarry();
    LiftHeldRope();
    LightSocketsInReach();
}

void RopeManager::LightSocketsInReach() {
    RopeHandle* held = IsInPictureState() ? nullptr : _selectedHandle.Get();
    RopeHandle* other = held ? held->CounterPart() : nullptr;
    std::vector<engine::Ref<RopeHandleTarget>> lit;
    if (held && other) {
        auto* level = CurrentLevel ? CurrentLevel() : nullptr;
        auto* stage = level ? level->CurrentStage() : nullptr;
        const std::vector<RopeController*> ropes = RopeControllers();
        const glm::vec3 anchor = other->GetTransform().Position();
        const float reach = ReachOf(*held);
        for (engine::SceneObject* child :
             stage ? stage->Owner().Children() : std::vector<engine::SceneObject*>{}) {
            auto* target = child->GetComponent<RopeHandleTarget>();
            if (!target || target->IsClosed()) continue;
            // The drop's own test (DropAlong): from the socket to the other end's plug.
            const glm::vec3 at = target->GetTransform().Position();
            bool free = glm::length(at - anchor) < reach;
            for (RopeController* rope : ropes) {
                for (RopeHandle* h : {rope->Handle1(), rope->Handle2()}) {
                    if (free && h && h != held && h->IsSettled() &&
                        glm::length(h->GetTransform().Position() - target->SnapPosition()) < 0.2f)
                        free = false;
                }
            }
            if (free) lit.emplace_back(target);
        }
    }
    for (engine::Ref<RopeHandleTarget>& was : _litSockets) {
        if (RopeHandleTarget* t = was.Get()) t->ShowInReach(false);
    }
    for (engine::Ref<RopeHandleTarget>& now : lit) now.Get()->ShowInReach(true);
    _litSockets = std::move(lit);
}

void RopeManager::LiftHeldRope() {
    // While a plug is in hand its whole rope is drawn brighter, and so is the plug at the other
    // end: with every rope black, that is how a player sees which end belongs to which rope.
    RopeHandle* held = _selectedHandle.Get();
    auto lift = [](RopeHandle* handle, float amount) {
        if (!handle) return;
        if (RopeController* rope = handle->OwnerRope()) {
            if (auto* tube = rope->MeshRenderer()) tube->lift = amount;
        }
        if (RopeHandle* other = handle->CounterPart()) {
            if (auto* plug = other->MeshRenderer()) plug->lift = amount;
        }
    };
    if (held != _liftedHandle.Get()) lift(_liftedHandle.Get(), 0.0f);
    // The brighter look gives way to the warning red as the rope nears its limit: lit, the red
    // reads pink.
    RopeController* rope = held ? held->OwnerRope() : nullptr;
    lift(held, rope ? 1.0f - rope->WarningGrade() : 1.0f);
    _liftedHandle = held;
}

void RopeManager::StepCarry() {
    RopeHandle* handle = _carried.Get();
    RopeHandleTarget* target = _carryTarget.Get();
    if (!handle) {
        _carried = nullptr;
        return;
    }
    auto finish = [this, handle](bool reached) {
        _carried = nullptr;
        _carryTarget = nullptr;
        CarryEnded.Raise(handle, reached);
    };
    if (!target || target->IsClosed() || !DoCanMoveCheck()) {
        handle->SnapTo(_carryStart, nullptr);
        finish(false);
        return;
    }
    glm::vec3 above = target->SnapPosition();
    above.y = _handleYPositionWhenSelected;
    const glm::vec3 goal = WithinReach(*handle, above, false);
    const glm::vec3 at = handle->GetTransform().Position();
    if (glm::length(goal - at) < 1e-3f) {
        handle->SnapTo(target->SnapPosition(), target);
        if (RopeController* rope = handle->OwnerRope()) LayOnTop(*rope);
        finish(true);
        return;
    }
    handle->MoveTo(StepTowards(at, goal));
}

glm::vec3 RopeManager::InputPosToHandlePosForHang() const {
    RopeHandle* handle = _selectedHandle.Get();
    engine::Camera* camera = MainCamera();
    auto* physics = engine::PhysicsService::Find();
    if (!handle) return glm::vec3(0.0f);
    if (!camera || !physics) return handle->GetTransform().Position();
    const engine::Ray ray = camera->ScreenPointToRay(PointerScreenPosition());
    engine::RaycastHit hit;
    if (physics->World().Raycast(ray.origin, ray.direction, 100.0f, _hangLayer, hit))
        return hit.point;
    // A ray that misses the hang surface returns the current position, so the handle waits where
    // it is.
    return handle->GetTransform().Position();
}

void RopeManager::SendBack() {
    if (RopeHandle* handle = _selectedHandle.Get()) {
        handle->SendBackTo(_selectedHandleInitialPosition);
        TalwickFeedback::PlayFeedback::Play(TalwickFeedback::PlayFeedback::Moment::PlugSentBack);
    }
    _selectedHandle = nullptr;
}

void RopeManager::OnTouchEnd() {
    if (!_selectedHandle) return;
    engine::Camera* camera = MainCamera();
    if (!camera) {
        SendBack();
        return;
    }
    DropAlong(camera->ScreenPointToRay(PointerScreenPosition()));
}

void RopeManager::DropAlong(const engine::Ray& ray) {
    RopeHandle* handle = _selectedHandle.Get();
    auto* physics = engine::PhysicsService::Find();
    if (!handle || !physics) return;
    const engine::PhysicsWorld& world = physics->World();
    const int n =
        world.RaycastAll(ray.origin, ray.direction, std::numeric_limits<float>::infinity(),
                         engine::Layers::kDefaultRaycast, _raycastHitBuffer);
    RopeHandle* other = handle->CounterPart();
    if (IsInPictureState()) {
        RopeHandleTargetColored* plugged = other ? other->ConnectedTargetInPictureMode() : nullptr;
        for (int i = 0; i < n && plugged; ++i) {
            auto* node = dynamic_cast<RopeHandleTargetColored*>(
                TargetOf(world, _raycastHitBuffer[static_cast<std::size_t>(i)]));
            if (node && RopeColorConfig::PlugsInto(plugged->ColorKey(), node->ColorKey())) {
                handle->SnapTo(node->SnapPosition(), node);
                handle->DoOnConnectedToPictureNode(node->Color());
                _selectedHandle = nullptr;
                return;
            }
        }
        handle->SetToSwingFreely();
        SendBack();
        return;
    }
    // A drop on another rope's handle goes back, even over a socket.
    for (int i = 0; i < n; ++i) {
        RopeHandle* hitHandle = HandleOf(world, _raycastHitBuffer[static_cast<std::size_t>(i)]);
        if (hitHandle && hitHandle != handle) {
            SendBack();
            return;
        }
    }
    for (int i = 0; i < n; ++i) {
        RopeHandleTarget* target = TargetOf(world, _raycastHitBuffer[static_cast<std::size_t>(i)]);
        if (target && other && !target->IsClosed() &&
            glm::length(target->GetTransform().Position() - other->GetTransform().Position()) <
                ReachOf(*handle)) {
            handle->SnapTo(target->SnapPosition(), target);
            if (RopeController* rope = handle->OwnerRope()) LayOnTop(*rope);
            _selectedHandle = nullptr;
            HandleDropped.Raise(handle, target);
            return;
        }
    }
    SendBack();
}

TW_REGISTER_COMPONENT(TanglewireInputManager)
TW_REGISTER_COMPONENT(RopeManager)

}  // namespace Game::RopeSystem::Scripts
