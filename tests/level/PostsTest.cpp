// Posts on the board: a rope whose line comes within the touch clearance of a post touches it and
// is not collected, the search counts the moves a post forces, the checker keeps posts on the
// board and clear of the sockets, and the autoplayer wins a level with posts on the real ropes in
// the par the rules give. (Every first move of that level against the real ropes is in
// MoveAgreementTest.)
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "level/LevelChecker.h"
#include "level/LevelFile.h"
#include "level/PhysicalPlay.h"

namespace {

using namespace Game::Level;

PuzzleRope Rope(int a, int b, int layer = 0) {
    PuzzleRope r;
    r.ends[0] = a;
    r.ends[1] = b;
    r.layer = layer;
    return r;
}

// Level002's first stage with two posts: one beside a rope at the start, one that two of the
// first moves would lay their rope over.
LevelData PostLevel() {
    const auto path = std::filesystem::path(TW_TEST_DATA_DIR) / "levels" / "PostLevel002.json";
    auto level = ReadLevelFile(path.string());
    EXPECT_TRUE(level.ok()) << level.error();
    return level.ok() ? level.value() : LevelData{};
}

TEST(Posts, ARopeTouchesAPostWithinTheClearanceOfItsLine) {
    // The rope lies from (0, 0) to (2, 0).
    const struct {
        glm::vec2 post;
        bool touches;
    } cases[] = {
        {{1.0f, 0.0f}, true},                            // on the line
        {{1.0f, 0.29f}, true},                           // beside it
        {{1.0f, -0.31f}, false},                         // clear
        {{2.25f, 0.0f}, true},                           // past the end, by less than the clearance
        {{2.35f, 0.0f}, false},  {{-0.2f, 0.2f}, true},  // diagonally off the other end, 0.28
    };
    for (const auto& c : cases) {
        PuzzleBoard board({{0, 0}, {2, 0}});
        board.SetPosts({c.post});
        EXPECT_EQ(board.TouchesPost(Rope(0, 1)), c.touches) << c.post.x << ", " << c.post.y;
        PuzzleState state({Rope(0, 1)});
        EXPECT_EQ(state.IsFree(board, 0), !c.touches);
        EXPECT_EQ(state.CollectFree(board).size(), c.touches ? 0u : 1u);
    }
}

TEST(Posts, TheSearchCarriesARopeClearOfAPostOrFindsNoWay) {
    // Alone on the board, the rope touches nothing but the post: one move carries it clear.
    PuzzleBoard board({{0, 0}, {2, 0}, {2, -1.0f}, {0, 1.0f}});
    board.SetPosts({{1.0f, 0.1f}});
    SolveResult solved = Solve(board, PuzzleState({Rope(0, 1)}));
    ASSERT_TRUE(solved.solved);
    EXPECT_TRUE(solved.optimal);
    EXPECT_EQ(solved.moves.size(), 1u);
    // Wherever its ends go, its line passes a post: no solution.
    PuzzleBoard walled({{0, 0}, {2, 0}, {2, 1.0f}});
    walled.SetPosts({{1.0f, 0.1f}, {1.0f, 0.5f}, {2.0f, 0.5f}});
    EXPECT_FALSE(Solve(walled, PuzzleState({Rope(0, 1)})).solved);
    // The search's estimate (a move for each touching pair of a matching, and one for each rope
    // on a post outside it) never overestimates: on the fixture par is still proven the fewest.
    const LevelReport report = CheckLevel(PostLevel(), "PostLevel002");
    for (const std::string& p : report.problems) ADD_FAILURE() << p;
    ASSERT_EQ(report.stages.size(), 1u);
    EXPECT_TRUE(report.stages[0].optimal);
    EXPECT_EQ(report.Par(), 2);
}

TEST(Posts, TheCheckerKeepsPostsOnTheBoardAndClearOfTheSockets) {
    const LevelData good = PostLevel();
    const glm::vec2 socket = good.stages[0].sockets[3];
    const struct {
        glm::vec2 post;
        const char* problem;
    } cases[] = {
        {socket,
         "/stages/0/posts/2: a post at least 0.5 from every socket (socket 3 is 0.00 away)"},
        {socket + glm::vec2(0.4f, 0.0f),
         "/stages/0/posts/2: a post at least 0.5 from every socket (socket 3 is 0.40 away)"},
        {{0.0f, 40.0f}, "/stages/0/posts/2: a post on the board"},
    };
    CheckOptions quick;
    quick.measureDifficulty = false;
    for (const auto& c : cases) {
        LevelData level = good;
        level.stages[0].posts.push_back(c.post);
        const LevelReport report = CheckLevel(level, "PostLevel002", quick);
        bool found = false;
        for (const std::string& p : report.problems)
            found = found || p.find(c.problem) != std::string::npos;
        EXPECT_TRUE(found) << c.problem;
    }
}

TEST(Posts, TheAutoplayerWinsABoardWithPostsInParOnTheRealRopes) {
    engine::Log::SetEcho(false);
    const AutoplayResult played = PlayWithPhysics(PostLevel(), 300.0);
    EXPECT_TRUE(played.finished) << played.failure;
    EXPECT_EQ(played.moves, 2);
    engine::Log::SetEcho(true);
}

}  // namespace
