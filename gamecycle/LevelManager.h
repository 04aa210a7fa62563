// The game scene's level system: asks the game controller for the selected level when the scene
// starts, and ends a won level (record, next selection, save, back to the main menu).
#pragma once

#include "engine/core/Ref.h"
#include "framework/GameSystemBase.h"
#include "gamecycle/TalLevelBehaviourBase.h"

namespace Game::Level::Scripts {
class TanglewireLevelBehaviour;
}

namespace Game::LevelSystem {

class LevelManager : public Talwick::GameSystemBase<LevelManager> {
public:
    Game::Level::Scripts::TanglewireLevelBehaviour* GameSpecificLevel() const {
        return _gameSpecificLevel.Get();
    }
    Talwick::TalwickGameCycle::TalLevelBehaviourBase* Level() const { return _level.Get(); }

    void EndLevelWithSuccess();

protected:
    void OnInitialize() override;
    void OnShutdown() override {}

private:
    engine::Ref<Talwick::TalwickGameCycle::TalLevelBehaviourBase> _level;
    engine::Ref<Game::Level::Scripts::TanglewireLevelBehaviour> _gameSpecificLevel;
};

}  // namespace Game::LevelSystem
