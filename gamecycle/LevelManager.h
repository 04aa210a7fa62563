// The game scene's level system: asks the game controller for the selected level when the scene
// starts, records a won level the moment its picture lights up (progress, mission report, save),
// and at the victory popup's button selects the next level and goes back to the main menu.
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

    // Records the win once: the level's progress (or the endless level's number) and the mission
    // report. Called when the picture lights up, so that leaving at the card keeps the win.
    void RecordVictory();
    bool VictoryRecorded() const { return _victoryRecorded; }
    // The victory popup's button: records the win if that has not happened yet, selects the next
    // level and goes back to the main menu.
    void EndLevelWithSuccess();

protected:
    void OnInitialize() override;
    void OnShutdown() override;

private:
    bool _victoryRecorded = false;
    engine::Ref<Talwick::TalwickGameCycle::TalLevelBehaviourBase> _level;
    engine::Ref<Game::Level::Scripts::TanglewireLevelBehaviour> _gameSpecificLevel;
};

}  // namespace Game::LevelSystem
