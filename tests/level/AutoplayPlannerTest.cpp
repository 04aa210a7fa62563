// The autoplayer's planning: it follows its plan while the board agrees, and finds another way
// when a move is sent back or the physics keeps ropes together that the model had apart.
#include <gtest/gtest.h>

#include <functional>

#include "level/AutoplayPlanner.h"
#include "tests/level/PlannerTestSupport.h"

namespace {

using namespace Game::Level;

using tw_test::LoadStage;

// A stand-in for the game: the model itself, with an optional disagreement.
struct Board {
    PuzzleBoard board;
    PuzzleState state;
    std::function<bool(const PuzzleMove&)> refuses;  // the physics sends this move back
    std::vector<ObservedRope> Show() const { return tw_test::Show(state); }
};

int PlayOut(AutoplayPlanner& planner, Board& game, int limit = 40) {
    int moves = 0;
    planner.Observe(game.Show());
    while (moves < limit) {
        auto m = planner.NextMove();
        if (!m) break;
        ++moves;
        bool ok = game.state.IsLegal(game.board, *m) && !(game.refuses && game.refuses(*m));
        if (ok) game.state.Play(game.board, *m);
        planner.Moved(*m, ok);
        planner.Observe(game.Show());
    }
    return moves;
}

TEST(AutoplayPlanner, PlaysTheParWhenTheBoardAgrees) {
    StageData stage = LoadStage("Level010", 0);
    AutoplayPlanner planner(stage);
    Board game{PuzzleBoard::FromStage(stage), PuzzleState::FromStage(stage), nullptr};
    game.state.CollectFree(game.board);
    int moves = PlayOut(planner, game);
    EXPECT_TRUE(game.state.Solved());
    EXPECT_EQ(moves, planner.Par());
    EXPECT_EQ(planner.Replans(), 1);
}

TEST(AutoplayPlanner, FindsAnotherWayWhenAMoveIsSentBack) {
    // Level014's second stage as it was before the campaign's rebuild: three ropes with more than
    // one way through.
    StageData stage = tw_test::LoadFixtureStage("FishLevel014.json", 1);
    AutoplayPlanner planner(stage);
    const PuzzleMove first = *planner.NextMove();
    int refusals = 0;
    Board game{PuzzleBoard::FromStage(stage), PuzzleState::FromStage(stage),
               [&](const PuzzleMove& m) { return m == first && refusals++ == 0; }};
    int moves = PlayOut(planner, game);
    EXPECT_TRUE(game.state.Solved());
    EXPECT_EQ(refusals, 1);
    EXPECT_GE(moves, planner.Par() + 1);
    EXPECT_GE(planner.Replans(), 2);
}

TEST(AutoplayPlanner, LearnsThatRopesTheModelFreedStillTouch) {
    // Two ropes crossing as an X, one free socket on either side.
    StageData stage;
    stage.sockets = {{0, 0}, {2, 2}, {2, 0}, {0, 2}, {2.6f, 1}, {-0.6f, 1}, {1, 3.2f}};
    RopeData a, b;
    a.id = "Rope01", a.ends[0] = 0, a.ends[1] = 1, a.layer = 0;
    b.id = "Rope02", b.ends[0] = 2, b.ends[1] = 3, b.layer = 1;
    stage.ropes = {a, b};
    AutoplayPlanner planner(stage);
    auto m = planner.NextMove();
    ASSERT_TRUE(m);
    planner.Moved(*m, true);
    ASSERT_EQ(planner.ExpectedCollections().size(), 2u);
    // The game collected nothing: the ropes still hold each other where they now lie.
    std::vector<ObservedRope> seen(2);
    for (int i = 0; i < 2; ++i) {
        seen[static_cast<std::size_t>(i)].ends[0] =
            planner.State().Ropes()[static_cast<std::size_t>(i)].ends[0];
        seen[static_cast<std::size_t>(i)].ends[1] =
            planner.State().Ropes()[static_cast<std::size_t>(i)].ends[1];
    }
    EXPECT_EQ(planner.Overdue(seen), (std::vector<int>{0, 1}));
    planner.StillTangled(planner.Overdue(seen));
    planner.Observe(seen);
    EXPECT_TRUE(planner.ExpectedCollections().empty());
    auto next = planner.NextMove();
    ASSERT_TRUE(next);  // it does not give up: it moves a rope further apart
    EXPECT_FALSE(*next == *m);
}

// A plug resting on a rope it does not cross holds that rope down in the real ropes: of the
// shortest plans the planners take one that lifts the plug's rope instead; where only lifting the
// pressed rope solves the stage, they still do that.
TEST(PlanSearch, PrefersAsShortAPlanThatLiftsThePlugOverThePressedRope) {
    auto stage = [](std::vector<glm::vec2> sockets) {
        StageData s;
        s.sockets = std::move(sockets);
        RopeData pressed, plug;
        pressed.ends[0] = 0;
        pressed.ends[1] = 1;
        pressed.layer = 0;
        plug.ends[0] = 2;  // 0.05 beside the pressed rope's line
        plug.ends[1] = 3;
        plug.layer = 1;
        s.ropes = {pressed, plug};
        return s;
    };
    auto firstMove = [](const StageData& s) {
        LearntPuzzle puzzle(s, {});
        PlanSearch search(puzzle, 10000);
        while (!search.Step(100)) {
        }
        EXPECT_TRUE(search.Result().solved);
        EXPECT_EQ(search.Result().moves.size(), 1u);
        return search.Result().moves.empty() ? -1 : search.Result().moves.front().rope;
    };
    // Free sockets for either rope: the plug's rope goes.
    EXPECT_EQ(firstMove(stage({{0, 0}, {2, 0}, {1, 0.05f}, {1, 2}, {2.5f, 2}, {0, -1.5f}})), 1);
    // Only the pressed rope has somewhere to go (one free socket, beyond the plug rope's reach).
    EXPECT_EQ(firstMove(stage({{0, 0}, {2, 0}, {1, 0.05f}, {1, 2}, {-0.9f, -1.5f}})), 0);
}

}  // namespace
