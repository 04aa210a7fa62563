// Difficulty figures of a stage and the rules of the campaign's curve.
#include <gtest/gtest.h>

#include "level/LevelDifficulty.h"

namespace {

using namespace Game::Level;

PuzzleRope Rope(int a, int b, int layer) {
    PuzzleRope r;
    r.ends[0] = a;
    r.ends[1] = b;
    r.layer = layer;
    return r;
}

TEST(LevelDifficulty, FirstMovesThatCostExtraAreCountedByTheSearchAfterThem) {
    // The two diagonals of a square, rope 1 on top; sockets 4 and 5 off to the right, 6 inside.
    // Carrying rope 1's end from socket 3 to 4 or 5 frees both ropes; carrying it to 6 leaves
    // it across rope 0, one move wasted.
    PuzzleBoard board({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {3.5f, 0}, {3.5f, 2}, {1, 1.6f}});
    PuzzleState start({Rope(0, 2, 0), Rope(1, 3, 1)});
    SolveResult solved = Solve(board, start);
    StageDifficulty d = MeasureStage(board, start, solved);
    EXPECT_EQ(d.ropes, 2);
    EXPECT_EQ(d.par, 1);
    EXPECT_TRUE(d.proven);
    EXPECT_EQ(d.firstMoves, static_cast<int>(start.LegalMoves(board).size()));
    EXPECT_EQ(d.firstMoves, 4);  // rope 1's far end may also go to 6, clear of rope 0
    EXPECT_EQ(d.wrongFirstMoves, 1);
    EXPECT_EQ(d.worstFirstMove, 1);
    EXPECT_FALSE(d.OrderMatters());
    EXPECT_EQ(d.lockingFirstMoves, 0);
    EXPECT_DOUBLE_EQ(d.branching, static_cast<double>(d.firstMoves));
    EXPECT_DOUBLE_EQ(d.score, StageScore(d));
    // More of the same stage is more to think through.
    EXPECT_GT(LevelScore({d, d}), LevelScore({d}));
}

TEST(LevelDifficulty, TheCurveFlagsDipsWeakEndingsAndAShortLastLevel) {
    auto climb = [](int n, double from, double step, int lastPar) {
        std::vector<CurvePoint> c;
        for (int i = 0; i < n; ++i)
            c.push_back({"L" + std::to_string(i), from + step * i, i + 1 < n ? 3 : lastPar});
        return c;
    };
    struct Case {
        const char* what;
        std::vector<CurvePoint> curve;
        std::vector<std::string> expected;  // parts of the problems, in order
    };
    std::vector<Case> cases;
    cases.push_back({"a steady climb", climb(8, 2.0, 1.0, 14), {}});
    auto plateau = climb(8, 2.0, 1.0, 14);
    plateau[2].difficulty = plateau[1].difficulty;  // as hard as the level before: no dip
    cases.push_back({"a plateau", plateau, {}});
    auto dip = climb(8, 2.0, 1.0, 14);
    dip[2].difficulty = 2.9;  // from 3.0: the smallest step down is a dip
    cases.push_back({"a dip", dip, {"curve: L2 has difficulty 2.9"}});
    auto flat = climb(8, 2.0, 1.0, 14);
    flat[1].difficulty = 20.0;  // an early level harder than the ending
    cases.push_back(
        {"an early peak",
         flat,
         {"curve: L2 has difficulty 4.0", "curve: L3 is one of the last five", "curve: L4 is one",
          "curve: L5 is one", "curve: L6 is one", "curve: L7 is one"}});
    cases.push_back({"a short last level", climb(8, 2.0, 1.0, 13), {"L7 has par 13"}});
    for (const Case& c : cases) {
        std::vector<std::string> problems = CurveProblems(c.curve);
        ASSERT_EQ(problems.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < problems.size(); ++i)
            EXPECT_NE(problems[i].find(c.expected[i]), std::string::npos)
                << c.what << ": " << problems[i];
    }
}

}  // namespace
