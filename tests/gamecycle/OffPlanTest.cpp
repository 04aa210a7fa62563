// The hint's two judgements when the board is off its plan: how far back the board goes and
// whether the model learns from it, and whether a hinted drag that did not land was sent back by
// the game (the board refusing what the model allowed) or let go elsewhere by the player.
#include <gtest/gtest.h>

#include "gamecycle/PlayerAids.h"

namespace {

using Game::LevelSystem::PlayerAids;

TEST(OffPlan, TheBoardGoesBackBeforeThePlayersOwnMovesAndLearnsOnlyFromHintedOnes) {
    struct Case {
        const char* what;
        std::vector<bool> hinted;
        int depth;
        bool learn;
    };
    const Case cases[] = {
        {"nothing to take back: the model learns and plans on", {}, -1, true},
        {"hinted moves only: one back, and learn", {true, true, true}, 2, true},
        {"the player's own move first: all the way back", {false, true, true}, 0, false},
        {"the player's own moves after hinted ones: back to before them",
         {true, true, false, true, false},
         2,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlayerAids::OffPlanAdvice a = PlayerAids::AdviseOffPlan(c.hinted);
        EXPECT_EQ(a.depth, c.depth);
        EXPECT_EQ(a.learn, c.learn);
    }
}

TEST(OffPlan, ADragIsSentBackOnTheHintsWayNotWhereThePlayerWentInstead) {
    const glm::vec2 from(100, 100), to(500, 100);
    const float near = 60.0f;
    struct Case {
        const char* what;
        glm::vec2 pointer;
        bool down;
        bool sentBack;
    };
    const Case cases[] = {
        {"refused at pick-up, the finger still on the plug", {105, 95}, true, true},
        {"over-stretched on the way", {320, 130}, true, true},
        {"let go over the hinted socket and not taken", {490, 110}, false, true},
        {"pulled far past the socket, sent back there", {800, 100}, true, false},
        {"carried off the hint's way", {300, 400}, true, false},
        {"let go somewhere else", {300, 100}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlayerAids::SentBack(c.pointer, c.down, from, to, near), c.sentBack);
    }
}

}  // namespace
