// The level's stage cycle.
#include "level/TanglewireLevelBehaviour.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSettings.h"
#include "level/LevelStage.h"
#include "level/PictureView.h"
#include "ropes/RopeColours.h"
#include "ropes/RopeController.h"

namespace Game::Level::Scripts {

// Has to run before Initialize, which initialises the stages and picture stored here and starts
// the first stage.
void TanglewireLevelBehaviour::Configure(std::vector<LevelStage*> stages, PictureView* picture,
                                         engine::render::Light* light) {
    _levelStages.assign(stages.begin(), stages.end());
    _pictureView = picture;
    _light = light;
    if (picture) {
        // Ropes of all the stages go into one list, in play order, so the picture plans its nodes
        // for the whole level in a single call.
        std::vector<RopeController*> ropes;
        for (LevelStage* stage : stages) {
            if (!stage) continue;
            for (RopeController* rope : stage->Ropes()) ropes.push_back(rope);
        }
        picture->PlanNodes(ropes, Game::RopeSystem::Scripts::RopeColours::Enabled());
    }
}

void TanglewireLevelBehaviour::OnDestroy() {
    _endingSequence.Kill();
}

// The order matters: the picture's event is subscribed and every stage and the picture are
// initialised before SetNextStage starts play.
void TanglewireLevelBehaviour::Initialize() {
    TalLevelBehaviourBase::Initialize();
    Subscribe();
    for (const auto& stage : _levelStages) {
        if (stage) stage->Initialize();
    }
    if (auto* picture = _pictureView.Get()) picture->Initialize();
    SetNextStage();
}

void TanglewireLevelBehaviour::Subscribe() {
    if (auto* picture = _pictureView.Get()) {
        picture->StageCablesConnected.Subscribe(this,
                                                &TanglewireLevelBehaviour::OnStageCablesConnected);
    }
}

// Moves the index on first, so the initial -1 becomes stage 0. With three stages the fourth call
// makes it 3, which is past the end and runs the ending instead.
void TanglewireLevelBehaviour::SetNextStage() {
    _currentStageIndex += 1;
    if (_currentStageIndex < static_cast<int>(_levelStages.size())) {
        LevelStage* stage = _levelStages[static_cast<std::size_t>(_currentStageIndex)].Get();
        _currentStage = stage;
        // Both handlers are attached before the stage starts, so nothing it raises while starting
        // is missed.
        _completedToken = stage->AllRopesUntangled.Subscribe([this] { OnStageCompleted(); });
        _collectedToken =
            stage->RopeCollected.Subscribe([this](RopeController* r) { OnARopeCollected(r); });
        stage->DoOnStageStarted();
        _isInPictureState = false;
        return;
    }
    // The ending.
    auto& settings = engine::Runtime::Current().GetService<engine::render::RenderSettings>();
    // A copy of the starting colour: each step scales this, not the already dimmed setting, so the
    // fade does not compound. A channel of 0.5 ends at 0.5 * 0.02 = 0.01.
    const glm::vec4 ambient = settings.ambientLight;
    _endingSequence.Kill();
    engine::Ref<engine::render::Light> light = _light;
    _endingSequence = engine::Tween::NewSequence();
    _endingSequence
        .Append(engine::Tween::To<float>([light] { return light ? light->intensity : 0.0f; },
                                         [light](float v) {
                                             if (light) light->intensity = v;
                                         },
                                         0.0f, kEndingFadeDuration)
                    .SetEase(engine::Ease::Linear))
        .Join(engine::Tween::Value(
                  1.0f, kEndingAmbientScale, kEndingFadeDuration,
                  [&settings, ambient](float x) {
                      settings.ambientLight = {ambient.r * x, ambient.g * x, ambient.b * x, 1.0f};
                  })
                  .SetEase(engine::Ease::Linear))
        .SetLink(*this);
    if (auto* picture = _pictureView.Get()) picture->StartFinalAnimation();
}

// The picture receives the rope before the stage checks whether it can end, so the last rope is
// already there when the cables start connecting.
void TanglewireLevelBehaviour::OnARopeCollected(RopeController* ropeController) {
    if (auto* picture = _pictureView.Get()) picture->AddRope(ropeController);
    if (auto* stage = _currentStage.Get()) stage->EndStageIfAllRopesCollected();
}

void TanglewireLevelBehaviour::OnStageCompleted() {
    if (auto* stage = _currentStage.Get()) {
        // The next stage overwrites both tokens, so they are released while they still belong to
        // this one.
        stage->AllRopesUntangled.Unsubscribe(_completedToken);
        stage->RopeCollected.Unsubscribe(_collectedToken);
    }
    // CurrentStage() is null from here until the next stage starts, while the index still names
    // the finished stage.
    _currentStage = nullptr;
    if (auto* picture = _pictureView.Get()) picture->StartConnectingStageCables();
    _isInPictureState = true;
}

void TanglewireLevelBehaviour::OnStageCablesConnected() {
    SetNextStage();
}

TW_REGISTER_COMPONENT(TanglewireLevelBehaviour)

}  // namespace Game::Level::Scripts
