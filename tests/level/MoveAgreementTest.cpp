// The ropes obey the puzzle's rules, move by move: every plug of the first stage of every level
// dragged straight to every free socket within reach, as a finger drags, and after 5 s of rest
// the outcome (sent back, or the ropes collected) is the rules' verdict. TW_AGREEMENT_TABLE=1
// prints the table per level; the test fails on the first level with a move that disagrees and
// names every such move.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "level/EndlessLevels.h"
#include "level/LevelFile.h"
#include "level/LevelStage.h"
#include "level/PhysicalPlay.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandleTargetColored.h"

namespace {

using namespace Game::Level;

LevelData LoadLevel(int index) {
    char name[16];
    std::snprintf(name, sizeof name, "Level%03d", index);
    const std::filesystem::path file = std::filesystem::path(TW_ASSETS_DIR) / "Levels" / name;
    auto level = ReadLevelFile(file.string() + ".json");
    EXPECT_TRUE(level.ok()) << name;
    return level.ok() ? level.value() : LevelData{};
}

struct Tally {
    int moves = 0;
    int agreeing = 0;
    std::string disagreements;
};

// A level file kept under tests/data/levels: a fixture that stays as it is when the campaign is
// rebuilt.
auto ReadFixture(const char* file) {
    return ReadLevelFile((std::filesystem::path(TW_TEST_DATA_DIR) / "levels" / file).string());
}

// One drag from where the ropes lie now, then 5 s of rest: what the ropes made of the move.
MoveOutcome DragAndRest(PhysicalLevel& physical, const PuzzleMove& move) {
    const auto before = physical.Observe();
    physical.Drag(move);
    physical.RunFor(5.0);
    return RopesOutcome(before, physical.Observe(), move);
}

// The same from a fresh start of the first stage.
MoveOutcome DragFromStart(const LevelData& level, const PuzzleMove& move) {
    PhysicalLevel physical(level);
    physical.StartFirstStage();
    return DragAndRest(physical, move);
}

std::string Disagreement(const PuzzleMove& move, const MoveOutcome& verdict,
                         const MoveOutcome& ropes) {
    return "\n  " + Describe(move) + ": rules " + Describe(verdict) + ", ropes " + Describe(ropes);
}

// One level's first-stage table: each move from a fresh start.
Tally PlayFirstStage(const LevelData& level) {
    Tally tally;
    const StageData& stage = level.stages.front();
    const PuzzleBoard board = PuzzleBoard::FromStage(stage);
    for (const PuzzleMove& move : FirstStageMoves(level)) {
        PuzzleState rules = PuzzleState::FromStage(stage);
        const MoveOutcome verdict = RulesVerdict(board, rules, move);
        const MoveOutcome ropes = DragFromStart(level, move);
        ++tally.moves;
        if (ropes == verdict) {
            ++tally.agreeing;
        } else {
            tally.disagreements += Disagreement(move, verdict, ropes);
        }
    }
    return tally;
}

int LevelCount() {
    int n = 0;
    while (std::filesystem::exists(
        std::filesystem::path(TW_ASSETS_DIR) / "Levels" /
        ("Level" + std::string(n < 10 ? "00" : "0") + std::to_string(n) + ".json")))
        ++n;
    return n;
}

// The sanitizers make a step some thirty times slower (the whole table takes minutes there): they
// play the first moves of two levels (Level000 and Level013, 15 moves) and five random sequences.
#ifdef TW_SANITIZE
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
bool InSlice(int level) {
    return !kSanitized || level == 0 || level == 13;
}

TEST(MoveAgreement, EveryFirstMoveOfEveryLevelDoesWhatTheRulesSay) {
    engine::Log::SetEcho(false);
    const bool print = std::getenv("TW_AGREEMENT_TABLE") != nullptr;
    int moves = 0, agreeing = 0;
    for (int i = 0, n = LevelCount(); i < n; ++i) {
        if (!InSlice(i)) continue;
        const LevelData level = LoadLevel(i);
        const Tally t = PlayFirstStage(level);
        moves += t.moves;
        agreeing += t.agreeing;
        if (print)
            std::printf("%s %d/%d%s\n", level.name.c_str(), t.agreeing, t.moves,
                        t.disagreements.c_str());
        EXPECT_EQ(t.agreeing, t.moves) << level.name << t.disagreements;
    }
    if (print) std::printf("all %d/%d\n", agreeing, moves);
    engine::Log::SetEcho(true);
}

// Random play, under-rope drags included, across the campaign and endless levels 1 to 20: the
// model and the ropes agree after every drop. A sequence is three drags from a level's start;
// the unit run plays one per level (46; 5 under the sanitizers), TW_RANDOM_PLAY_SEQUENCES=200 the
// whole soak (ctest's soak.random_play, about 16 s in release).
TEST(MoveAgreement, RandomPlayKeepsTheRopesOnTheRulesBoard) {
    engine::Log::SetEcho(false);
    constexpr int kEndless = 20;
    const int campaign = LevelCount();
    const char* wanted = std::getenv("TW_RANDOM_PLAY_SEQUENCES");
    const int sequences = wanted ? std::atoi(wanted) : kSanitized ? 5 : campaign + kEndless;
    std::vector<LevelData> levels;
    for (int i = 0; i < campaign; ++i) levels.push_back(LoadLevel(i));
    // An endless level is made only once the real ropes have won it, which under the sanitizers
    // takes most of a minute a level: they are made only when the sequences reach them.
    for (int n = 1; n <= kEndless && sequences > campaign; ++n) {
        auto endless = MakeEndlessLevel(n);
        ASSERT_TRUE(endless.ok()) << endless.error();
        levels.push_back(endless.value());
    }
    int disagreeing = 0;
    for (int i = 0; i < sequences; ++i) {
        const LevelData& level = levels[static_cast<std::size_t>(i) % levels.size()];
        const std::string wrong = PlayRandomDrags(level, static_cast<unsigned>(i), 3);
        if (!wrong.empty()) ++disagreeing;
        EXPECT_EQ(wrong, "");
    }
    std::printf("random play: %d of %d sequences agree\n", sequences - disagreeing, sequences);
    engine::Log::SetEcho(true);
}

// Ropes of three lengths (2.4, 3.6 and 4.8: reaches 1.8, 3.0 and 4.2) on one board: each plug of
// the two ropes on top dragged straight to every free socket up to 4.8 from its rope's other end,
// so past each rope's reach as well as within it. The short rope is sent back from sockets the
// others reach, the long one lands where a rope of 3.6 could not: as the rules say.
TEST(MoveAgreement, RopesOfTheirOwnLengthsReachWhatTheRulesSay) {
    engine::Log::SetEcho(false);
    auto read = ReadFixture("RopeLengths.json");
    ASSERT_TRUE(read.ok()) << read.error();
    const LevelData& level = read.value();
    const StageData& stage = level.stages.front();
    const PuzzleBoard board = PuzzleBoard::FromStage(stage);
    const PuzzleState start = PuzzleState::FromStage(stage);
    int moves = 0, pastStandardReach = 0, shortOfStandardReach = 0;
    std::string disagreements;
    for (int r = 0; r < start.RopeCount(); ++r) {
        if (!start.IsMovable(board, r)) continue;
        const PuzzleRope& rope = start.Ropes()[static_cast<std::size_t>(r)];
        for (int e = 0; e < 2; ++e) {
            for (int t = 0; t < board.SocketCount(); ++t) {
                const float apart = board.ReachDistance(t, rope.ends[1 - e]);
                if (start.RopeAt(t) >= 0 || apart > 4.8f) continue;
                if (kSanitized && (t + e) % 3 != 0) continue;
                const PuzzleMove move{r, e, t, rope.ends[e]};
                PuzzleState rules = start;
                const MoveOutcome verdict = RulesVerdict(board, rules, move);
                // The moves only a rope's own length decides.
                if (apart >= kRopeReach && !verdict.refused) ++pastStandardReach;
                if (apart < kRopeReach && board.ReachOf(rope) < apart) ++shortOfStandardReach;
                const MoveOutcome ropes = DragFromStart(level, move);
                ++moves;
                if (ropes != verdict) disagreements += Disagreement(move, verdict, ropes);
            }
        }
    }
    EXPECT_GT(pastStandardReach, 0) << "the fixture has no move only the long rope reaches";
    EXPECT_GT(shortOfStandardReach, 0) << "the fixture has no move the short rope falls short of";
    EXPECT_EQ(disagreements, "") << moves << " moves";
    engine::Log::SetEcho(true);
}

// Posts: Level002's board with two posts, one that a rope lies beside at the start and one that
// two of the first moves would lay their rope over. Every plug to every free socket, as above:
// the ropes kept by a post are kept, and those carried clear are collected.
TEST(MoveAgreement, EveryFirstMoveOnABoardWithPostsDoesWhatTheRulesSay) {
    engine::Log::SetEcho(false);
    auto level = ReadFixture("PostLevel002.json");
    ASSERT_TRUE(level.ok()) << level.error();
    ASSERT_EQ(level.value().stages.front().posts.size(), 2u);
    const Tally t = PlayFirstStage(level.value());
    EXPECT_GT(t.moves, 4);
    EXPECT_EQ(t.agreeing, t.moves) << t.disagreements;
    // And on from there: random drags, the board checked against the rules after every drop.
    for (unsigned seed = 1; seed <= (kSanitized ? 1u : 6u); ++seed)
        EXPECT_EQ(PlayRandomDrags(level.value(), seed, 3), "") << "seed " << seed;
    engine::Log::SetEcho(true);
}

// A padlocked socket: every first move (those onto the padlock included, which the ropes send
// back), then random play past the key rope's collection, after which the socket takes a plug.
TEST(MoveAgreement, ALockedSocketRefusesPlugsUntilItsKeyRopeIsCollected) {
    engine::Log::SetEcho(false);
    auto read = ReadFixture("LockedSocket.json");
    ASSERT_TRUE(read.ok()) << read.error();
    const LevelData& level = read.value();
    const int lock = level.stages[0].locks.at(0).socket;
    int ontoLock = 0;
    for (const PuzzleMove& m : FirstStageMoves(level)) ontoLock += m.target == lock ? 1 : 0;
    EXPECT_GT(ontoLock, 0) << "no first move tries the padlock";
    const Tally t = PlayFirstStage(level);
    EXPECT_EQ(t.agreeing, t.moves) << t.disagreements;
    // The stage's solution, and after it every plug onto the opened socket, with the ropes.
    const StageData& stage = level.stages[0];
    const PuzzleBoard board = PuzzleBoard::FromStage(stage);
    PuzzleState rules = PuzzleState::FromStage(stage);
    const SolveResult plan = Solve(board, rules);
    ASSERT_TRUE(plan.solved);
    PhysicalLevel physical(level);
    physical.StartFirstStage();
    bool landedOnOpened = false;
    for (const PuzzleMove& move : plan.moves) {
        const bool wasClosed = rules.Closed(board, lock);
        const MoveOutcome verdict = RulesVerdict(board, rules, move);
        EXPECT_EQ(DragAndRest(physical, move), verdict) << Describe(move);
        landedOnOpened = landedOnOpened || (move.target == lock && !wasClosed);
    }
    EXPECT_TRUE(rules.Solved());
    EXPECT_TRUE(landedOnOpened || !rules.Closed(board, lock));
    engine::Log::SetEcho(true);
}

// Crumbling sockets: every first move (those off a crumbling socket leave it gone), then random
// play, which tries plugs on crumbled sockets too: the ropes keep to the rules after every drop.
TEST(MoveAgreement, ACrumbledSocketTakesNoPlugAgain) {
    engine::Log::SetEcho(false);
    auto read = ReadFixture("CrumblingSocket.json");
    ASSERT_TRUE(read.ok()) << read.error();
    const LevelData& level = read.value();
    const Tally t = PlayFirstStage(level);
    EXPECT_EQ(t.agreeing, t.moves) << t.disagreements;
    const int sequences = kSanitized ? 1 : 6;
    for (int seed = 0; seed < sequences; ++seed)
        EXPECT_EQ(PlayRandomDrags(level, static_cast<unsigned>(seed), 4), "");
    // Two moves off crumbling sockets, the second freeing its rope: both sockets are gone by the
    // rules, and the ropes end where the rules have them.
    const StageData& stage = level.stages[0];
    const PuzzleBoard board = PuzzleBoard::FromStage(stage);
    PuzzleState rules = PuzzleState::FromStage(stage);
    rules.Play(board, {1, 0, 1, 6});  // Rope02 off socket 6 onto the crumbling socket 1
    rules.Play(board, {1, 1, 2, 4});  // and off the crumbling socket 4: both crumble
    EXPECT_TRUE(rules.Closed(board, 4));
    PhysicalLevel physical(level);
    physical.StartFirstStage();
    physical.Drag({1, 0, 1, 6});
    physical.RunFor(5.0);
    physical.Drag({1, 1, 2, 4});
    physical.RunFor(5.0);
    EXPECT_TRUE(SameBoard(rules, physical.Observe()));
    engine::Log::SetEcho(true);
}

// A carried rope rides over the rope it sweeps across: the rope lying there is not pushed,
// dragged or hooked, and after the drop the carried rope lies on top where the two cross.
TEST(MoveAgreement, ACarriedRopeRidesOverTheRopeItSweepsAcross) {
    engine::Log::SetEcho(false);
    LevelData data;
    data.name = "Level000";
    StageData stage;
    stage.camera.position = {0.0f, 9.5f, 0.0f};
    stage.sockets = {{-1.2f, -0.6f}, {1.2f, -0.6f}, {0.0f, 0.0f}, {0.0f, 2.0f}, {1.0f, 1.2f}};
    RopeData carried, lying;
    carried.id = "Rope01", carried.ends[0] = 0, carried.ends[1] = 1, carried.layer = 0;
    lying.id = "Rope02", lying.ends[0] = 2, lying.ends[1] = 3, lying.layer = 0;
    stage.ropes = {carried, lying};
    data.stages = {stage};
    using Game::RopeSystem::Scripts::RopeColors;
    data.picture.nodes1 = {{RopeColors::Red, {-1, 1}}, {RopeColors::Blue, {1, 1}}};
    data.picture.nodes2 = {{RopeColors::Blue2, {-1, -1}}, {RopeColors::Red2, {1, -1}}};

    PhysicalLevel physical(data);
    physical.StartFirstStage();
    engine::SolverRope& under = *physical.Stage().Ropes()[1]->Rope();
    std::vector<glm::vec3> start;
    for (int i = 0; i < under.ParticleCount(); ++i) start.push_back(under.ParticlePosition(i));
    physical.Drag({0, 1, 4, 1});
    physical.RunFor(3.0);
    float pushed = 0.0f;
    for (int i = 0; i < under.ParticleCount(); ++i)
        pushed = std::max(
            pushed, glm::length(under.ParticlePosition(i) - start[static_cast<std::size_t>(i)]));
    EXPECT_LT(pushed, 0.02f) << "the rope lying across the carried one's way was moved";
    ASSERT_EQ(physical.Observe()[0].ends[1], 4) << "the drop did not land";
    // Where they cross (x = 0), the carried rope lies above.
    engine::SolverRope& over = *physical.Stage().Ropes()[0]->Rope();
    auto heightAtCrossing = [](const engine::SolverRope& rope) {
        float best = 1e9f, y = 0.0f;
        for (int i = 0; i < rope.ParticleCount(); ++i) {
            const glm::vec3 p = rope.ParticlePosition(i);
            const float d = std::abs(p.x) + (p.z > 0.38f ? p.z - 0.38f : 0.38f - p.z);
            if (d < best) best = d, y = p.y;
        }
        return y;
    };
    EXPECT_GT(heightAtCrossing(over), heightAtCrossing(under) + 0.1f);
    engine::Log::SetEcho(true);
}

}  // namespace
