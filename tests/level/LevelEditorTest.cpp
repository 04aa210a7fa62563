// The editor's level: its edits keep every stage a legal level, and what it builds is the level
// its share code opens, judged by the checker.
#include <gtest/gtest.h>

#include "level/LevelCode.h"
#include "level/LevelEditor.h"
#include "level/PuzzleModel.h"

namespace Game::Level {
namespace {

// Two ropes of the editor's default board that cross: socket 0 to 4 and 1 to 3 on the loose
// 3-column grid (0 1 2 on the bottom row, 3 4 5 above).
LevelEditor Crossed() {
    LevelEditor editor;
    EXPECT_EQ(editor.AddRope(0, 4), "");
    EXPECT_EQ(editor.AddRope(1, 3), "");
    return editor;
}

TEST(LevelEditor, SocketsOfEveryShapeLieApartOnTheCodesGrid) {
    for (BoardShape shape : kBoardShapes) {
        for (int count : {kEditorMinSockets, kEditorDefaultSockets, kEditorMaxSockets}) {
            const auto sockets = EditorSockets(shape, count);
            ASSERT_EQ(static_cast<int>(sockets.size()), count) << ShapeName(shape);
            for (std::size_t i = 0; i < sockets.size(); ++i) {
                for (std::size_t k = i + 1; k < sockets.size(); ++k)
                    EXPECT_GE(glm::length(sockets[i] - sockets[k]), 1.0f) << ShapeName(shape);
            }
            EXPECT_EQ(sockets, EditorSockets(shape, count)) << "the same board every time";
        }
    }
}

TEST(LevelEditor, RefusesRopesTheFormatWouldRefuse) {
    LevelEditor editor = Crossed();
    int far = -1;
    for (int s = 0; s < editor.SocketCount() && far < 0; ++s) {
        if (!editor.EndOnSocket(s).Found() && !editor.InReach(2, s) && s != 2) far = s;
    }
    ASSERT_GE(far, 0);
    const struct {
        int from, to;
        const char* why;
    } cases[] = {
        {2, 2, "A rope needs two sockets"},   {0, 5, "That socket is taken"},
        {5, 4, "That socket is taken"},       {2, far, "Too far apart for a rope"},
        {2, 99, "Drop the rope on a socket"},
    };
    for (const auto& c : cases) EXPECT_EQ(editor.AddRope(c.from, c.to), c.why) << c.from << c.to;
    EXPECT_EQ(editor.Current().ropes.size(), 2u);
    EXPECT_EQ(editor.MoveEnd(editor.EndOnSocket(4), 1), "That socket is taken");
}

TEST(LevelEditor, ACrossingIsPlayableWithTheTopRopeFirst) {
    LevelEditor editor = Crossed();
    const EditVerdict verdict = CheckEdit(editor);
    EXPECT_TRUE(verdict.playable) << verdict.problem;
    EXPECT_EQ(verdict.par, 1);
    EXPECT_GT(verdict.difficulty, 0.0);

    // The level played is the level of its code: the code of the built level opens it again.
    auto level = LevelFromEdit(editor);
    ASSERT_TRUE(level) << level.error();
    auto code = EncodeLevelCode(level.value());
    ASSERT_TRUE(code) << code.error();
    EXPECT_EQ(code.value(), EncodeLevelCode(editor.Puzzle()).value());
    // The rope laid last lies on top; raising the first puts it there instead.
    EXPECT_LT(level.value().stages[0].ropes[0].layer, level.value().stages[0].ropes[1].layer);
    editor.RaiseRope(0);
    EXPECT_EQ(editor.Current().ropes.back().ends[0], 0);
}

TEST(LevelEditor, SaysWhyALevelCannotBePlayed) {
    LevelEditor empty;
    EXPECT_FALSE(CheckEdit(empty).playable);
    EXPECT_EQ(CheckEdit(empty).problem, "Drag from socket to socket to lay a rope");

    LevelEditor lone;
    ASSERT_EQ(lone.AddRope(0, 1), "");
    ASSERT_EQ(lone.AddRope(2, 5), "");
    const EditVerdict free = CheckEdit(lone);
    EXPECT_FALSE(free.playable);
    EXPECT_EQ(free.problem, "Rope 1 crosses no rope: it would be freed at once");
    EXPECT_EQ(free.problemStage, 0);
    EXPECT_TRUE(free.unsolvable);

    LevelEditor twoStages = Crossed();
    ASSERT_TRUE(twoStages.AddStage());
    EXPECT_EQ(CheckEdit(twoStages).problem, "Stage 2 has no ropes yet");

    // Three stages of a crossing each: six ropes, more than the Chevron's cables.
    LevelEditor many = Crossed();
    for (int s = 1; s < kEditorMaxStages; ++s) {
        ASSERT_TRUE(many.AddStage());
        ASSERT_EQ(many.AddRope(0, 4), "");
        ASSERT_EQ(many.AddRope(1, 3), "");
    }
    ASSERT_GT(6, MostCables("Chevron"));
    // The stages are judged first (with a figure that fits); the figure's problem comes after.
    const EditVerdict tooSmall = CheckEdit(many);
    EXPECT_FALSE(tooSmall.unsolvable);
    EXPECT_EQ(tooSmall.problem.find("Chevron draws at most "), 0u) << tooSmall.problem;
    EXPECT_FALSE(LevelFromEdit(many)) << "a level is never built with another figure";
}

TEST(LevelEditor, ABoardChangeKeepsOnlyRopesThatStillFit) {
    LevelEditor editor = Crossed();
    for (int count : {kEditorMaxSockets, 5, kEditorMinSockets}) {
        editor.SetSocketCount(count);
        for (BoardShape shape : kBoardShapes) {
            editor.SetShape(shape);
            for (const EditedRope& r : editor.Current().ropes) {
                EXPECT_LT(r.ends[0], count);
                EXPECT_LT(r.ends[1], count);
                EXPECT_TRUE(editor.InReach(r.ends[0], r.ends[1])) << ShapeName(shape);
            }
        }
    }
}

TEST(LevelEditor, APinTogglesAndMovesBetweenEnds) {
    LevelEditor editor = Crossed();
    editor.TogglePin(EndAt{0, 1});
    EXPECT_EQ(editor.Current().ropes[0].pinned, 1);
    editor.TogglePin(EndAt{0, 0});
    EXPECT_EQ(editor.Current().ropes[0].pinned, 0);
    editor.TogglePin(EndAt{0, 0});
    EXPECT_EQ(editor.Current().ropes[0].pinned, -1);
    editor.TogglePin(EndAt{1, 0});
    auto level = LevelFromEdit(editor);
    ASSERT_TRUE(level) << level.error();
    EXPECT_EQ(level.value().stages[0].ropes[1].pinned, 0);
}

TEST(LevelEditor, LengthsAndPostsKeepTheirRulesAndReachTheLevel) {
    LevelEditor editor = Crossed();
    // Rope 0 runs from (-1.5, -1.5) to (0, 0): 2.1 long, too long for a short rope's 1.8.
    EXPECT_EQ(editor.StepLength(0), "");
    EXPECT_EQ(editor.Current().ropes[0].length, 4.8f);
    EXPECT_EQ(editor.StepLength(0), "") << "no short rope fits: back to the default";
    EXPECT_EQ(editor.Current().ropes[0].length, 0.0f);
    // A long rope's end goes further than a rope of the default length.
    ASSERT_EQ(editor.StepLength(0), "");
    EXPECT_EQ(editor.MoveEnd(editor.EndOnSocket(4), 7), "");
    EXPECT_FALSE(editor.InReach(0, 7));

    const struct {
        glm::vec2 at;
        const char* why;
    } posts[] = {
        {{-1.4f, -1.6f}, "Too near a socket for a post"},
        {{0.9f, 0.9f}, ""},
        {{1.0f, 1.0f}, "There is a post there"},
        {{9.0f, 0.0f}, "A post stands on the board"},
    };
    for (const auto& p : posts) EXPECT_EQ(editor.AddPost(p.at), p.why) << p.at.x << "," << p.at.y;
    ASSERT_EQ(editor.Current().posts.size(), 1u);
    EXPECT_EQ(editor.Current().posts[0], glm::vec2(1.0f, 1.0f)) << "on the posts' grid";

    auto level = LevelFromEdit(editor);
    ASSERT_TRUE(level) << level.error();
    EXPECT_EQ(level.value().stages[0].posts.size(), 1u);
    EXPECT_EQ(level.value().stages[0].ropes[0].length, 4.8f);
    editor.RemovePost(0);
    EXPECT_TRUE(editor.Current().posts.empty());
}

TEST(LevelEditor, LockedAndCrumblingSocketsFollowTheirRopes) {
    LevelEditor editor = Crossed();
    editor.StepSocket(4);  // holds an end: crumbling, then plain, never locked
    EXPECT_TRUE(editor.Current().Crumbles(4));
    editor.StepSocket(4);
    EXPECT_FALSE(editor.Current().Crumbles(4));
    EXPECT_EQ(editor.Current().LockOn(4), nullptr);
    editor.StepSocket(5);
    editor.StepSocket(5);  // locked by the bottom rope
    editor.StepSocket(5);  // by the next one up
    ASSERT_NE(editor.Current().LockOn(5), nullptr);
    EXPECT_EQ(editor.AddRope(2, 5), "That socket is locked");
    // Raised, the key rope keeps its lock: the level names it by its new place in the stack.
    editor.RaiseRope(0);
    auto level = LevelFromEdit(editor);
    ASSERT_TRUE(level) << level.error();
    const StageData& stage = level.value().stages[0];
    ASSERT_EQ(stage.locks.size(), 1u);
    EXPECT_EQ(stage.ropes[static_cast<std::size_t>(stage.locks[0].rope)].ends[0], 1);
    editor.StepSocket(2);
    EXPECT_EQ(LevelFromEdit(editor).value().stages[0].crumbling, std::vector<int>{2});
    // Its key rope gone, a lock goes too.
    editor.RemoveRope(0);
    EXPECT_EQ(editor.Current().LockOn(5), nullptr);
}

}  // namespace
}  // namespace Game::Level
