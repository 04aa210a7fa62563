// The autoplayer on real levels with real ropes, its finger wired straight to the rope input.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "level/LevelFile.h"
#include "level/LevelGenerator.h"
#include "level/PhysicalPlay.h"

namespace {

using namespace Game::Level;

AutoplayResult PlayLevel(const std::string& name) {
    const std::filesystem::path file = std::filesystem::path(TW_ASSETS_DIR) / "Levels" / name;
    auto level = ReadLevelFile(file.string() + ".json");
    EXPECT_TRUE(level.ok()) << name;
    if (!level.ok()) return {};
    return PlayWithPhysics(level.value(), 240.0);
}

// The first levels, one of two stages among them, from the first stage to the victory request.
// The whole game is played through the driver by tests/scripts/autoplay_all_levels.tws.
TEST(Autoplayer, FinishesLevelsThroughTheFinger) {
    engine::Log::SetEcho(false);
    const std::vector<std::string> names = {"Level000", "Level001", "Level006"};
    for (const std::string& name : names) {
        AutoplayResult r = PlayLevel(name);
        std::printf("%s moves %d par %d cables %d game %.1f s replans %d %s\n", name.c_str(),
                    r.moves, r.par, r.cableMoves, r.gameSeconds, r.replans, r.failure.c_str());
        EXPECT_TRUE(r.finished) << name << ": " << r.failure;
    }
    engine::Log::SetEcho(true);
}

// Boards where the physics used to part from the puzzle the planner plays: plugs resting on other
// ropes' lines at the start (laid on the wrong side of them, the ropes hooked each other when
// moved) and a collected rope that, collapsing out of sight, snagged the others and sent every
// drag back. The autoplayer follows its plan there at par.
TEST(Autoplayer, OnCrowdedBoardsThePhysicsFollowsThePlan) {
    engine::Log::SetEcho(false);
    for (const char* name : {"Level002", "Level005", "Level010"}) {
        AutoplayResult r = PlayLevel(name);
        EXPECT_TRUE(r.finished) << name << ": " << r.failure;
        EXPECT_EQ(r.moves, r.par) << name;
    }
    // And a plug dragged straight past its rope's other plug (endless level 44's second move),
    // which used to fold its rope over that plug and drag the rope beside it along: carried, a
    // rope rides over what it meets. That board came from an earlier endless recipe; made again
    // here from it and its seed.
    LevelRecipe recipe;
    recipe.name = "Endless0044";
    recipe.stages = {MakeStageRecipe(4, 3, 4, 2, BoardShape::Wide, false, 80),
                     MakeStageRecipe(4, 4, 5, 1, BoardShape::LetterT, false, 80)};
    auto endless = GenerateLevel(recipe, 44u * 7919u);
    ASSERT_TRUE(endless.ok()) << endless.error();
    AutoplayResult r = PlayWithPhysics(endless.value(), 240.0);
    EXPECT_TRUE(r.finished) << r.failure;
    EXPECT_EQ(r.moves, r.par);
    engine::Log::SetEcho(true);
}

}  // namespace
