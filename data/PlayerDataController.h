// The game system that owns the player record. At start it adopts the new-player record (first
// start) or reads the saved one back; afterwards every change made through it is written back at
// once, as one JSON text under "PlayerData" (the preference store puts one frame's writes into
// one file write).
//
// A saved record that is missing or cannot be read is never written over silently: its text is
// kept under "PlayerData.unreadable", the problem is logged, and the game goes on from the
// new-player record.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/LevelId.h"
#include "data/PlayerData.h"
#include "data/RopeId.h"
#include "engine/core/Result.h"
#include "framework/GameSystemBase.h"

namespace Talwick::TalwickData {

class PlayerDataController final : public GameSystemBase<PlayerDataController> {
public:
    static constexpr const char* _freshSaveKey = "IsFreshSave";
    static constexpr const char* _playerDataKey = "PlayerData";
    static constexpr const char* kUnreadableKey = "PlayerData.unreadable";
    static constexpr const char* kTemplatePath = "Config/NewPlayerData";

    PlayerInventory& Backpack() { return *_playerData->Backpack; }

    const std::optional<LevelId>& GetSelectedLevelToPlay() const {
        return _playerData->SelectedLevelToPlay;
    }
    void SetSelectedLevelToPlay(const std::optional<LevelId>& worldName);
    // True when a progress entry names the level; a null argument matches only a null entry.
    bool TryGetProgressOfLevel(const std::optional<LevelId>& levelName) const;
    // Adds an entry and saves, unless the level has one already (then nothing is written).
    void SetLevelProgress(const LevelId& levelName);
    // A level order: the furthest level the player may choose, at most the last level.
    int MaxReachedLevelId() const { return GetMaxReachedLevelOrder(); }
    std::vector<RopeId>& GetCollectedRopes() { return _playerData->CollectedRopes; }
    void AddCollectedRope(const RopeId& ropeId);
    // Removes the first equal entry, if any, and saves either way.
    void RemoveCollectedRope(const RopeId& ropeId);

    // The live record and its JSON text (as saved), for the driver's state dump.
    const std::shared_ptr<PlayerData>& Record() const { return _playerData; }
    std::string RecordJson() const;

    // "_newPlayerDataTemplate": the record inline, or the resource path of a record file.
    void LoadFields(const engine::Fields& fields) override;
    void SetNewPlayerDataTemplate(std::shared_ptr<const PlayerData> record) {
        _newPlayerDataTemplate = std::move(record);
    }

    // A player record from the text of a file (the new-player template).
    static engine::Result<std::shared_ptr<PlayerData>> RecordFromText(const std::string& file,
                                                                      const std::string& text);
    // The saved record, keeping what reads: a member that cannot be read (a number out of range,
    // a value of the wrong kind) is left out, so that it takes its default, and the read goes on;
    // each one left out is described in `dropped` ("$.backpack._currencies.Coin: expected ...").
    // Throws engine::json::JsonError when the text as a whole is not a record. Null for "".
    static std::shared_ptr<PlayerData> ReadRecordKeepingWhatReads(
        const std::string& text, std::vector<std::string>& dropped);

protected:
    void OnInitialize() override;
    void OnShutdown() override {}

private:
    void Save();
    void RegisterForResourceContainerUpdate();
    void OnResourceContainerUpdated() { Save(); }
    int GetMaxReachedLevelOrder() const;
    // The level after the furthest one completed, by the catalogue; Level000 without one.
    LevelId NextLevelToPlay() const;
    std::shared_ptr<PlayerData> NewPlayerRecord();
    std::shared_ptr<PlayerData> ReadSavedRecord();
    void KeepUnreadable(const std::string& text);
    // Whether "IsFreshSave" holds an integer, as the game writes it.
    static bool FreshFlagReadable();
    static std::shared_ptr<PlayerData> EmptyRecord();

    std::shared_ptr<const PlayerData> _newPlayerDataTemplate;
    std::string templatePath_ = kTemplatePath;
    std::shared_ptr<PlayerData> _playerData = EmptyRecord();
    engine::EventToken backpackSubscription_ = 0;
    mutable bool unknownProgressLogged_ = false;
};

}  // namespace Talwick::TalwickData
