// The shipped levels: each one loads, keeps every rule of the level checker, and together they
// make a curve from one move with two ropes to three stages of layered tangles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>

#include "level/CampaignRules.h"
#include "level/LevelChecker.h"
#include "level/LevelFile.h"
#include "level/LevelGenerator.h"
#include "level/PictureFigures.h"

namespace {

using namespace Game::Level;

// The shipped file of a level (built with filesystem paths: GCC 12 misreads chains of string +).
std::string LevelPath(const std::string& name) {
    return (std::filesystem::path(TW_ASSETS_DIR) / "Levels" / (name + ".json")).string();
}

std::string LevelFile(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "Level%03d", i);
    return name;
}

TEST(LevelContent, EveryLevelLoadsKeepsTheRulesAndTheCurveClimbs) {
    int threeStages = 0, maxRopes = 0, layered = 0, walking = 0, handleTwice = 0, detours = 0;
    std::vector<LevelData> levels;
    std::vector<LevelReport> reports;
    std::set<std::string> figures;
    for (int i = 0; i < 26; ++i) {
        const std::string name = LevelFile(i);
        auto level = ReadLevelFile(LevelPath(name));
        ASSERT_TRUE(level.ok()) << level.error();
        LevelReport report = CheckLevel(level.value(), name);
        for (const std::string& p : report.problems) ADD_FAILURE() << p;
        EXPECT_LE(level.value().stages.size(), 3u) << name;
        EXPECT_LE(level.value().RopeCount(), 10) << name;
        EXPECT_FALSE(level.value().picture.figure.empty()) << name;
        figures.insert(level.value().picture.figure);
        threeStages += level.value().stages.size() == 3 ? 1 : 0;
        maxRopes = std::max(maxRopes, level.value().RopeCount());
        bool asksThought = false;
        for (std::size_t s = 0; s < report.stages.size(); ++s) {
            const StageDifficulty& d = report.stages[s].difficulty;
            EXPECT_TRUE(d.proven) << name << " stage " << s;
            asksThought = asksThought || d.OrderMatters() || !report.stages[s].greedy.WithinPar();
            walking += d.par > d.ropes ? 1 : 0;
            handleTwice += d.handleTwice ? 1 : 0;
            // Without the reach a stage can only get shorter: the same moves stay legal.
            EXPECT_GE(d.parWithoutReach, 0) << name << " stage " << s;
            EXPECT_LE(d.parWithoutReach, d.par) << name << " stage " << s;
            detours += d.Detour() ? 1 : 0;
            // A stage where some rope starts held down by another: moves must come in order.
            PuzzleBoard board = PuzzleBoard::FromStage(level.value().stages[s]);
            PuzzleState state = PuzzleState::FromStage(level.value().stages[s]);
            bool held = false;
            for (int r = 0; r < state.RopeCount(); ++r) held = held || !state.IsMovable(board, r);
            layered += held ? 1 : 0;
        }
        // From the eleventh level on, every level has a stage that asks for thought: a wrong start
        // costs dearly, or the obvious greedy play does not make par.
        if (i >= 10) {
            EXPECT_TRUE(asksThought) << name;
        }
        if (i < 2) {
            EXPECT_EQ(level.value().RopeCount(), 2) << name;
            EXPECT_EQ(report.Par(), 1) << name;
        }
        levels.push_back(level.take());
        report.problems.clear();  // reported above; what remains below is the campaign's
        reports.push_back(std::move(report));
    }
    // The campaign's rules: no repeated tangle, greed not enough, room to think, no filler, the
    // curve without dips.
    for (const std::string& p : CheckCampaign(levels, reports)) ADD_FAILURE() << p;
    for (const LevelReport& r : reports) {
        for (const std::string& p : r.problems) ADD_FAILURE() << p;
    }
    EXPECT_EQ(figures.size(), 26u) << "every level draws a figure of its own";
    EXPECT_GE(threeStages, 2);
    EXPECT_EQ(maxRopes, 10);
    EXPECT_GE(layered, 20);
    EXPECT_GE(walking, 5) << "stages where some rope has to move more than once";
    EXPECT_GE(handleTwice, 3) << "stages whose solution carries a handle twice";
    EXPECT_GE(detours, 8) << "stages the reach makes longer";
}

// Every board shape makes stages that keep the level rules (sockets on the board, each within
// reach of another, a tangle the search solves), and the ring is wider than the reach: ends have
// to travel round it.
TEST(LevelGenerator, EveryBoardShapeMakesCheckedStages) {
    // CI builds with two compilers, and the browser's endless levels come from a third: a draw
    // whose order a compiler chooses (two in one call's arguments) changes this digest in one.
    std::uint64_t digest = 14695981039346656037ull;
    const auto mix = [&digest](float f) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        digest = (digest ^ bits) * 1099511628211ull;
    };
    for (BoardShape shape : kBoardShapes) {
        LevelRecipe recipe;
        recipe.name = "Level030";
        recipe.stages = {MakeStageRecipe(3, 2, 4, 3, shape, false, 200)};
        auto level = GenerateLevel(recipe, 7);
        ASSERT_TRUE(level.ok()) << ShapeName(shape) << ": " << level.error();
        LevelReport report = CheckLevel(level.value(), "Level030");
        for (const std::string& p : report.problems) ADD_FAILURE() << ShapeName(shape) << ": " << p;
        const StageData& stage = level.value().stages[0];
        for (glm::vec2 p : stage.sockets) {
            mix(p.x);
            mix(p.y);
        }
        mix(level.value().light.rotation.x);
        mix(level.value().light.rotation.y);
        float widest = 0.0f;
        for (glm::vec2 a : stage.sockets) {
            for (glm::vec2 b : stage.sockets) widest = std::max(widest, glm::length(a - b));
        }
        if (shape == BoardShape::Ring) {
            EXPECT_GT(widest, kRopeReach);
        }
    }
    EXPECT_EQ(digest, 16093045746703455986ull) << "the same seed made other boards";
}

TEST(LevelContent, PictureNodesFollowTheColourRules) {
    for (int i = 0; i < 26; ++i) {
        auto level = ReadLevelFile(LevelPath(LevelFile(i)));
        ASSERT_TRUE(level.ok()) << level.error();
        const PictureData& pic = level.value().picture;
        std::vector<int> second = IntendedSecondNodes(pic);
        for (std::size_t n = 0; n < second.size(); ++n) {
            ASSERT_GE(second[n], 0);
            // Same colour as colours, whatever the name of the pair.
            using Game::RopeSystem::Scripts::RopeColorConfig;
            EXPECT_TRUE(RopeColorConfig::SameColor(
                RopeColorConfig::GetColorOf(pic.nodes1[n].color),
                RopeColorConfig::GetColorOf(
                    pic.nodes2[static_cast<std::size_t>(second[n])].color)));
        }
    }
}

// Every figure of the library as the generator lays it on the wall: nodes clear of each other on
// the smallest screen, every cable within the reach and on the part of the wall the picture
// camera shows on a phone of 9:19.5 (2.8 either side), and its lines drawn taut. A plugged cable
// hangs at a rest length of about 1.26 (3.6 at the hanging scale of 0.35); shorter than 1.2 it sags
// into a U and its line is lost. A figure may keep two such cables where it means a curve (a hook,
// a tail).
TEST(LevelGenerator, EveryFigureLiesOnTheWallUncrowdedAndTaut) {
    for (const Figure& figure : Figures()) {
        engine::Random random(7);
        const int strokes = static_cast<int>(figure.strokes.size());
        const PictureData pic = GeneratePicture(figure.name, strokes, random);
        ASSERT_EQ(static_cast<int>(pic.nodes1.size()), strokes) << figure.name;
        EXPECT_TRUE(CrowdedNodes(pic).empty()) << figure.name;
        const std::vector<int> second = IntendedSecondNodes(pic);
        int sagging = 0;
        for (std::size_t n = 0; n < pic.nodes1.size(); ++n) {
            ASSERT_GE(second[n], 0) << figure.name;
            const NodeData& a = pic.nodes1[n];
            const NodeData& b = pic.nodes2[static_cast<std::size_t>(second[n])];
            const float length = glm::length(a.position - b.position);
            EXPECT_LE(length, 3.0f) << figure.name << " cable " << n;
            sagging += length < 1.2f ? 1 : 0;
            for (const NodeData* node : {&a, &b}) {
                EXPECT_LE(std::abs(node->position.x), 2.8f) << figure.name;
                EXPECT_LE(std::abs(node->position.y - 0.5f), 3.1f) << figure.name;
            }
        }
        EXPECT_LE(sagging, 2) << figure.name << ": cables too short to hang taut";
    }
}

TEST(LevelGenerator, ASeedAlwaysGivesTheSameSolvableLevel) {
    LevelRecipe recipe;
    recipe.name = "Level030";
    recipe.stages = {StageRecipe{4, 3, 5, 3, 5}};
    auto a = GenerateLevel(recipe, 99);
    auto b = GenerateLevel(recipe, 99);
    ASSERT_TRUE(a.ok()) << a.error();
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(FormatLevelText(WriteLevel(a.value())), FormatLevelText(WriteLevel(b.value())));
    LevelReport report = CheckLevel(a.value(), "Level030");
    for (const std::string& p : report.problems) ADD_FAILURE() << p;
    EXPECT_GE(report.Par(), 3);
}

TEST(LevelChecker, ReportsBrokenContentRules) {
    auto loaded = ReadLevelFile(LevelPath("Level005"));
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    LevelData level = loaded.value();
    level.file = "L.json";
    level.picture.nodes1.pop_back();                    // one node short
    level.stages[0].ropes[0].settings.tearing = false;  // could never be dragged
    LevelReport report = CheckLevel(level, "Level006");
    auto has = [&](const std::string& text) {
        for (const std::string& p : report.problems) {
            if (p.find(text) != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_TRUE(has("L.json: /name: expected \"Level006\""));
    EXPECT_TRUE(has("L.json: /picture/nodes1: at least 4 nodes"));
    EXPECT_TRUE(has("L.json: /stages/0/ropes/0/settings/tearing"));

    // A stage whose ropes are apart from the start would be collected without a move.
    LevelData apart = loaded.value();
    StageData& s = apart.stages[0];
    s.sockets = {{-1, -2}, {-1, 0}, {1, -2}, {1, 0}, {-1, 2},
                 {1, 2},   {0, 3},  {0, -3}, {2, 3}, {-2, 3}};
    s.ropes.resize(2);
    s.ropes[0].ends[0] = 0, s.ropes[0].ends[1] = 1;
    s.ropes[1].ends[0] = 2, s.ropes[1].ends[1] = 3;
    LevelReport r2 = CheckLevel(apart);
    bool untangled = false;
    for (const std::string& p : r2.problems)
        untangled =
            untangled || p.find("/stages/0/ropes/0: a rope that touches") != std::string::npos;
    EXPECT_TRUE(untangled);
}

}  // namespace
