// Picture mode.
#include "level/PictureView.h"

#include <algorithm>
#include <cmath>

#include "camera/TalCameraManager.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "feedback/PlayFeedback.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"
#include "ropes/RopeHandleTargetColored.h"
#include "ui/TalUIManager.h"
#include "ui/screens/GameUiLayout.h"

namespace Game::Level::Scripts {

using Game::RopeSystem::Scripts::RopeColorConfig;

// Puts the given nodes in place of any set earlier. A node's position in nodes1 is the index that
// PlanNodes and _handle1TargetIndex refer to, so its order matters. This has to come before
// Initialize, which works on the camera and nodes stored here.
void PictureView::Configure(engine::SceneObject* camera,
                            std::vector<RopeHandleTargetColored*> nodes1,
                            std::vector<RopeHandleTargetColored*> nodes2) {
    _camera = camera;
    _handle1Targets.assign(nodes1.begin(), nodes1.end());
    _handle2Targets.assign(nodes2.begin(), nodes2.end());
}

// Nothing is filtered out: a node that is gone gives a null entry, so entry i is still node i and
// callers have to check for null.
std::vector<RopeHandleTargetColored*> PictureView::Handle1Targets() const {
    std::vector<RopeHandleTargetColored*> out;
    for (const auto& n : _handle1Targets) out.push_back(n.Get());
    return out;
}

std::vector<RopeHandleTargetColored*> PictureView::Handle2Targets() const {
    std::vector<RopeHandleTargetColored*> out;
    for (const auto& n : _handle2Targets) out.push_back(n.Get());
    return out;
}

// The routine and the zoom tween both work on this object between frames, so both must end with
// it.
void PictureView::OnDestroy() {
    if (_pictureViewRoutine) StopRoutine(_pictureViewRoutine);
    _pictureViewRoutine = 0;
    _cameraZoomTween.Kill();
}

// The picture camera stays off until StartConnectingStageCables. Its offset is read here as the
// starting point of the final zoom; without a virtual camera _followOffset keeps its zero.
void PictureView::Initialize() {
    if (auto* cam = _camera.Get()) {
        cam->SetActive(false);
        _cameraTransposer = cam->GetComponent<engine::VirtualCamera>();
        if (auto* vcam = _cameraTransposer.Get()) _followOffset = vcam->followOffset;
    }
    for (const auto& n : _handle1Targets) {
        if (n) n->Initialize();
    }
    for (const auto& n : _handle2Targets) {
        if (n) n->Initialize();
    }
}

// Keeps the member and the virtual camera in step; the zoom tween moves the camera through here,
// so FollowOffset() is right in the middle of the zoom too.
void PictureView::SetFollowOffset(const glm::vec3& offset) {
    _followOffset = offset;
    if (auto* vcam = _cameraTransposer.Get()) vcam->followOffset = offset;
}

// Ropes A, B, C become (A, 0), (B, 1), (C, 2). The pairs are stored even without `follow`, but
// NodeFor and PlannedColorOf then ignore them.
void PictureView::PlanNodes(const std::vector<RopeController*>& ropesInOrder, bool follow) {
    _plannedNodes.clear();
    for (std::size_t i = 0; i < ropesInOrder.size(); ++i)
        _plannedNodes.emplace_back(ropesInOrder[i], static_cast<int>(i));
    _followPlan = follow;
}

// Starts from the next node in order of arrival and lets a followed plan override it. If C is
// planned for node 2 and is collected first, the counter says 0 but C still gets node 2. A rope
// the plan does not know keeps the counter's node.
RopeHandleTargetColored* PictureView::NodeFor(const RopeController* rope) const {
    int index = _handle1TargetIndex;
    if (_followPlan) {
        for (const auto& [planned, node] : _plannedNodes) {
            if (planned == rope) index = node;
        }
    }
    return index < static_cast<int>(_handle1Targets.size())
               ? _handle1Targets[static_cast<std::size_t>(index)].Get()
               : nullptr;  // content rule broken
}

std::optional<glm::vec4> PictureView::PlannedColorOf(const RopeController* rope) const {
    if (!_followPlan) return std::nullopt;
    for (const auto& [planned, node] : _plannedNodes) {
        // PlanNodes does not compare the number of ropes with the number of nodes, so a planned
        // index can lie past the last node; such a rope has no colour to show.
        if (planned != rope || node >= static_cast<int>(_handle1Targets.size())) continue;
        if (const RopeHandleTargetColored* n =
                _handle1Targets[static_cast<std::size_t>(node)].Get())
            return n->Color();
    }
    return std::nullopt;
}

void PictureView::AddRope(RopeController* rope) {
    RopeHandleTargetColored* node = NodeFor(rope);
    // The cable appears where it hangs, already in its node's colour.
    if (node) rope->HangFrom(node->GetTransform().Position(), node->Color());
    rope->RestoreForHanging();
    // The two lists live differently: _looseRopes shrinks as the player plugs the cables, while
    // _allCollectedRopes keeps the ropes of all stages for the flicker and the lighting at the
    // end.
    _looseRopes.push_back(rope);
    _allCollectedRopes.push_back(rope);
    rope->OnConnectedToPictureView.Subscribe(this, &PictureView::OnARopeConnected);
    if (_handle1TargetIndex >= static_cast<int>(_handle1Targets.size())) return;
    if (node) {
        rope->Handle1()->SnapTo(node->GetTransform().Position(), node);
        rope->Handle1()->ChangeBaseColorTo(node->Color());
        rope->Handle2()->ChangeBaseColorTo(node->Color());
    }
    // Counts up under a followed plan as well, where it only serves ropes missing from the plan.
    ++_handle1TargetIndex;
    // Only the second end is listened to, since it is the one left hanging for the player; the
    // first was plugged just above.
    rope->Handle2()->GrabbedForPictureView.Subscribe(this, &PictureView::AHandleGrabbed);
    rope->Handle2()->SetFreeForPictureView.Subscribe(this, &PictureView::AHandleSetFree);
}

void PictureView::StartConnectingStageCables() {
    if (auto* cam = _camera.Get()) cam->SetActive(true);
}

// The cable's colour is found through its other end, the one AddRope plugged into a first-set
// node. If that end is on no node, nothing glows.
void PictureView::AHandleGrabbed(RopeHandle* handle) {
    RopeHandleTargetColored* plugged =
        handle->CounterPart() ? handle->CounterPart()->ConnectedTargetInPictureMode() : nullptr;
    if (!plugged) return;
    // The key, not the colour: a Purple2 node does not glow for a cable from a Purple node.
    for (const auto& n : _handle2Targets) {
        if (n && n->ColorKey() == plugged->ColorKey()) n->OnCorrespondingHandleSelected();
    }
}

// Here the handle's base colour is enough, because AddRope gave it the colour of the rope's node;
// the other end need not be looked up.
void PictureView::AHandleSetFree(RopeHandle* handle) {
    for (const auto& n : _handle2Targets) {
        if (n && RopeColorConfig::SameColor(n->Color(), handle->BaseColor()))
            n->OnCorrespondingHandleDeselected();
    }
}

// Unsubscribes first, so a rope counts once for each time it was added. With three loose ropes the
// first two calls only shorten the list and the third ends the stage.
void PictureView::OnARopeConnected(RopeController* connectedRope) {
    connectedRope->OnConnectedToPictureView.Unsubscribe(this, &PictureView::OnARopeConnected);
    std::erase(_looseRopes, connectedRope);
    if (_looseRopes.empty()) OnAllStageCablesConnected();
}

void PictureView::OnAllStageCablesConnected() {
    // Switched off before the event, so that a listener which starts the final animation can have
    // the camera switched on again without this line undoing it.
    if (auto* cam = _camera.Get()) cam->SetActive(false);
    StageCablesConnected.Raise();
}

// The result is an offset from this object's own position, like followOffset. Without a camera or
// any live node it is the plain pull-back: a base z of -10 gives -15.
glm::vec3 PictureView::LitFollowOffset(const glm::vec3& base) const {
    glm::vec3 pulled = base + glm::vec3(0.0f, 0.0f, -kZoomBack);
    const engine::SceneObject* camera = _camera.Get();
    const auto* vcam = _cameraTransposer.Get();
    if (!camera || !vcam) return pulled;
    // The figure: the box of its nodes, in the plane they stand in.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const auto* targets : {&_handle1Targets, &_handle2Targets}) {
        for (const auto& n : *targets) {
            if (const auto* node = n.Get()) {
                lo = glm::min(lo, node->GetTransform().Position());
                hi = glm::max(hi, node->GetTransform().Position());
            }
        }
    }
    // The box starts inside out, and stays so only when no node was found.
    if (lo.x > hi.x) return pulled;
    const auto& screen = engine::Runtime::Current().screen;
    // At least one pixel each way, so a screen without a size cannot cause a division by zero.
    const glm::ivec2 px(std::max(screen.width, 1), std::max(screen.height, 1));
    const float aspect = static_cast<float>(px.x) / static_cast<float>(px.y);
    const auto band = Game::UISystem::Scripts::GameUiLayout::LitFigureBand(px);
    // The camera looks along +z (the picture camera's rotation is the level's and straight at
    // the wall): at distance d it sees 2 d tan(fov / 2) high. Far enough back that the figure
    // fits its band and the width, never nearer than the plain pull-back.
    const float tanHalf = std::tan(glm::radians(vcam->fieldOfView) * 0.5f);
    const glm::vec3 root = Owner().GetTransform().Position();
    const float figureZ = 0.5f * (lo.z + hi.z);
    float distance = figureZ - (root.z + pulled.z);
    // Solves the formula above for d, with the band as a fraction of the screen. With a 60 degree
    // view, a figure 6.4 high in a band of half the height needs 6.4 / (2 * 0.577 * 0.5), about
    // 11.1 units.
    distance = std::max(distance, (hi.y - lo.y) / (2.0f * tanHalf * (band.hi.y - band.lo.y)));
    distance =
        std::max(distance, (hi.x - lo.x) / (2.0f * tanHalf * aspect * (band.hi.x - band.lo.x)));
    // Then shifted so that the figure's middle stands in the band's middle.
    const float halfHeight = distance * tanHalf;
    const glm::vec2 middle = 0.5f * (band.lo + band.hi);
    // The eye moves opposite to the way the figure should shift. With the band's middle at 0.6 and
    // a half height of 10, it goes 0.1 * 2 * 10 = 2 units below the figure's middle.
    const glm::vec3 eye(0.5f * (lo.x + hi.x) - (middle.x - 0.5f) * 2.0f * halfHeight * aspect,
                        0.5f * (lo.y + hi.y) - (middle.y - 0.5f) * 2.0f * halfHeight,
                        figureZ - distance);
    return eye - root;
}

void PictureView::StartFinalAnimation() {
    if (_pictureViewRoutine) StopRoutine(_pictureViewRoutine);
    _pictureViewRoutine = StartRoutine(PictureViewRoutine());
}

// The zoom runs alongside the waits. Flickering starts at 1.5 s and takes ten steps of 0.1 s, the
// cables light up at about 2.5 s, and the victory is asked for 1.6 s later.
engine::Routine PictureView::PictureViewRoutine() {
    // Copied before the zoom starts, because each tween step overwrites _followOffset and the
    // blend needs a fixed start.
    const glm::vec3 base = _followOffset;
    // The last stage's cables switched the picture camera off; the ending is played to it, or
    // the player would watch the dark board while the picture lights up.
    if (auto* cam = _camera.Get()) cam->SetActive(true);
    // Post-processing on for the final animation: the lit cables bloom.
    if (auto* cameras = TalwickCamera::TalCameraManager::Instance())
        cameras->TogglePostProcess(true);
    _cameraZoomTween.Kill();
    _cameraZoomTween = engine::Tween::Value(0.0f, 1.0f, kZoomDuration,
                                            [this, base, lit = LitFollowOffset(base)](float x) {
                                                SetFollowOffset(glm::mix(base, lit, x));
                                            })
                           .SetEase(engine::Ease::InOutSine)
                           .SetLink(*this);
    co_await engine::WaitForSeconds{kFlickerStart};
    for (int i = 0; i < kFlickerCount; ++i) {
        if (!_allCollectedRopes.empty()) {
            const int pick = engine::Runtime::Current().random.Range(
                0, static_cast<int>(_allCollectedRopes.size()));
            RopeController* r = _allCollectedRopes[static_cast<std::size_t>(pick)];
            // The list holds plain pointers across many frames, so each rope is checked before it
            // is used.
            if (engine::IsLive(r)) r->Flicker();
        }
        ++_flickers;
        co_await engine::WaitForSeconds{kFlickerInterval};
    }
    co_await engine::NextFrame{};
    for (RopeController* r : _allCollectedRopes) {
        if (engine::IsLive(r)) r->Enlighten();
    }
    TalwickFeedback::PlayFeedback::Play(TalwickFeedback::PlayFeedback::Moment::PictureLit);
    // Set before the event, so a listener that asks WasLit() already gets true.
    _lit = true;
    PictureLit.Raise();
    co_await engine::WaitForSeconds{kLitHold};
    CompleteLevel();
    _pictureViewRoutine = 0;
}

// The popup is requested and the flag set before the event goes out. A missing UI manager skips
// only the popup; the event is still raised.
void PictureView::CompleteLevel() {
    TalwickFeedback::PlayFeedback::Play(TalwickFeedback::PlayFeedback::Moment::LevelWon);
    if (auto* ui = Talwick::TalwickUi::TalUIManager::Instance())
        ui->OpenPopupWithName("VictoryPopup");
    _victoryRequested = true;
    VictoryRequested.Raise();
}

TW_REGISTER_COMPONENT(PictureView)

}  // namespace Game::Level::Scripts
