// The saved player record: the backpack, the completed levels (in the order completed, one entry
// per level), the level to play next, and every rope collection in order (the same rope may occur
// many times; the list only grows). Written as compact JSON under the key "PlayerData".
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "data/LevelId.h"
#include "data/LevelProgress.h"
#include "data/PlayerInventory.h"
#include "data/RopeId.h"

namespace Talwick::TalwickData {

struct PlayerData {
    std::shared_ptr<PlayerInventory> Backpack;
    std::vector<LevelProgress> LevelProgresses;
    std::optional<LevelId> SelectedLevelToPlay;
    std::vector<RopeId> CollectedRopes;

    static void DescribeJson(engine::json::Members<PlayerData>& m) {
        m.Field("Backpack", &PlayerData::Backpack);
        m.Field("LevelProgresses", &PlayerData::LevelProgresses);
        m.Field("SelectedLevelToPlay", &PlayerData::SelectedLevelToPlay);
        m.Field("CollectedRopes", &PlayerData::CollectedRopes);
    }
};

}  // namespace Talwick::TalwickData
