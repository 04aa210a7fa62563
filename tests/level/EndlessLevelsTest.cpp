// Endless levels: one level per number, always the same, checked, growing up to the cap.
#include <gtest/gtest.h>

#include "level/EndlessLevels.h"
#include "level/LevelChecker.h"
#include "level/LevelFile.h"

namespace {

using namespace Game::Level;

TEST(EndlessLevels, ANumberAlwaysMakesTheSameCheckedLevel) {
    // Each number is built twice by separate calls, and the two levels are compared as formatted
    // text, so a difference anywhere in what WriteLevel stores shows up in one comparison.
    for (int n : {1, 9, 17, 29}) {
        auto a = MakeEndlessLevel(n);
        auto b = MakeEndlessLevel(n);
        ASSERT_TRUE(a.ok()) << a.error();
        ASSERT_TRUE(b.ok());
        EXPECT_EQ(FormatLevelText(WriteLevel(a.value())), FormatLevelText(WriteLevel(b.value())));
        EXPECT_EQ(a.value().name, EndlessName(n));
        LevelReport report = CheckLevel(a.value(), EndlessName(n));
        for (const std::string& p : report.problems) ADD_FAILURE() << n << ": " << p;
    }
    // Numbers start at 1, and 0 has to come back as an error rather than a level. That fits
    // EndlessNumber, which gives 0 for a name that is not an endless one.
    EXPECT_FALSE(MakeEndlessLevel(0).ok());
}

// Where every shortest solution lifts a rope from under another rope's plug the real ropes hook
// each other; such a stage gives way to the next seed (endless level 33's first one did).
TEST(EndlessLevels, EveryStageCanBeWonWithinParKeepingPlugsOnTop) {
    for (int n : {33, 44, 49}) {
        auto level = MakeEndlessLevel(n);
        ASSERT_TRUE(level.ok()) << level.error();
        CheckOptions options;
        // The checks below read nothing but the par from the report, so the difficulty figures are
        // not needed.
        options.measureDifficulty = false;
        const LevelReport report = CheckLevel(level.value(), EndlessName(n), options);
        for (std::size_t i = 0; i < level.value().stages.size(); ++i) {
            const StageData& stage = level.value().stages[i];
            // The preference is put on the board alone; the start state is the plain one. Solving
            // within the reported par then shows that keeping to it costs no extra move.
            const SolveResult careful = Solve(PuzzleBoard::FromStage(stage).PreferringPlugs(),
                                              PuzzleState::FromStage(stage));
            EXPECT_TRUE(careful.solved) << n << " stage " << i;
            EXPECT_LE(static_cast<int>(careful.moves.size()), report.stages[i].par)
                << n << " stage " << i;
        }
    }
}

TEST(EndlessLevels, TheTangleGrowsWithTheNumberUpToTheCap) {
    // Totals of the number before. Starting from zero lets n = 1 pass, and since the checks are
    // "at least", growth may pause but never step back.
    int ropes = 0, stages = 0;
    for (int n = 1; n <= kEndlessCap + 5; ++n) {
        const LevelRecipe r = EndlessRecipe(n);
        int rn = 0;
        for (const StageRecipe& s : r.stages) rn += s.ropes;
        EXPECT_GE(rn, ropes) << n;
        EXPECT_GE(static_cast<int>(r.stages.size()), stages) << n;
        ropes = rn;
        stages = static_cast<int>(r.stages.size());
        // The loop runs five numbers past the cap, where the stage count must stay that of the cap
        // and the ropes must total 8. With the check above, the cap itself can then have no more
        // than 8 ropes.
        if (n > kEndlessCap) {
            const LevelRecipe cap = EndlessRecipe(kEndlessCap);
            EXPECT_EQ(r.stages.size(), cap.stages.size());
            EXPECT_EQ(rn, 8);
        }
    }
    EXPECT_EQ(EndlessRecipe(1).stages.front().ropes, 3);
}

TEST(EndlessLevels, NamesCarryTheirNumber) {
    // Four digits are padding and not a limit, as 12345 shows. Missing digits, a letter among
    // them, a lower-case prefix or another kind of name all give 0.
    const std::vector<std::pair<std::string, int>> names = {
        {"Endless0001", 1}, {"Endless0042", 42}, {"Endless12345", 12345}, {"Level001", 0},
        {"Endless", 0},     {"Endless00x1", 0},  {"endless0001", 0}};
    for (const auto& [name, n] : names) EXPECT_EQ(EndlessNumber(name), n) << name;
    EXPECT_EQ(EndlessNumber(EndlessName(7)), 7);
}

}  // namespace
