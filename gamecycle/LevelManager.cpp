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
#include "level/OwnLevelPlay.h"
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
    // An endless level or the daily puzzle asked for from the main menu is made here, from its
    // number or its day.
    // An own level (a share code's, My levels', the editor's) is built from its data the same
    // way.
    TalGameController::GeneratedLevelToLoad =
        []() -> std::shared_ptr<const engine::ObjectTemplate> {
        if (auto own = Game::Level::CurrentOwnLevel()) {
            return engine::ObjectTemplate::FromBuilder(own->name, [own](engine::SceneObject& root) {
                Game::Level::BuildLevel(root, *own);
            });
        }
        if (Game::Level::CurrentEndlessNumber() <= 0 && Game::Level::CurrentDailyDay() < 0)
            return nullptr;
        std::string error;
        auto level = Game::Level::MakeRequestedLevel(&error);
        if (!level) {
            engine::Log::Error(error);
            Game::Level::ClearGeneratedRequest();
            return nullptr;
        }
        return engine::ObjectTemplate::FromBuilder(level->name, [level](engine::SceneObject& root) {
            Game::Level::BuildLevel(root, *level);
        });
    };
    // The record lists the campaign's ropes; a made level's ropes are not the player's to keep.
    Game::RopeSystem::Scripts::RopeController::RecordCollectedRope = [](const std::string& id) {
        if (Game::Level::CurrentGenerated() || Game::Level::CurrentOwnLevel()) return;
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
    // The mission reports speak of the campaign's levels; an own level is none of them.
    if (!Game::Level::CurrentOwnLevel()) TalwickServices::ParlaneSdkHelper::SendMissionStartEvent();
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
    // An own level's win is the player's alone: no mission, no progress, no key of the game's.
    if (Game::Level::CurrentOwnLevel()) {
        Game::Level::MarkOwnLevelWon();
        return;
    }
    // The mission is reported while the won level is still the selected one (its number).
    TalwickServices::ParlaneSdkHelper::SendMissionSuccessfulEvent();
    using Talwick::TalwickData::TalPlayerDataManager;
    const int endless = Game::Level::CurrentEndlessNumber();
    const int daily = Game::Level::CurrentDailyDay();
    // Made levels keep their progress under keys of their own: the player record stays as the
    // campaign left it.
    if (endless > 0) {
        const int next = TalPlayerDataManager::GetIntPlayerPref(Game::Level::kEndlessLevelKey, 1);
        TalPlayerDataManager::SetIntPlayerPref(Game::Level::kEndlessLevelKey,
                                               std::max(next, endless + 1));
        return;
    }
    if (daily >= 0) {
        Game::Level::DailyStreak streak{
            TalPlayerDataManager::GetIntPlayerPref(Game::Level::kDailyLastWonKey, -1),
            TalPlayerDataManager::GetIntPlayerPref(Game::Level::kDailyStreakKey, 0)};
        streak = streak.Won(daily);
        TalPlayerDataManager::SetIntPlayerPref(Game::Level::kDailyLastWonKey, streak.lastWonDay);
        TalPlayerDataManager::SetIntPlayerPref(Game::Level::kDailyStreakKey, streak.streak);
        return;
    }
    if (PlayerDataController* data = PlayerDataController::Instance())
        data->SetLevelProgress(data->GetSelectedLevelToPlay().value_or(LevelId::Level000));
}

void LevelManager::EndLevelWithSuccess() {
    RecordVictory();
    if (const auto* own = Game::Level::CurrentOwnRequest()) {
        const std::string back = own->returnPanel.empty() ? "MainMenuPanel" : own->returnPanel;
        Game::Level::ClearOwnLevelRequest();
        Talwick::CustomSceneManager::LoadMainMenuScene();
        if (auto* ui = Talwick::TalwickUi::TalUIManager::Instance()) ui->OpenPanelWithName(back);
        return;
    }
    if (Game::Level::CurrentEndlessNumber() > 0 || Game::Level::CurrentDailyDay() >= 0) {
        Game::Level::ClearGeneratedRequest();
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
