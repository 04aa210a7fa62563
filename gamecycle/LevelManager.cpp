// The level manager, and the links through which the level's classes reach the player record.
#include "gamecycle/LevelManager.h"

#include <algorithm>
#include <stdexcept>

#include "camera/TalCameraManager.h"
#include "data/GameConfiguration.h"
#include "data/PlayerDataController.h"
#include "data/TalPlayerDataManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "framework/CustomSceneManager.h"
#include "gamecycle/TalGameController.h"
#include "level/EndlessLevels.h"
#include "level/LevelBuilder.h"
#include "level/PictureView.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/RopeController.h"
#include "ropes/RopeManager.h"
#include "services/ParlaneSdkHelper.h"
#include "ui/TalUIManager.h"
#include "ui/UiLinks.h"
#include "utils/CollectionExtensions.h"

namespace Game::LevelSystem {
namespace {

using Talwick::TalwickData::LevelId;
using Talwick::TalwickData::PlayerDataController;
using Talwick::TalwickGameCycle::TalGameController;

const bool kLinked = [] {
    TalGameController::SelectedLevelName = []() -> std::string {
        auto* data = PlayerDataController::Instance();
        if (!data || !data->GetSelectedLevelToPlay()) return "Level000";
        return data->GetSelectedLevelToPlay()->Value();
    };
    TalGameController::GetIntPref = [](const std::string& key, int fallback) {
        return Talwick::TalwickData::TalPlayerDataManager::GetIntPlayerPref(key, fallback);
    };
    TalGameController::SetIntPref = [](const std::string& key, int value) {
        Talwick::TalwickData::TalPlayerDataManager::SetIntPlayerPref(key, value);
    };
    // An endless level asked for from the main menu is made here, from its number.
    TalGameController::GeneratedLevelToLoad =
        []() -> std::shared_ptr<const engine::ObjectTemplate> {
        const int number = Game::Level::CurrentEndlessNumber();
        if (number <= 0) return nullptr;
        auto level = Game::Level::MakeEndlessLevel(number);
        if (!level) {
            engine::Log::Error(level.error());
            Game::Level::SetCurrentEndlessNumber(0);
            return nullptr;
        }
        const Game::Level::LevelData data = level.value();
        return engine::ObjectTemplate::FromBuilder(
            data.name, [data](engine::SceneObject& root) { Game::Level::BuildLevel(root, data); });
    };
    Game::RopeSystem::Scripts::RopeController::RecordCollectedRope = [](const std::string& id) {
        if (auto* data = PlayerDataController::Instance())
            data->AddCollectedRope(Talwick::TalwickData::RopeId(id));
    };
    Game::RopeSystem::Scripts::RopeManager::CurrentLevel =
        []() -> Game::Level::Scripts::TanglewireLevelBehaviour* {
        auto* manager = LevelManager::Instance();
        return manager ? manager->GameSpecificLevel() : nullptr;
    };
    return true;
}();

}  // namespace

void LevelManager::OnInitialize() {
    (void)kLinked;
    TalGameController* controller = TalGameController::Instance();
    if (!controller)
        throw std::runtime_error("LevelManager: no TalGameController in the loaded scenes");
    _level = controller->LoadNextLevel();
    // No level, no game: the system manager reports this initialisation as failed.
    if (!_level) throw std::runtime_error("LevelManager: the selected level could not be created");
    _gameSpecificLevel =
        dynamic_cast<Game::Level::Scripts::TanglewireLevelBehaviour*>(_level.Get());
    TalwickServices::ParlaneSdkHelper::SendMissionStartEvent();
    if (auto* cameras = TalwickCamera::TalCameraManager::Instance())
        cameras->TogglePostProcess(false);
    // The win is kept the moment the picture lights up, not at the popup's button: a player who
    // leaves at the card has still won the level.
    if (auto* level = _gameSpecificLevel.Get(); level && level->Picture())
        level->Picture()->PictureLit.Subscribe([this] { RecordVictory(); }, this);
    // The victory popup's next-level button ends the level here.
    Talwick::TalwickUi::UiLinks::Get().endLevelWithSuccess = [] {
        if (auto* manager = LevelManager::Instance()) manager->EndLevelWithSuccess();
    };
}

void LevelManager::OnShutdown() {
    if (auto* level = _gameSpecificLevel.Get(); level && level->Picture())
        level->Picture()->PictureLit.UnsubscribeOwner(this);
}

void LevelManager::RecordVictory() {
    if (_victoryRecorded) return;
    _victoryRecorded = true;
    // The mission is reported while the won level is still the selected one (its number).
    TalwickServices::ParlaneSdkHelper::SendMissionSuccessfulEvent();
    if (const int endless = Game::Level::CurrentEndlessNumber(); endless > 0) {
        // Endless progress has a key of its own: the player record stays as the campaign left it.
        using Talwick::TalwickData::TalPlayerDataManager;
        const int next = TalPlayerDataManager::GetIntPlayerPref(Game::Level::kEndlessLevelKey, 1);
        TalPlayerDataManager::SetIntPlayerPref(Game::Level::kEndlessLevelKey,
                                               std::max(next, endless + 1));
        return;
    }
    if (PlayerDataController* data = PlayerDataController::Instance())
        data->SetLevelProgress(data->GetSelectedLevelToPlay().value_or(LevelId::Level000));
}

void LevelManager::EndLevelWithSuccess() {
    RecordVictory();
    if (Game::Level::CurrentEndlessNumber() > 0) {
        Game::Level::SetCurrentEndlessNumber(0);
        Talwick::CustomSceneManager::LoadMainMenuScene();
        if (auto* ui = Talwick::TalwickUi::TalUIManager::Instance())
            ui->OpenPanelWithName("MainMenuPanel");
        return;
    }
    PlayerDataController* data = PlayerDataController::Instance();
    auto* config = Talwick::TalwickData::GameConfiguration::Instance();
    if (!data || !config || !config->LevelConfiguration()) return;
    const LevelId level = data->GetSelectedLevelToPlay().value_or(LevelId::Level000);
    std::optional<LevelId> next;
    if (!config->LevelConfiguration()->TryGetNextLevel(level, next)) {
        // The draw of CollectionExtensions.GetRandomElement: any level, the one just played too.
        const auto& all = config->LevelConfiguration()->AllLevels();
        if (!all.empty()) {
            next = all[static_cast<std::size_t>(
                           Talwick::TalwickUtils::CollectionExtensions::GetRandomIndex(all))]
                       .LevelName();
        }
    }
    data->SetSelectedLevelToPlay(next);
    Talwick::CustomSceneManager::LoadMainMenuScene();
    if (auto* ui = Talwick::TalwickUi::TalUIManager::Instance())
        ui->OpenPanelWithName("MainMenuPanel");
}

TW_REGISTER_COMPONENT(LevelManager)

}  // namespace Game::LevelSystem
