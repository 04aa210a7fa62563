// The game's level: its stages in play order, each followed by picture mode, and after the last
// one the ending, in which the light and the ambient light fade while the picture's final
// animation runs.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Light.h"
#include "engine/tween/Tween.h"
#include "gamecycle/TalLevelBehaviourBase.h"

namespace Game::RopeSystem::Scripts {
class RopeController;
}

namespace Game::Level::Scripts {

class LevelStage;
class PictureView;

class TanglewireLevelBehaviour : public Talwick::TalwickGameCycle::TalLevelBehaviourBase {
public:
    static constexpr float kEndingFadeDuration = 0.7f;
    static constexpr float kEndingAmbientScale = 0.02f;

    void Initialize() override;
    void OnDestroy() override;

    LevelStage* CurrentStage() const { return _currentStage.Get(); }
    int CurrentStageIndex() const { return _currentStageIndex; }
    bool IsInPictureState() const { return _isInPictureState; }
    const std::vector<engine::Ref<LevelStage>>& Stages() const { return _levelStages; }
    PictureView* Picture() const { return _pictureView.Get(); }
    engine::render::Light* MainLight() const { return _light.Get(); }

    void Configure(std::vector<LevelStage*> stages, PictureView* picture,
                   engine::render::Light* light);

private:
    void Subscribe();
    void SetNextStage();
    void OnStageCompleted();
    void OnARopeCollected(Game::RopeSystem::Scripts::RopeController* ropeController);
    void OnStageCablesConnected();

    std::vector<engine::Ref<LevelStage>> _levelStages;
    engine::Ref<PictureView> _pictureView;
    engine::Ref<engine::render::Light> _light;
    bool _isInPictureState = false;
    engine::Ref<LevelStage> _currentStage;
    engine::Sequence _endingSequence;
    int _currentStageIndex = -1;
    engine::EventToken _completedToken = 0;
    engine::EventToken _collectedToken = 0;
};

}  // namespace Game::Level::Scripts
