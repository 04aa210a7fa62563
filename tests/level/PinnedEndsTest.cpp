// Pinned rope ends: the puzzle never moves one, the checker's par counts the detour a pin
// forces, and the real ropes agree: a drag on the pinned plug is refused, and the autoplayer
// wins the level in the par the rules give.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "level/LevelChecker.h"
#include "level/LevelFile.h"
#include "level/PhysicalPlay.h"

namespace {

using namespace Game::Level;

// Level007 with Rope02's second end pinned: par 4 becomes 5.
LevelData PinnedLevel() {
    const auto path = std::filesystem::path(TW_TEST_DATA_DIR) / "levels" / "PinnedLevel007.json";
    auto level = ReadLevelFile(path.string());
    EXPECT_TRUE(level.ok()) << level.error();
    return level.value();
}

TEST(PinnedEnds, TheRulesNeverMoveAPinnedEndAndParCountsTheDetour) {
    const LevelData level = PinnedLevel();
    const StageData& stage = level.stages.front();
    ASSERT_EQ(stage.ropes[1].pinned, 1);
    const PuzzleBoard board = PuzzleBoard::FromStage(stage);
    const PuzzleState start = PuzzleState::FromStage(stage);
    for (int t = 0; t < board.SocketCount(); ++t)
        EXPECT_FALSE(start.IsLegal(board, {1, 1, t, stage.ropes[1].ends[1]})) << t;
    for (const PuzzleMove& m : start.LegalMoves(board)) EXPECT_FALSE(m.rope == 1 && m.end == 1);

    const LevelReport report = CheckLevel(level, "Level007");
    for (const std::string& p : report.problems) ADD_FAILURE() << p;
    EXPECT_EQ(report.Par(), 5);
    LevelData free = level;
    free.stages.front().ropes[1].pinned = -1;
    EXPECT_EQ(CheckLevel(free, "Level007").Par(), 4);
}

TEST(PinnedEnds, TheRealRopesRefuseThePinAndFollowTheRules) {
    engine::Log::SetEcho(false);
    const LevelData level = PinnedLevel();
    {
        PhysicalLevel physical(level);
        physical.StartFirstStage();
        const StageData& stage = level.stages.front();
        const PuzzleBoard board = PuzzleBoard::FromStage(stage);
        // A move the rules would allow were the end not pinned: the pin alone refuses it.
        StageData unpinned = stage;
        unpinned.ropes[1].pinned = -1;
        int target = -1;
        for (const PuzzleMove& m : PuzzleState::FromStage(unpinned).LegalMoves(board)) {
            if (m.rope == 1 && m.end == 1) target = m.target;
        }
        ASSERT_GE(target, 0);
        const std::vector<ObservedRope> before = physical.Observe();
        physical.Drag({1, 1, target, stage.ropes[1].ends[1]});
        physical.RunFor(1.0);
        const std::vector<ObservedRope> after = physical.Observe();
        EXPECT_EQ(after[1].ends[0], before[1].ends[0]);
        EXPECT_EQ(after[1].ends[1], before[1].ends[1]);
    }
    const AutoplayResult played = PlayWithPhysics(level, 600.0);
    EXPECT_TRUE(played.finished) << played.failure;
    EXPECT_EQ(played.moves, 5);
    engine::Log::SetEcho(true);
}

}  // namespace
