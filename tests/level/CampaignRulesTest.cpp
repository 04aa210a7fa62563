// The campaign's rules: a tangle is found again however its board is moved, turned or mirrored,
// and told apart when a rope or a pin differs; the greedy play is judged against par the same way
// every time; and each campaign rule reports the file and the field it is about.
#include <gtest/gtest.h>

#include <filesystem>

#include "level/CampaignRules.h"
#include "level/GreedyPlay.h"
#include "level/LevelFile.h"
#include "level/TangleForm.h"

namespace {

using namespace Game::Level;

// A four-rope stage on the nine-socket diamond, par 5, that greed finishes in 6.
LevelData Diamond() {
    const auto path = std::filesystem::path(TW_TEST_DATA_DIR) / "levels" / "DiamondLevel010.json";
    auto level = ReadLevelFile(path.string());
    EXPECT_TRUE(level.ok()) << level.error();
    return level.value();
}

TEST(TangleForm, TheSameTangleHoweverTheBoardIsPlacedAndOnlyThat) {
    const StageData stage = Diamond().stages.front();
    struct Case {
        const char* what;
        void (*change)(StageData&);
        bool same;
    };
    const Case cases[] = {
        {"moved along the row of stages",
         [](StageData& s) {
             for (glm::vec2& p : s.sockets) p += glm::vec2(30.0f, -1.5f);
         },
         true},
        {"turned a quarter and mirrored",
         [](StageData& s) {
             for (glm::vec2& p : s.sockets) p = glm::vec2(p.y, p.x);
         },
         true},
        {"jittered as the generator does",
         [](StageData& s) {
             for (std::size_t i = 0; i < s.sockets.size(); ++i)
                 s.sockets[i] += glm::vec2(i % 2 ? 0.15f : -0.15f, i % 3 ? -0.1f : 0.1f);
         },
         true},
        {"sockets listed in another order, ropes swapped and relayered",
         [](StageData& s) {
             std::swap(s.sockets[0], s.sockets[8]);
             for (RopeData& r : s.ropes) {
                 for (int& e : r.ends) e = e == 0 ? 8 : e == 8 ? 0 : e;
                 std::swap(r.ends[0], r.ends[1]);
                 r.layer = 3 - r.layer;
             }
             std::swap(s.ropes[0], s.ropes[3]);
         },
         true},
        {"one end on another socket", [](StageData& s) { s.ropes[0].ends[0] = 8; }, false},
        {"an end pinned", [](StageData& s) { s.ropes[1].pinned = 0; }, false},
        {"one more socket",
         [](StageData& s) {
             s.sockets.push_back({2.5f, 2.5f});
         },
         false},
        {"stretched wider than the tolerance",
         [](StageData& s) {
             for (glm::vec2& p : s.sockets) p *= 1.5f;
         },
         false},
    };
    const TangleForm original = FormOf(stage);
    for (const Case& c : cases) {
        StageData changed = stage;
        c.change(changed);
        EXPECT_EQ(SameTangle(original, FormOf(changed)), c.same) << c.what;
        EXPECT_EQ(SameTangle(FormOf(changed), original), c.same) << c.what << " (compared back)";
    }
}

TEST(GreedyPlay, JudgedAgainstParTheSameWayEveryTime) {
    const StageData stage = Diamond().stages.front();
    const GreedyVerdict a = PlayGreedy(stage), b = PlayGreedy(stage);
    EXPECT_EQ(a.par, 5);
    EXPECT_TRUE(a.finished);
    EXPECT_EQ(a.moves, 6);
    EXPECT_FALSE(a.WithinPar());
    EXPECT_EQ(a.played, b.played);
    // Every move greed makes is legal where it makes it, and the last one solves the stage.
    const PuzzleBoard board = PuzzleBoard::FromStage(stage);
    PuzzleState here = PuzzleState::FromStage(stage);
    here.CollectFree(board);
    for (const PuzzleMove& m : a.played) {
        ASSERT_TRUE(here.IsLegal(board, m)) << Describe(m);
        here.Play(board, m);
    }
    EXPECT_TRUE(here.Solved());
    // Given a par it cannot keep, the same play is not within it; given its own length, it is.
    EXPECT_TRUE(PlayGreedy(board, PuzzleState::FromStage(stage), 6).WithinPar());
}

TEST(CampaignRules, EachRuleNamesTheFileAndTheField) {
    // Twelve copies of one level: every copy after the first repeats its tangle, the last two
    // stand where two free sockets are asked for, and a one-move stage placed sixth is filler.
    const LevelData diamond = Diamond();
    std::vector<LevelData> levels;
    std::vector<LevelReport> reports;
    for (int i = 0; i < 12; ++i) {
        LevelData l = diamond;
        l.name = "Level0" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        l.file = l.name + ".json";
        levels.push_back(l);
        reports.push_back(CheckLevel(l, l.name));
        ASSERT_TRUE(reports.back().Ok()) << reports.back().problems.front();
    }
    reports[6].stages[0].par = 1;
    const std::vector<std::string> overall = CheckCampaign(levels, reports);
    auto has = [](const std::vector<std::string>& list, const std::string& part) {
        for (const std::string& p : list) {
            if (p.find(part) != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_TRUE(reports[0].Ok());
    EXPECT_EQ(reports[1].stages[0].repeats, "Level000 stage 0");
    EXPECT_TRUE(has(reports[11].problems,
                    "Level011.json: /stages/0: a tangle of its own, found "
                    "the tangle of Level000 stage 0"));
    EXPECT_FALSE(has(reports[9].problems, "/sockets"));
    EXPECT_TRUE(has(reports[10].problems, "Level010.json: /stages/0/sockets: at least two"));
    EXPECT_FALSE(has(reports[5].problems, "filler"));
    EXPECT_TRUE(has(reports[6].problems, "Level006.json: /stages/0: a stage of par 2 or more"));
    // Greed fails in all twelve: enough. The copies are as hard as each other: a plateau, not
    // a dip, but no summit at the end.
    EXPECT_EQ(GreedyFailures(reports), 12);
    EXPECT_FALSE(has(overall, "greedy"));
    EXPECT_FALSE(has(overall, "dips"));
    EXPECT_TRUE(has(overall, "Level011 is one of the last five"));

    std::vector<LevelData> few(levels.begin(), levels.begin() + 3);
    std::vector<LevelReport> fewReports(reports.begin(), reports.begin() + 3);
    EXPECT_TRUE(has(CheckCampaign(few, fewReports),
                    "campaign: at least 8 stages the greedy play does not finish within par, "
                    "found 3"));
}

}  // namespace
