// The player record: start-up, saving and the operations on it.
#include "data/PlayerDataController.h"

#include <algorithm>
#include <stdexcept>

#include "data/GameConfiguration.h"
#include "data/JsonConvertSettingsInitializer.h"
#include "data/TalPlayerDataManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Resources.h"
#include "framework/BootLinks.h"
#include "framework/TalLogger.h"

namespace Talwick::TalwickData {
namespace {
const bool kLoader = [] {
    engine::Resources::RegisterLoader<PlayerData>(&PlayerDataController::RecordFromText);
    return true;
}();

std::shared_ptr<PlayerData> Copy(const PlayerData& record) {
    // Through the saved form: the copy is exactly what a save and a restart would give.
    return engine::json::DeserializeShared<PlayerData>(engine::json::SerializeObject(record));
}
}  // namespace

std::shared_ptr<PlayerData> PlayerDataController::EmptyRecord() {
    auto record = std::make_shared<PlayerData>();
    record->Backpack = std::make_shared<PlayerInventory>();
    return record;
}

engine::Result<std::shared_ptr<PlayerData>> PlayerDataController::RecordFromText(
    const std::string& file, const std::string& text) {
    using Result = engine::Result<std::shared_ptr<PlayerData>>;
    (void)kLoader;
    JsonConvertSettingsInitializer::EnsureDefaultSettings();
    try {
        auto record = engine::json::DeserializeShared<PlayerData>(text);
        if (!record) return Result::Fail(file + ": expected a player record, found no value");
        return Result::Ok(std::move(record));
    } catch (const engine::json::JsonError& e) {
        return Result::Fail(file + ": " + e.what());
    }
}

void PlayerDataController::LoadFields(const engine::Fields& fields) {
    if (!fields.Has("_newPlayerDataTemplate")) return;
    const auto& value = fields.Json().at("_newPlayerDataTemplate");
    if (value.is_string()) {
        fields.Get("_newPlayerDataTemplate", templatePath_);
        return;
    }
    auto record = RecordFromText(fields.Where("_newPlayerDataTemplate"), value.dump());
    if (!record) throw engine::FieldError(record.error());
    _newPlayerDataTemplate = record.take();
}

std::shared_ptr<PlayerData> PlayerDataController::NewPlayerRecord() {
    if (!_newPlayerDataTemplate && !templatePath_.empty()) {
        _newPlayerDataTemplate = engine::Resources::Get().Load<PlayerData>(templatePath_);
    }
    if (!_newPlayerDataTemplate) {
        TalwickLogger::TalLogger::LogError("PlayerDataController: no new-player record (\"" +
                                           templatePath_ +
                                           "\"); starting from an empty record at the first level");
        auto record = EmptyRecord();
        record->SelectedLevelToPlay = LevelId::Level000;
        return record;
    }
    // A copy, so that the template stays as the designer made it for the rest of the run.
    return Copy(*_newPlayerDataTemplate);
}

void PlayerDataController::KeepUnreadable(const std::string& text) {
    auto& store = TalPlayerDataManager::Store();
    if (store.HasKey(kUnreadableKey)) {
        const std::string earlier = store.GetString(kUnreadableKey);
        if (earlier == text) return;
        // An earlier unreadable record is kept too, under the first free numbered key.
        for (int n = 1;; ++n) {
            const std::string key = std::string(kUnreadableKey) + "." + std::to_string(n);
            if (!store.HasKey(key)) {
                store.SetString(key, earlier);
                break;
            }
        }
    }
    TalPlayerDataManager::SetStringPlayerPref(kUnreadableKey, text);
}

std::shared_ptr<PlayerData> PlayerDataController::ReadSavedRecord() {
    const std::string text = TalPlayerDataManager::GetStringPlayerPref(_playerDataKey);
    std::string problem;
    try {
        if (auto record = engine::json::DeserializeShared<PlayerData>(text)) {
            if (!record->Backpack) {
                TalwickLogger::TalLogger::LogWarning(
                    "PlayerDataController: the saved player record has no backpack; it gets an "
                    "empty one");
                record->Backpack = std::make_shared<PlayerInventory>();
            }
            return record;
        }
        problem = engine::json::IsBlank(text) ? "it is missing or empty" : "it holds no record";
    } catch (const engine::json::JsonError& e) {
        problem = e.what();
    }
    if (!engine::json::IsBlank(text)) {
        KeepUnreadable(text);
        TalwickLogger::TalLogger::LogError(
            "PlayerDataController: the saved player record cannot be read (" + problem +
            "); its text was kept under \"" + kUnreadableKey +
            "\" and the game starts from the new-player record");
    } else {
        TalwickLogger::TalLogger::LogError(
            "PlayerDataController: the saved player record is missing although \"IsFreshSave\" "
            "is false; the game starts from the new-player record");
    }
    return nullptr;
}

void PlayerDataController::OnInitialize() {
    JsonConvertSettingsInitializer::EnsureDefaultSettings();
    if (TalPlayerDataManager::GetBooleanPlayerPref(_freshSaveKey, true)) {
        _playerData = NewPlayerRecord();
        TalPlayerDataManager::SetBooleanPlayerPref(_freshSaveKey, false);
        Save();
    } else if (auto record = ReadSavedRecord()) {
        _playerData = std::move(record);
    } else {
        _playerData = NewPlayerRecord();
        Save();
    }
    RegisterForResourceContainerUpdate();
    // Start-up's first-run decision: straight into the game until the first level is completed.
    BootLinks::firstLevelCompleted = [] {
        const PlayerDataController* c = Instance();
        return c && c->TryGetProgressOfLevel(LevelId::Level000);
    };
}

void PlayerDataController::RegisterForResourceContainerUpdate() {
    backpackSubscription_ =
        _playerData->Backpack->Updated.Subscribe([this] { OnResourceContainerUpdated(); }, this);
}

std::string PlayerDataController::RecordJson() const {
    return engine::json::SerializeObject(*_playerData);
}

void PlayerDataController::Save() {
    TalPlayerDataManager::SetStringPlayerPref(_playerDataKey, RecordJson());
}

void PlayerDataController::SetSelectedLevelToPlay(const std::optional<LevelId>& worldName) {
    _playerData->SelectedLevelToPlay = worldName;
    Save();
}

bool PlayerDataController::TryGetProgressOfLevel(const std::optional<LevelId>& levelName) const {
    return std::any_of(_playerData->LevelProgresses.begin(), _playerData->LevelProgresses.end(),
                       [&](const LevelProgress& p) { return p.LevelName == levelName; });
}

void PlayerDataController::SetLevelProgress(const LevelId& levelName) {
    if (TryGetProgressOfLevel(levelName)) return;
    _playerData->LevelProgresses.emplace_back(levelName);
    Save();
}

void PlayerDataController::AddCollectedRope(const RopeId& ropeId) {
    _playerData->CollectedRopes.push_back(ropeId);
    Save();
}

void PlayerDataController::RemoveCollectedRope(const RopeId& ropeId) {
    auto& ropes = _playerData->CollectedRopes;
    if (auto it = std::find(ropes.begin(), ropes.end(), ropeId); it != ropes.end()) ropes.erase(it);
    Save();
}

int PlayerDataController::GetMaxReachedLevelOrder() const {
    const GameConfiguration* config = GameConfiguration::Instance();
    if (!config || !config->LevelConfiguration()) {
        throw std::logic_error("PlayerDataController: the level configuration is not available");
    }
    const auto& levels = *config->LevelConfiguration();
    int best = -1;
    for (const auto& progress : _playerData->LevelProgresses) {
        const int order = levels.GetSpecificationOfLevel(progress.LevelName).LevelOrder();
        if (order >= best) best = order;
    }
    const int count = static_cast<int>(levels.AllLevels().size());
    return std::min(best + 1, count - 1);
}

}  // namespace Talwick::TalwickData

using Talwick::TalwickData::PlayerDataController;
TW_REGISTER_COMPONENT(PlayerDataController)
