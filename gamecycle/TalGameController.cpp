// The level cycle controller.
#include "gamecycle/TalGameController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "framework/BootLinks.h"
#include "framework/CustomSceneManager.h"
#include "level/LevelAsset.h"
#include "ui/TalUIManager.h"
#include "ui/UiLinks.h"

namespace Talwick::TalwickGameCycle {

// Carries one level from loading to disposal and passes the level's own events on as cycle events.
// Awake hands out two links; LoadNextLevel creates a level and subscribes to it,
// InitializeAndStartLevel runs it, and its Completed event saves progress and starts the delayed
// LevelEnded. These steps share _currentLevel, so loading has to come before starting. Both links
// look the controller up through Instance() at each call and do nothing when there is none.
void TalGameController::Awake() {
    // The main menu's play button starts the selected level here.
    Talwick::TalwickUi::UiLinks::Get().startSelectedLevel = [] {
        if (auto* c = TalGameController::Instance()) c->StartSelectedLevel();
    };
    // Start-up reaches the controller through this link once the game scene's systems run.
    BootLinks::initializeAndStartLevel = [] {
        if (auto* c = TalGameController::Instance()) c->InitializeAndStartLevel();
    };
}

// The handlers subscribed in LoadLevel capture this, so they are removed here in case the level
// outlives the controller.
void TalGameController::OnDestroy() {
    if (auto* level = _currentLevel.Get()) {
        level->Initialized.Unsubscribe(_initializedToken);
        level->Completed.Unsubscribe(_completedToken);
    }
}

void TalGameController::Initialize() {
    SetIsInitialized(true);
}

void TalGameController::SetIsInitialized(bool value) {
    _isInitialized = value;
    if (value) Initialized.Raise();
}

void TalGameController::SetCurrentLevel(TalLevelBehaviourBase* level) {
    _currentLevel = level;
    CurrentLevelAssigned.Raise(level);
}

// Gives 1 when no preference getter is set or nothing is stored yet; a win at 1 then makes
// OnLevelCompleted store 2.
int TalGameController::CurrentLevelValue() const {
    return GetIntPref ? GetIntPref(_currentLevelKey, 1) : 1;
}

TalLevelBehaviourBase* TalGameController::LoadNextLevel() {
    // A generated level takes precedence; an unset hook or an empty result falls through to the
    // selected level's file.
    if (GeneratedLevelToLoad) {
        if (auto generated = GeneratedLevelToLoad()) return LoadLevel(*generated);
    }
    const std::string name = SelectedLevelName ? SelectedLevelName() : std::string("Level000");
    auto levelTemplate = GetLevelToLoad(name);
    if (!levelTemplate) return nullptr;
    return LoadLevel(*levelTemplate);
}

std::shared_ptr<const engine::ObjectTemplate> TalGameController::GetLevelToLoad(
    const std::string& name) {
    auto loaded = engine::Resources::Get().TryLoad<Game::Level::LevelAsset>("Levels/" + name);
    if (!loaded) {
        // A file that is there but malformed: its own message names the file and the field.
        engine::Log::Error(loaded.error());
    }
    // Catches both a failed load and a successful one that holds no asset, so a failed load logs
    // two messages.
    if (!loaded || !loaded.value()) {
        engine::Log::Error("Cannot load level [Levels/" + name + "] from resources");
        return nullptr;
    }
    return loaded.value()->objectTemplate;
}

TalLevelBehaviourBase* TalGameController::LoadLevel(const engine::ObjectTemplate& levelTemplate) {
    engine::SceneObject* copy = levelTemplate.Instantiate(nullptr);
    TalLevelBehaviourBase* level = copy ? copy->GetComponent<TalLevelBehaviourBase>() : nullptr;
    SetCurrentLevel(level);
    if (level) {
        // Subscribed before InitializeAndStartLevel runs, because the level's Initialize raises
        // Initialized and would otherwise go unheard here.
        _initializedToken = level->Initialized.Subscribe([this] { OnLevelInitialized(); });
        _completedToken = level->Completed.Subscribe([this](bool s) { OnLevelCompleted(s); });
    }
    return level;
}

void TalGameController::InitializeAndStartLevel() {
    TalLevelBehaviourBase* level = CurrentLevel();
    if (!level) return;
    level->Initialize();
    level->StartLevel();
    LevelStarted.Raise(level);
}

void TalGameController::OnLevelInitialized() {
    if (auto* level = CurrentLevel()) level->Initialized.Unsubscribe(_initializedToken);
    LevelInitialized.Raise(CurrentLevel());
}

void TalGameController::OnLevelCompleted(bool isSuccess) {
    // Dropping the subscription first keeps a repeated Complete of the same level from advancing
    // the stored number again or starting a second ending.
    if (auto* level = CurrentLevel()) level->Completed.Unsubscribe(_completedToken);
    if (isSuccess && SetIntPref) SetIntPref(_currentLevelKey, CurrentLevelValue() + 1);
    StartRoutine(EndGameRoutine(isSuccess));
}

void TalGameController::EndGame(bool success) {
    StartRoutine(EndGameRoutine(success));
}

engine::Routine TalGameController::EndGameRoutine(bool isCompletedWithSuccess) {
    co_await engine::WaitForSeconds{isCompletedWithSuccess ? _endGameSuccessWaitTime
                                                           : _endGameLoseWaitTime};
    // The current level is read after the wait, not when the ending began.
    LevelEnded.Raise(CurrentLevel(), isCompletedWithSuccess);
}

void TalGameController::StartSelectedLevel() {
    if (auto* ui = Talwick::TalwickUi::TalUIManager::Instance()) ui->CloseCurrentPanel();
    CustomSceneManager::LoadGameScene();
}

void TalGameController::DisposeLevel() {
    if (auto* level = CurrentLevel()) {
        // Runs before the object is destroyed, so the hook can still use the level; LevelDisposed
        // is raised even when there was none.
        level->DoBeforeDispose();
        engine::Runtime::Current().Destroy(&level->Owner());
    }
    LevelDisposed.Raise();
}

TW_REGISTER_COMPONENT(TalGameController)

}  // namespace Talwick::TalwickGameCycle
