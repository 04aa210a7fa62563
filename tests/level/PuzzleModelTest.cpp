// The puzzle model the level tool and the autoplayer plan with: touching, the layer rule, reach,
// and the search's par.
#include <gtest/gtest.h>

#include <algorithm>

#include "level/PuzzleModel.h"

namespace {

using namespace Game::Level;

PuzzleRope Rope(int a, int b, int layer = 0) {
    PuzzleRope r;
    r.ends[0] = a;
    r.ends[1] = b;
    r.layer = layer;
    return r;
}

// Sockets 0..3 on the corners of a 2 x 2 square, 4 and 5 off to the right.
PuzzleBoard Square() {
    return PuzzleBoard({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {3.5f, 0}, {3.5f, 2}});
}

TEST(PuzzleModel, RopesTouchWhenTheirLinesComeCloserThanTheClearance) {
    PuzzleBoard b(
        {{0, 0}, {2, 0}, {0, 0.29f}, {2, 0.29f}, {0, 0.31f}, {2, 0.31f}, {1, -1}, {1, 1}});
    EXPECT_TRUE(b.Touching(Rope(0, 1), Rope(2, 3)));   // 0.29 apart
    EXPECT_FALSE(b.Touching(Rope(0, 1), Rope(4, 5)));  // 0.31 apart
    EXPECT_TRUE(b.Touching(Rope(0, 1), Rope(6, 7)));   // crossing
    EXPECT_TRUE(b.Crossing(Rope(0, 1), Rope(6, 7)));
    EXPECT_FALSE(b.Crossing(Rope(0, 1), Rope(2, 3)));
}

TEST(PuzzleModel, APlugRestingOnARopeHoldsItDownOnlyForTheCarefulPlanners) {
    // Rope 1's plug rests 0.05 beside rope 0's line without crossing it; rope 1 is the upper.
    PuzzleBoard b({{0, 0}, {2, 0}, {1, 0.05f}, {1, 2}, {0, -1.5f}, {2, -1.5f}});
    PuzzleState s({Rope(0, 1, 0), Rope(2, 3, 1)});
    EXPECT_FALSE(b.Crossing(s.Ropes()[0], s.Ropes()[1]));
    EXPECT_TRUE(s.IsMovable(b, 0));  // the level's rules: no crossing, nothing holds it
    const PuzzleBoard careful = b.PreferringPlugs();
    EXPECT_FALSE(s.IsMovable(careful, 0));  // pressed under the plug
    EXPECT_TRUE(s.IsMovable(careful, 1));
    // With rope 1 below, the plug lies under rope 0 and holds nothing down.
    PuzzleState under({Rope(0, 1, 1), Rope(2, 3, 0)});
    EXPECT_TRUE(under.IsMovable(careful, 0));
    EXPECT_FALSE(under.IsMovable(careful, 1));
}

TEST(PuzzleModel, ReachIsMeasuredFromTheRaisedHandleOfTheOtherEnd) {
    // A handle rests 0.25 above its socket: a socket 2.9 away is 2.911 from it, 2.99 is 3.0004.
    PuzzleBoard b({{0, 0}, {2.9f, 0}, {2.99f, 0}, {0, 2.95f}});
    EXPECT_TRUE(b.InReach(1, 0));
    EXPECT_FALSE(b.InReach(2, 0));
    EXPECT_NEAR(b.ReachDistance(3, 0), std::sqrt(2.95f * 2.95f + 0.0625f), 1e-5f);
}

// A rope of its own reach moves its handles by that reach, measured the same way; the board's
// reach is for the others, and a search without reach lifts both.
TEST(PuzzleModel, EachRopeReachesAsFarAsItsOwnReach) {
    // Sockets along a line from socket 0: 1.7, 2.9, 3.5 and 4.3 away (with the handle's 0.25).
    PuzzleBoard b({{0, 0}, {1.7f, 0}, {2.9f, 0}, {3.5f, 0}, {4.3f, 0}, {0, -2}});
    PuzzleRope shortRope = Rope(0, 5), standard = Rope(0, 5), longRope = Rope(0, 5);
    shortRope.reach = 1.8f;
    longRope.reach = 4.2f;
    struct Case {
        const PuzzleRope* rope;
        bool reaches[4];  // sockets 1 to 4 from socket 0
    } cases[] = {
        {&shortRope, {true, false, false, false}},
        {&standard, {true, true, false, false}},
        {&longRope, {true, true, true, false}},
    };
    for (const Case& c : cases) {
        PuzzleState s({*c.rope});
        for (int t = 1; t <= 4; ++t) {
            EXPECT_EQ(b.InReach(t, 0, *c.rope), c.reaches[t - 1]) << c.rope->reach << " " << t;
            EXPECT_EQ(s.IsLegal(b, {0, 1, t, 5}), c.reaches[t - 1]) << c.rope->reach << " " << t;
        }
    }
}

// A padlocked socket takes no handle while its key rope is on the board, and every handle once
// the key rope is collected; it never holds a rope down or touches one.
TEST(PuzzleModel, ALockedSocketOpensWhenItsKeyRopeIsCollected) {
    PuzzleBoard b = Square();
    b.SetLocks({{4, 1}});  // socket 4 opens with rope 1
    PuzzleState s({Rope(0, 1), Rope(2, 3)});
    const PuzzleMove toLock{0, 0, 4, 0};
    const PuzzleMove toOpen{0, 0, 5, 0};
    struct Case {
        bool keyCollected;
        bool lockLegal;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        PuzzleState t = s;
        t.MutableRopes()[1].collected = c.keyCollected;
        EXPECT_EQ(t.Closed(b, 4), !c.keyCollected);
        EXPECT_FALSE(t.Closed(b, 5));
        EXPECT_EQ(t.IsLegal(b, toLock), c.lockLegal);
        EXPECT_TRUE(t.IsLegal(b, toOpen));
        const auto moves = t.LegalMoves(b);
        EXPECT_EQ(std::count(moves.begin(), moves.end(), toLock), c.lockLegal ? 1 : 0);
    }
    // A lock whose only way out is through it: the search waits for the key rope.
    PuzzleBoard line({{0, 0}, {1.2f, 0}, {2.4f, 0}, {0, 1.2f}, {1.2f, 1.2f}, {2.4f, 1.2f}});
    PuzzleState tangle({Rope(0, 4, 1), Rope(3, 1, 0)});  // an X over sockets 0, 1, 3, 4
    const SolveResult open = Solve(line, tangle);
    line.SetLocks({{2, 0}});
    const SolveResult locked = Solve(line, tangle);
    ASSERT_TRUE(open.solved && locked.solved);
    for (const PuzzleMove& m : locked.moves) EXPECT_NE(m.target, 2) << Describe(m);
}

// A crumbling socket holds until a handle leaves it, by a move or by its rope's collection, and
// takes no handle from then on; the search tells the two situations apart.
TEST(PuzzleModel, ACrumblingSocketIsGoneOnceAHandleHasLeftIt) {
    PuzzleBoard b = Square();
    PuzzleState s({Rope(0, 1), Rope(2, 3)});
    s.SetCrumbling(1u << 0 | 1u << 4);
    EXPECT_FALSE(s.Closed(b, 0));  // a handle rests on it
    EXPECT_FALSE(s.Closed(b, 4));  // never left
    const std::string before = s.Key();
    PuzzleState moved = s;
    moved.ApplyMove({0, 0, 4, 0});  // off socket 0, onto socket 4
    EXPECT_TRUE(moved.Closed(b, 0));
    EXPECT_FALSE(moved.Closed(b, 4));
    EXPECT_FALSE(moved.IsLegal(b, {0, 0, 0, 4}));  // no way back
    moved.ApplyMove({0, 0, 5, 4});                 // and off socket 4 too
    EXPECT_TRUE(moved.Closed(b, 4));
    // The same ropes on the same sockets with socket 0 whole or gone are two situations.
    PuzzleState back = s;
    back.ApplyMove({0, 0, 5, 0});
    PuzzleState whole({Rope(5, 1), Rope(2, 3)});
    whole.ApplyMove({1, 0, 2, 2});  // the same layers, socket 0 never left
    EXPECT_NE(back.Key(), whole.Key());
    EXPECT_NE(before, back.Key());
    // A collected rope's plugs leave their sockets.
    PuzzleState apart({Rope(0, 3), Rope(1, 2)});  // two parallel sides: both free
    apart.SetCrumbling(1u << 3);
    apart.CollectFree(b);
    EXPECT_TRUE(apart.Closed(b, 3));
}

TEST(PuzzleModel, OnlyARopeOnTopOfAllItsCrossingsMoves) {
    PuzzleBoard b = Square();
    PuzzleState s({Rope(0, 2, 0), Rope(1, 3, 1)});  // the two diagonals, rope 1 on top
    EXPECT_FALSE(s.IsMovable(b, 0));
    EXPECT_TRUE(s.IsMovable(b, 1));
    for (const PuzzleMove& m : s.LegalMoves(b)) EXPECT_EQ(m.rope, 1);
    // Moving it away frees both: collection takes every rope that touches nothing.
    ASSERT_TRUE(s.IsLegal(b, {1, 1, 5}));
    auto collected = s.Play(b, {1, 1, 5});
    EXPECT_EQ(s.Ropes()[1].ends[1], 5);
    EXPECT_EQ(collected, (std::vector<int>{0, 1}));
    EXPECT_TRUE(s.Solved());
}

TEST(PuzzleModel, MovesGoToFreeSocketsWithinReachAndTheMovedRopeLiesOnTop) {
    PuzzleBoard b = Square();
    PuzzleState s({Rope(0, 2, 1), Rope(1, 3, 0), Rope(4, 5, 0)});
    EXPECT_FALSE(s.IsLegal(b, {0, 0, 1}));  // taken by rope 1
    EXPECT_FALSE(s.IsLegal(b, {1, 0, 4}));  // rope 1 lies under rope 0
    EXPECT_FALSE(s.IsLegal(b, {0, 0, 4}));  // rope 2 holds socket 4
    PuzzleState t({Rope(0, 2, 1), Rope(1, 3, 0)});
    PuzzleBoard wide({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, -1.5f}});
    ASSERT_TRUE(t.IsLegal(wide, {0, 1, 4}));
    t.ApplyMove({0, 1, 4});
    EXPECT_EQ(t.Ropes()[0].ends[1], 4);
    EXPECT_GT(t.Ropes()[0].layer, t.Ropes()[1].layer);
}

TEST(PuzzleModel, SearchFindsTheFewestMovesAndRespectsTheOrder) {
    // Three ropes stacked over one another across a row of sockets: the top one has to go first.
    PuzzleBoard b({{0, 0},
                   {1.2f, 0},
                   {2.4f, 0},
                   {0, 2},
                   {1.2f, 2},
                   {2.4f, 2},
                   {0, -1.5f},
                   {2.4f, -1.5f},
                   {1.2f, -1.5f}});
    PuzzleState s({Rope(0, 5, 0), Rope(2, 3, 1), Rope(1, 4, 2)});
    SolveResult r = Solve(b, s);
    ASSERT_TRUE(r.solved);
    EXPECT_TRUE(r.optimal);
    ASSERT_GE(r.moves.size(), 1u);
    EXPECT_EQ(r.moves.front().rope, 2);  // only the top rope may move at first
    // Replaying the plan solves the board.
    PuzzleState replay = s;
    replay.CollectFree(b);
    for (const PuzzleMove& m : r.moves) {
        ASSERT_TRUE(replay.IsLegal(b, m)) << Describe(m);
        replay.Play(b, m);
    }
    EXPECT_TRUE(replay.Solved());
}

TEST(PuzzleModel, ATangleWithNowhereToGoHasNoSolution) {
    // The two diagonals of a square whose only sockets are its corners.
    PuzzleBoard b({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    PuzzleState s({Rope(0, 2, 0), Rope(1, 3, 1)});
    SolveResult r = Solve(b, s);
    EXPECT_FALSE(r.solved);
    EXPECT_TRUE(r.moves.empty());
}

TEST(PuzzleModel, ASlicedSearchPlansLikeTheWholeOneAndStopsAtItsBudget) {
    // The stacked row again, planned from a board that is already one move in (the in-game hint
    // plans from whatever the player has made of the stage).
    PuzzleBoard b({{0, 0},
                   {1.2f, 0},
                   {2.4f, 0},
                   {0, 2},
                   {1.2f, 2},
                   {2.4f, 2},
                   {0, -1.5f},
                   {2.4f, -1.5f},
                   {1.2f, -1.5f}});
    PuzzleState s({Rope(0, 5, 0), Rope(2, 3, 1), Rope(1, 4, 2)});
    s.ApplyMove(s.LegalMoves(b).back());
    const SolveResult whole = Solve(b, s);
    ASSERT_TRUE(whole.solved);

    PuzzleSearch sliced(b, s);
    int slices = 0;
    while (!sliced.Step(1)) ++slices;
    EXPECT_GT(slices, 0);
    EXPECT_EQ(sliced.Result().moves, whole.moves);
    EXPECT_EQ(sliced.Result().expanded, whole.expanded);
    // Moves carry where the handle rested, so that they can be taken back.
    PuzzleState replay = s;
    replay.CollectFree(b);
    for (const PuzzleMove& m : whole.moves) {
        const PuzzleRope& r = replay.Ropes()[static_cast<std::size_t>(m.rope)];
        EXPECT_EQ(m.from, r.ends[m.end]);
        replay.Play(b, m);
    }

    // A budget too small to prove anything ends unsolved instead of running on.
    SolveOptions tight;
    tight.maxExpanded = 1;
    PuzzleSearch capped(b, PuzzleState({Rope(0, 5, 0), Rope(2, 3, 1), Rope(1, 4, 2)}), tight);
    std::size_t steps = 0;
    while (!capped.Step(1) && steps < 100) ++steps;
    EXPECT_TRUE(capped.Done());
    EXPECT_LE(capped.Expanded(), 4u);
}

}  // namespace
