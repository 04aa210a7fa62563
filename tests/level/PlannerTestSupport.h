// What the planners' tests share: a shipped stage, and a board that is the puzzle model itself,
// shown to a planner as the game's board would be.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "level/LearntPuzzle.h"
#include "level/LevelFile.h"

namespace tw_test {

// Built with filesystem paths: GCC 12 misreads chains of string +.
inline Game::Level::StageData LoadStage(const char* level, int stage) {
    auto l = Game::Level::ReadLevelFile(
        (std::filesystem::path(TW_ASSETS_DIR) / "Levels" / (std::string(level) + ".json"))
            .string());
    EXPECT_TRUE(l.ok()) << l.error();
    return l.value().stages[static_cast<std::size_t>(stage)];
}

// A stage of a level file kept under tests/data/levels: a fixture that stays as it is when the
// campaign is rebuilt.
inline Game::Level::StageData LoadFixtureStage(const char* file, int stage) {
    auto l = Game::Level::ReadLevelFile(
        (std::filesystem::path(TW_TEST_DATA_DIR) / "levels" / file).string());
    EXPECT_TRUE(l.ok()) << l.error();
    return l.value().stages[static_cast<std::size_t>(stage)];
}

// Every rope where the model has it, as the board would show it.
inline std::vector<Game::Level::ObservedRope> Show(const Game::Level::PuzzleState& s) {
    std::vector<Game::Level::ObservedRope> out;
    for (const Game::Level::PuzzleRope& r : s.Ropes()) {
        Game::Level::ObservedRope o;
        o.collected = r.collected;
        o.ends[0] = r.ends[0];
        o.ends[1] = r.ends[1];
        out.push_back(o);
    }
    return out;
}

}  // namespace tw_test
