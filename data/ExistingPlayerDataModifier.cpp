// Loading, editing and writing back the stored player record during development.
#include "data/ExistingPlayerDataModifier.h"

#include "data/JsonConvertSettingsInitializer.h"
#include "data/PlayerDataController.h"
#include "data/TalPlayerDataManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"

namespace Talwick::TalwickData {

void ExistingPlayerDataModifier::Load() {
    JsonConvertSettingsInitializer::EnsureDefaultSettings();
    _playerData = engine::json::DeserializeShared<PlayerData>(
        TalPlayerDataManager::GetStringPlayerPref(PlayerDataController::_playerDataKey));
}

void ExistingPlayerDataModifier::LoadFields(const engine::Fields& fields) {
    if (!fields.Has("_playerData")) return;
    auto record = PlayerDataController::RecordFromText(fields.Where("_playerData"),
                                                       fields.Json().at("_playerData").dump());
    if (!record) throw engine::FieldError(record.error());
    _playerData = record.take();
}

void ExistingPlayerDataModifier::SaveAndClear() {
    JsonConvertSettingsInitializer::EnsureDefaultSettings();
    // An empty field is written as null, as the JSON writer writes an empty record.
    TalPlayerDataManager::SetStringPlayerPref(
        PlayerDataController::_playerDataKey,
        _playerData ? engine::json::SerializeObject(*_playerData) : std::string("null"));
    _playerData.reset();
}

}  // namespace Talwick::TalwickData

using Talwick::TalwickData::ExistingPlayerDataModifier;
TW_REGISTER_COMPONENT(ExistingPlayerDataModifier)
