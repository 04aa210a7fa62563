// The hint's planning: it plans from the board as the player left it (moved ropes lie on top), a
// slice per frame within a budget, and learns from what the game refused or kept together.
#include <gtest/gtest.h>

#include "level/HintPlanner.h"
#include "tests/level/PlannerTestSupport.h"

namespace {

using namespace Game::Level;

using tw_test::LoadStage;
using tw_test::Show;

HintPlanner::Status PlanToEnd(HintPlanner& planner, int* slices = nullptr) {
    planner.Start();
    int n = 0;
    while (planner.Step(50) == HintPlanner::Status::Planning) ++n;
    if (slices) *slices = n;
    return planner.GetStatus();
}

// A player who only takes hints, against the model as the game: every stage of the hardest
// shipped level is solved, in no more moves than its par, each plan spread over slices.
TEST(HintPlanner, HintsAloneSolveEveryStageOfTheLastLevelWithinPar) {
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE("stage " + std::to_string(s));
        const StageData stage = LoadStage("Level025", s);
        const PuzzleBoard board = PuzzleBoard::FromStage(stage);
        PuzzleState game = PuzzleState::FromStage(stage);
        game.CollectFree(board);
        const std::size_t par = Solve(board, PuzzleState::FromStage(stage)).moves.size();
        HintPlanner planner(stage);
        std::size_t moves = 0;
        for (; !game.Solved() && moves < 20; ++moves) {
            planner.Observe(Show(game));
            ASSERT_EQ(PlanToEnd(planner), HintPlanner::Status::Found);
            ASSERT_TRUE(game.IsLegal(board, *planner.Move())) << Describe(*planner.Move());
            game.Play(board, *planner.Move());
        }
        EXPECT_TRUE(game.Solved());
        EXPECT_LE(moves, par);
    }
}

TEST(HintPlanner, PlansFromTheBoardAsThePlayerLeftIt) {
    // Level003: Rope01 (2-6) lies on top, across Rope02 (0-5); socket 1 is the only free one.
    // The player has carried Rope01's Handle2 to socket 1 (still across Rope02): the hint starts
    // from there, with the moved rope on top, and its move leaves from where the handle rests now.
    const StageData stage = LoadStage("Level003", 0);
    const PuzzleBoard board = PuzzleBoard::FromStage(stage);
    HintPlanner planner(stage);
    PuzzleState game = PuzzleState::FromStage(stage);
    game.ApplyMove({0, 1, 1, 6});  // Rope01's Handle2 to socket 1: still over Rope02
    planner.Observe(Show(game));
    EXPECT_EQ(planner.State().Ropes()[0].ends[1], 1);
    EXPECT_GT(planner.State().Ropes()[0].layer, planner.State().Ropes()[1].layer);
    ASSERT_EQ(PlanToEnd(planner), HintPlanner::Status::Found);
    const PuzzleMove hint = *planner.Move();
    EXPECT_TRUE(planner.State().IsLegal(board, hint));
    EXPECT_EQ(hint.from,
              planner.State().Ropes()[static_cast<std::size_t>(hint.rope)].ends[hint.end]);
}

TEST(HintPlanner, ARefusedHintIsNotGivenAgainFromThere) {
    // Level000: Rope02 lies on top and either of its ends, carried to a free socket, frees both.
    const StageData stage = LoadStage("Level000", 0);
    HintPlanner planner(stage);
    planner.Observe(Show(PuzzleState::FromStage(stage)));
    ASSERT_EQ(PlanToEnd(planner), HintPlanner::Status::Found);
    const PuzzleMove first = *planner.Move();
    planner.Refused(first);
    ASSERT_EQ(PlanToEnd(planner), HintPlanner::Status::Found);
    EXPECT_NE(*planner.Move(), first);
}

TEST(HintPlanner, RopesTheGameKeepsTogetherCountAsTouching) {
    // A move the model expects to free a rope, which the game did not collect.
    const StageData stage = LoadStage("Level000", 0);
    const PuzzleBoard board = PuzzleBoard::FromStage(stage);
    HintPlanner planner(stage);
    PuzzleState game = PuzzleState::FromStage(stage);
    game.ApplyMove({1, 1, 3, 2});  // Rope02 off Rope01: both free in the model
    planner.Observe(Show(game));   // ...but the game holds them
    const auto overdue = planner.Overdue(Show(game));
    ASSERT_EQ(overdue, (std::vector<int>{0, 1}));
    planner.StillTangled(overdue);
    EXPECT_FALSE(planner.State().IsFree(planner.Board(), 0));
    EXPECT_FALSE(planner.State().IsFree(planner.Board(), 1));
    EXPECT_TRUE(planner.Overdue(Show(game)).empty());
    EXPECT_EQ(PlanToEnd(planner), HintPlanner::Status::Found);
    EXPECT_TRUE(planner.State().IsLegal(board, *planner.Move()));
}

TEST(HintPlanner, ABoardWithNoWayOutOrBeyondTheBudgetSaysSo) {
    // The two diagonals of a square whose only sockets are its corners: no move exists.
    StageData square;
    square.sockets = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    square.ropes.resize(2);
    square.ropes[0].ends[0] = 0;
    square.ropes[0].ends[1] = 2;
    square.ropes[1].ends[0] = 1;
    square.ropes[1].ends[1] = 3;
    square.ropes[1].layer = 1;
    HintPlanner stuck(square);
    EXPECT_EQ(PlanToEnd(stuck), HintPlanner::Status::NotFound);

    // A real stage with a budget too small to finish: it stops, and says so, within the budget.
    HintPlanner capped(LoadStage("Level025", 2));
    capped.Start(3);
    int slices = 0;
    while (capped.Step(1) == HintPlanner::Status::Planning && slices < 100) ++slices;
    EXPECT_EQ(capped.GetStatus(), HintPlanner::Status::NotFound);
    EXPECT_LE(capped.Expanded(), 8u);
}

}  // namespace
