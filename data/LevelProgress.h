// A completed level, as the player record lists it: {"levelName": {"value": "Level003"}}.
#pragma once

#include <optional>

#include "data/LevelId.h"

namespace Talwick::TalwickData {

struct LevelProgress {
    explicit LevelProgress(std::optional<LevelId> levelName) : LevelName(std::move(levelName)) {}

    std::optional<LevelId> LevelName;

    friend bool operator==(const LevelProgress&, const LevelProgress&) = default;

    static void DescribeJson(engine::json::Members<LevelProgress>& m) {
        m.Field("LevelName", &LevelProgress::LevelName);
    }

private:
    friend struct engine::json::Access;
    LevelProgress() = default;
};

}  // namespace Talwick::TalwickData
