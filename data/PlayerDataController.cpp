// The player record: start-up, saving and the operations on it.
#include "data/PlayerDataController.h"

#include <algorithm>
#include <stdexcept>
#include <variant>

#include "data/GameConfiguration.h"
#include "data/JsonConvertSettingsInitializer.h"
#include "data/TalPlayerDataManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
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

// Takes the member a read failed at out of the tree: `path` as the reader names it ("$.a.b[2].c").
// False when the path does not lead to a member (a key holding "." or "[" makes it ambiguous).
bool EraseAt(engine::json::Value& root, std::string_view path) {
    if (path.empty() || path[0] != '$') return false;
    engine::json::Value* parent = nullptr;
    engine::json::Value* node = &root;
    std::string key;
    std::size_t index = 0;
    bool byKey = false;
    for (std::size_t i = 1; i < path.size();) {
        parent = node;
        if (path[i] == '.') {
            const std::size_t end = path.find_first_of(".[", i + 1);
            key =
                std::string(path.substr(i + 1, end == std::string_view::npos ? end : end - i - 1));
            i = end == std::string_view::npos ? path.size() : end;
            if (!node->is_object()) return false;
            const auto it = node->find(key);
            if (it == node->end()) return false;
            node = &*it;
            byKey = true;
        } else if (path[i] == '[') {
            const std::size_t end = path.find(']', i);
            if (end == std::string_view::npos || !node->is_array()) return false;
            index = 0;
            for (std::size_t d = i + 1; d < end; ++d) {
                if (path[d] < '0' || path[d] > '9') return false;
                index = index * 10 + static_cast<std::size_t>(path[d] - '0');
            }
            if (index >= node->size()) return false;
            node = &(*node)[index];
            i = end + 1;
            byKey = false;
        } else {
            return false;
        }
    }
    if (!parent) return false;  // the whole record: nothing of it reads
    if (byKey) {
        parent->erase(parent->find(key));
    } else {
        parent->erase(index);
    }
    return true;
}

// What the game needs of any record it adopts, saved or new: a record without a backpack gets an
// empty one, as the rest of the game holds on to it from the first frame.
void Repair(PlayerData& record, const std::string& whose) {
    if (!record.Backpack) {
        engine::Log::Warning("PlayerDataController: " + whose +
                             " has no backpack; it gets an empty one");
        record.Backpack = std::make_shared<PlayerInventory>();
    }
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

std::shared_ptr<PlayerData> PlayerDataController::ReadRecordKeepingWhatReads(
    const std::string& text, std::vector<std::string>& dropped) {
    JsonConvertSettingsInitializer::EnsureDefaultSettings();
    if (engine::json::IsBlank(text)) return nullptr;
    engine::json::Value root = engine::json::Parse(text);
    const engine::json::Serializer serializer;
    // Each failed read takes one member out; a record has far fewer members than this.
    for (int attempt = 0; attempt < 4096; ++attempt) {
        if (root.is_null()) return nullptr;
        try {
            auto record = std::make_shared<PlayerData>();
            serializer.FromJson(root, *record, "$");
            return record;
        } catch (const engine::json::JsonError& e) {
            const std::string what = e.what();
            const std::size_t colon = what.find(": ");
            if (colon == std::string::npos ||
                !EraseAt(root, std::string_view(what).substr(0, colon)))
                throw;
            dropped.push_back(what);
        }
    }
    throw engine::json::JsonError("$: too many members that cannot be read");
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
        engine::Log::Error("PlayerDataController: no new-player record (\"" + templatePath_ +
                           "\"); starting from an empty record at the first level");
        auto record = EmptyRecord();
        record->SelectedLevelToPlay = LevelId::Level000;
        return record;
    }
    // A copy, so that the template stays as the designer made it for the rest of the run.
    auto record = Copy(*_newPlayerDataTemplate);
    Repair(*record,
           "the new-player record " +
               (templatePath_.empty() ? std::string("(\"_newPlayerDataTemplate\")")
                                      : engine::Resources::Get().FileOf(templatePath_).string()));
    return record;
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
        std::vector<std::string> dropped;
        if (auto record = ReadRecordKeepingWhatReads(text, dropped)) {
            if (!dropped.empty()) {
                // The next save writes the record without what could not be read: the text as
                // it was stays under a key of its own.
                KeepUnreadable(text);
                for (const std::string& why : dropped) {
                    engine::Log::Warning("PlayerDataController: the saved player record's " + why +
                                         "; that field takes its default and the rest of the "
                                         "record is kept (the text as it was is under \"" +
                                         kUnreadableKey + "\")");
                }
            }
            Repair(*record, "the saved player record");
            return record;
        }
        problem = engine::json::IsBlank(text) ? "it is missing or empty" : "it holds no record";
    } catch (const engine::json::JsonError& e) {
        problem = e.what();
    }
    if (!engine::json::IsBlank(text)) {
        KeepUnreadable(text);
        // A loss of the player's progress is an error of the run, not an info line with colour.
        engine::Log::Error("PlayerDataController: the saved player record cannot be read (" +
                           problem + "); its text was kept under \"" + kUnreadableKey +
                           "\" and the game starts from the new-player record");
    } else {
        engine::Log::Error(
            "PlayerDataController: the saved player record is missing although \"IsFreshSave\" "
            "is false; the game starts from the new-player record");
    }
    return nullptr;
}

bool PlayerDataController::FreshFlagReadable() {
    const auto& entries = TalPlayerDataManager::Store().All();
    const auto flag = entries.find(_freshSaveKey);
    return flag != entries.end() && std::holds_alternative<std::int32_t>(flag->second);
}

void PlayerDataController::OnInitialize() {
    JsonConvertSettingsInitializer::EnsureDefaultSettings();
    const bool fresh = TalPlayerDataManager::GetBooleanPlayerPref(_freshSaveKey, true);
    std::shared_ptr<PlayerData> saved;
    if (!fresh) {
        saved = ReadSavedRecord();
    } else if (!FreshFlagReadable() &&
               !engine::json::IsBlank(TalPlayerDataManager::GetStringPlayerPref(_playerDataKey))) {
        // The flag is missing or not an integer (a hand edit, a foreign tool) although a record
        // was saved: a readable record is worth more than the flag, so it is kept.
        saved = ReadSavedRecord();
        if (saved) {
            engine::Log::Warning(std::string("PlayerDataController: \"") + _freshSaveKey +
                                 "\" cannot be read; the saved player record is kept");
        }
    }
    if (fresh) TalPlayerDataManager::SetBooleanPlayerPref(_freshSaveKey, false);
    if (saved) {
        _playerData = std::move(saved);
    } else {
        _playerData = NewPlayerRecord();
        Save();
    }
    if (!_playerData->SelectedLevelToPlay) {
        // Nothing selected (a hand edit, or a record of "{}"): the game scene would have no level
        // to end and the player would be stuck; the next level by the progress is selected.
        const LevelId next = NextLevelToPlay();
        engine::Log::Warning("PlayerDataController: the player record selects no level; " +
                             next.Value() + " is selected");
        _playerData->SelectedLevelToPlay = next;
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
    // Currencies are saved when they change, too, not with whatever save comes next: the backpack
    // relays them only after an Initialize nobody calls, and the coins of a win would otherwise
    // be lost by a player who quits at the victory card.
    _playerData->Backpack->Currencies().Updated.Subscribe([this] { Save(); }, this);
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

LevelId PlayerDataController::NextLevelToPlay() const {
    const GameConfiguration* config = GameConfiguration::Instance();
    if (!config || !config->LevelConfiguration()) return LevelId::Level000;
    try {
        return config->LevelConfiguration()->GetLevelIdFromLevelOrder(GetMaxReachedLevelOrder());
    } catch (const std::exception&) {
        return LevelId::Level000;
    }
}

int PlayerDataController::GetMaxReachedLevelOrder() const {
    const GameConfiguration* config = GameConfiguration::Instance();
    if (!config || !config->LevelConfiguration()) {
        throw std::logic_error("PlayerDataController: the level configuration is not available");
    }
    const auto& levels = *config->LevelConfiguration();
    int best = -1;
    for (const auto& progress : _playerData->LevelProgresses) {
        const auto& all = levels.AllLevels();
        const auto known = std::find_if(all.begin(), all.end(), [&](const LevelSpecification& l) {
            return progress.LevelName && l.LevelName() == *progress.LevelName;
        });
        if (known == all.end()) {
            // A level dropped from the catalogue, or a hand edit: the entry stays in the record
            // (a later build may know the level again) but counts for nothing here.
            if (!unknownProgressLogged_) {
                unknownProgressLogged_ = true;
                engine::Log::Warning(
                    "PlayerDataController: the player record has progress for a level not in the "
                    "catalogue (\"" +
                    (progress.LevelName ? progress.LevelName->Value() : std::string("null")) +
                    "\"); the entry is kept and ignored");
            }
            continue;
        }
        const int order = known->LevelOrder();
        if (order >= best) best = order;
    }
    const int count = static_cast<int>(levels.AllLevels().size());
    return std::min(best + 1, count - 1);
}

}  // namespace Talwick::TalwickData

using Talwick::TalwickData::PlayerDataController;
TW_REGISTER_COMPONENT(PlayerDataController)
