// The endless recipes: three ropes and short solutions at first, then more ropes, a second stage
// and longer solutions, until the cap. Boards cycle through the shapes so that neighbouring
// numbers look different.
#include "level/EndlessLevels.h"

#include <algorithm>
#include <cstdio>

#include "level/LevelChecker.h"

namespace Game::Level {
namespace {

int g_current = 0;

// Every stage can be won within its par keeping plugs off the ropes they press on (the careful
// planners' rule, PuzzleRules::plugsHoldDown). A stage whose every shortest solution lifts a rope
// from under another rope's plug is one where the real ropes hook each other: the autoplayer and
// the hint then cannot keep to par, and neither can a player who follows the hint.
bool ParHoldsWithPlugsOnTop(const LevelData& level, const LevelReport& report) {
    for (std::size_t i = 0; i < level.stages.size() && i < report.stages.size(); ++i) {
        const StageData& stage = level.stages[i];
        const SolveResult careful =
            Solve(PuzzleBoard::FromStage(stage).PreferringPlugs(), PuzzleState::FromStage(stage));
        if (!careful.solved || static_cast<int>(careful.moves.size()) > report.stages[i].par)
            return false;
    }
    return true;
}

StageRecipe Stage(int ropes, int minPar, int maxPar, int extra, BoardShape shape) {
    return MakeStageRecipe(ropes, minPar, maxPar, extra, shape, false, 80);
}

}  // namespace

LevelRecipe EndlessRecipe(int number) {
    const int n = std::clamp(number, 1, kEndlessCap);
    // The grids and the drawn shapes taken turn about; the ring and the U, whose tangles stay
    // short, and the bridge, which needs a long climb, are left to the campaign.
    static const BoardShape shapes[] = {BoardShape::Grid,    BoardShape::Cross,   BoardShape::Hex,
                                        BoardShape::LetterT, BoardShape::Diamond, BoardShape::Band,
                                        BoardShape::Tall,    BoardShape::LetterL, BoardShape::Wide};
    constexpr int kShapes = static_cast<int>(sizeof shapes / sizeof shapes[0]);
    const BoardShape a = shapes[number % kShapes], b = shapes[(number + 4) % kShapes];
    LevelRecipe recipe;
    recipe.name = EndlessName(number);
    if (n <= 8) {
        recipe.stages = {Stage(3, 2, 3, 2, a)};
    } else if (n <= 16) {
        recipe.stages = {Stage(4, 3, 4, 2, a)};
    } else if (n <= 28) {
        recipe.stages = {Stage(3, 2, 3, 2, a), Stage(4, 3, 4, 2, b)};
    } else {
        recipe.stages = {Stage(4, 3, 4, 2, a), Stage(4, 4, 5, 1, b)};
    }
    return recipe;
}

engine::Result<LevelData> MakeEndlessLevel(int number) {
    if (number < 1) return engine::Result<LevelData>::Fail("endless levels count from 1");
    const LevelRecipe recipe = EndlessRecipe(number);
    // A seed whose search finds no stage to the recipe gives way to the next one: the number
    // always names the same level, as the seeds are tried in order.
    std::string last;
    for (std::uint64_t k = 0; k < 16; ++k) {
        auto level = GenerateLevel(recipe, static_cast<std::uint64_t>(number) * 7919u + k);
        if (!level) {
            last = level.error();
            continue;
        }
        CheckOptions options;
        options.measureDifficulty = false;
        LevelReport report = CheckLevel(level.value(), recipe.name, options);
        if (report.Ok() && ParHoldsWithPlugsOnTop(level.value(), report)) return level;
        last = report.Ok() ? "no stage within par with plugs kept off the ropes they press on"
                           : report.problems.front();
    }
    return engine::Result<LevelData>::Fail("no endless level " + std::to_string(number) + ": " +
                                           last);
}

std::string EndlessName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "Endless%04d", number);
    return name;
}

int EndlessNumber(const std::string& name) {
    if (name.rfind("Endless", 0) != 0 || name.size() <= 7) return 0;
    int n = 0;
    for (std::size_t i = 7; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9' || n > 1000000) return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

int CurrentEndlessNumber() {
    return g_current;
}

void SetCurrentEndlessNumber(int number) {
    g_current = std::max(0, number);
}

}  // namespace Game::Level
