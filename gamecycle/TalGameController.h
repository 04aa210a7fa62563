// The framework's level cycle: loads the selected level's template from "Levels/" + identifier,
// creates it in the active scene, initialises and starts it, and raises the level-cycle events.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/SingletonBehaviour.h"
#include "gamecycle/TalLevelBehaviourBase.h"

namespace engine {
class ObjectTemplate;
}

namespace Talwick::TalwickGameCycle {

class TalGameController : public Talwick::SingletonBehaviour<TalGameController> {
public:
    static constexpr const char* _currentLevelKey = "currentLevel";
    static constexpr float _endGameSuccessWaitTime = 1.0f;
    static constexpr float _endGameLoseWaitTime = 1.0f;

    // The identifier of the level to load: the player record's selected level (set by the player
    // data system; "Level000" until then).
    static inline std::function<std::string()> SelectedLevelName;
    // The integer preferences behind "currentLevel" (the preference store's facade).
    static inline std::function<int(const std::string&, int)> GetIntPref;
    static inline std::function<void(const std::string&, int)> SetIntPref;
    // A level made while the game runs (the endless levels) instead of the selected level's file;
    // none when the selected level is to be played.
    static inline std::function<std::shared_ptr<const engine::ObjectTemplate>()>
        GeneratedLevelToLoad;

    void Awake() override;
    void OnDestroy() override;

    void Initialize();
    TalLevelBehaviourBase* LoadNextLevel();
    void InitializeAndStartLevel();
    void StartSelectedLevel();
    void DisposeLevel();

    TalLevelBehaviourBase* CurrentLevel() const { return _currentLevel.Get(); }
    bool IsInitialized() const { return _isInitialized; }
    void SetIsInitialized(bool value);
    int CurrentLevelValue() const;
    void EndGame(bool success);

    engine::Event<TalLevelBehaviourBase*> CurrentLevelAssigned;
    engine::Event<> Initialized;
    engine::Event<TalLevelBehaviourBase*> LevelInitialized;
    engine::Event<TalLevelBehaviourBase*> LevelStarted;
    engine::Event<TalLevelBehaviourBase*, bool> LevelEnded;
    engine::Event<> LevelDisposed;

private:
    std::shared_ptr<const engine::ObjectTemplate> GetLevelToLoad(const std::string& name);
    TalLevelBehaviourBase* LoadLevel(const engine::ObjectTemplate& levelTemplate);
    void SetCurrentLevel(TalLevelBehaviourBase* level);
    void OnLevelInitialized();
    void OnLevelCompleted(bool isSuccess);
    engine::Routine EndGameRoutine(bool isCompletedWithSuccess);

    engine::Ref<TalLevelBehaviourBase> _currentLevel;
    bool _isInitialized = false;
    engine::EventToken _initializedToken = 0;
    engine::EventToken _completedToken = 0;
};

}  // namespace Talwick::TalwickGameCycle
