// The picture mode of a level: coloured nodes on a wall and a camera that frames them. Every
// collected rope arrives here at once, its first end plugged into the next free node of the first
// set and its second end hanging; after the stage the player plugs each hanging end into a node
// of its colour. After the last stage: the camera pulls back, the cables flicker, light up, hold
// the screen a moment, and the victory popup is asked for.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"

namespace engine {
class VirtualCamera;
}

namespace Game::RopeSystem::Scripts {
class RopeController;
class RopeHandle;
class RopeHandleTargetColored;
}  // namespace Game::RopeSystem::Scripts

namespace Game::Level::Scripts {

using Game::RopeSystem::Scripts::RopeController;
using Game::RopeSystem::Scripts::RopeHandle;
using Game::RopeSystem::Scripts::RopeHandleTargetColored;

class PictureView : public engine::Component {
public:
    static constexpr float kZoomDuration = 0.7f;
    static constexpr float kZoomBack = 5.0f;
    static constexpr float kFlickerStart = 1.5f;
    static constexpr int kFlickerCount = 10;
    static constexpr float kFlickerInterval = 0.1f;
    // The lit figure holds the screen alone this long before the victory card is asked for:
    // the player's reward is the picture, and its sound and the victory's must not merge.
    static constexpr float kLitHold = 1.6f;

    void OnDestroy() override;

    void Initialize();
    void AddRope(RopeController* ropeController);
    // Fixes, before play, which first-end node each of the level's ropes (every stage's, in
    // order) will be plugged into: the n-th rope the n-th node. With `follow`, a collected rope
    // goes to its own node whatever the order of collection, so that its colour can be shown on
    // the board beforehand (the Rope colours setting); without it ropes take the nodes in the
    // order they are collected.
    void PlanNodes(const std::vector<RopeController*>& ropesInOrder, bool follow);
    // The colour the rope's cable will take, when the plan is followed and has a node for it.
    std::optional<glm::vec4> PlannedColorOf(const RopeController* rope) const;
    void StartConnectingStageCables();
    void StartFinalAnimation();

    engine::Event<> StageCablesConnected;
    // Raised when every cable lights up: the level is won from here on (the card comes later).
    engine::Event<> PictureLit;
    // Raised when the picture asks for the victory popup (after the popup request).
    engine::Event<> VictoryRequested;

    // The designer's picture, for builders that make it in code.
    void Configure(engine::SceneObject* camera, std::vector<RopeHandleTargetColored*> nodes1,
                   std::vector<RopeHandleTargetColored*> nodes2);

    const std::vector<RopeController*>& LooseRopes() const { return _looseRopes; }
    const std::vector<RopeController*>& AllCollectedRopes() const { return _allCollectedRopes; }
    std::vector<RopeHandleTargetColored*> Handle1Targets() const;
    std::vector<RopeHandleTargetColored*> Handle2Targets() const;
    engine::SceneObject* Camera() const { return _camera.Get(); }
    // The camera's follow offset: where the picture camera stands relative to its target.
    glm::vec3 FollowOffset() const { return _followOffset; }
    bool IsFinalAnimationRunning() const { return _pictureViewRoutine != 0; }
    int FlickerCount() const { return _flickers; }
    bool VictoryWasRequested() const { return _victoryRequested; }
    bool WasLit() const { return _lit; }

private:
    void AHandleGrabbed(RopeHandle* handle);
    void AHandleSetFree(RopeHandle* handle);
    void OnARopeConnected(RopeController* connectedRope);
    void OnAllStageCablesConnected();
    void CompleteLevel();
    void SetFollowOffset(const glm::vec3& offset);
    // Where the final animation takes the camera: pulled back from `base`, and further back and
    // lower where the lit figure would not fit the screen above the victory card.
    glm::vec3 LitFollowOffset(const glm::vec3& base) const;
    engine::Routine PictureViewRoutine();

    engine::Ref<engine::SceneObject> _camera;
    std::vector<engine::Ref<RopeHandleTargetColored>> _handle1Targets;
    std::vector<engine::Ref<RopeHandleTargetColored>> _handle2Targets;
    std::vector<RopeController*> _looseRopes;
    std::vector<RopeController*> _allCollectedRopes;
    engine::RoutineId _pictureViewRoutine = 0;
    int _handle1TargetIndex = 0;
    RopeHandleTargetColored* NodeFor(const RopeController* rope) const;
    std::vector<std::pair<const RopeController*, int>> _plannedNodes;
    bool _followPlan = false;
    engine::Tween _cameraZoomTween;
    glm::vec3 _followOffset{0.0f};
    engine::Ref<engine::VirtualCamera> _cameraTransposer;
    int _flickers = 0;
    bool _victoryRequested = false;
    bool _lit = false;
};

}  // namespace Game::Level::Scripts
