// A level from its template to the victory request: loading by identifier, stages in order, each
// collected rope plugged into the next picture node, the colour rules of the nodes, and the
// ending's fade, ten flickers and the popup request.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSettings.h"
#include "gamecycle/TalGameController.h"
#include "level/LevelBuilder.h"
#include "level/LevelFile.h"
#include "level/LevelStage.h"
#include "level/PictureView.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"
#include "ropes/RopeHandleTargetColored.h"
#include "tests/TempDir.h"

namespace {

using namespace Game::Level;
using namespace Game::Level::Scripts;
using namespace Game::RopeSystem::Scripts;
using Talwick::TalwickGameCycle::TalGameController;

constexpr float kFrame = 1.0f / 60.0f;

class LevelFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Log::Clear();
        TalGameController::SelectedLevelName = [this] { return selected; };
    }
    void TearDown() override {
        TalGameController::SelectedLevelName = nullptr;
        engine::Log::SetEcho(true);
    }
    void RunFor(double seconds) {
        const double end = rt.time.time + seconds;
        while (rt.time.time < end) rt.Frame(kFrame);
    }
    // Two stages of two ropes each, laid apart so that each stage is collected as soon as the
    // rule allows: this test is about what follows the collection.
    LevelData TwoStages() {
        LevelData level;
        level.name = "Level000";
        for (int s = 0; s < 2; ++s) {
            StageData st;
            st.boardPosition = glm::vec3(30.0f * static_cast<float>(s), 0, 0);
            st.sockets = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
            for (int r = 0; r < 2; ++r) {
                RopeData rope;
                rope.id = "Rope0" + std::to_string(s * 2 + r + 1);
                rope.ends[0] = r * 2;
                rope.ends[1] = r * 2 + 1;
                st.ropes.push_back(rope);
            }
            level.stages.push_back(st);
        }
        using C = RopeColors;
        level.picture.nodes1 = {
            {C::Purple, {-2, 2}}, {C::Red, {-1, 2}}, {C::Cyan, {1, 2}}, {C::Green, {2, 2}}};
        level.picture.nodes2 = {{C::Purple2, {-2, -1}},
                                {C::Red, {-1, -1}},
                                {C::Purple, {0, -1}},
                                {C::Cyan, {1, -1}},
                                {C::Green2, {2, -1}}};
        return level;
    }
    // What the rope manager does when a cable end is released over a node.
    static void Plug(RopeController* rope, RopeHandleTargetColored* node) {
        rope->Handle2()->GrabSwingingHandle();
        rope->Handle2()->SnapTo(node->SnapPosition(), node);
        rope->Handle2()->DoOnConnectedToPictureNode(node->Color());
    }

    engine::Runtime rt;
    std::string selected = "Level003";
};

TEST_F(LevelFlowTest, TheSelectedLevelIsLoadedByItsIdentifierAndStarted) {
    auto* controllerObject = rt.CreateObject("GameController");
    auto* controller = controllerObject->AddComponent<TalGameController>();
    std::vector<std::string> events;
    controller->CurrentLevelAssigned.Subscribe([&](auto*) { events.push_back("assigned"); });
    controller->LevelInitialized.Subscribe([&](auto* l) {
        // Raised from the base part of Initialize: the stages are not started yet.
        auto* level = dynamic_cast<TanglewireLevelBehaviour*>(l);
        events.push_back(level && level->CurrentStage() == nullptr ? "initialized"
                                                                   : "initialized late");
    });
    controller->LevelStarted.Subscribe([&](auto*) { events.push_back("started"); });
    auto* level = controller->LoadNextLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Owner().Name(), "Level003");
    controller->InitializeAndStartLevel();
    EXPECT_EQ(events, (std::vector<std::string>{"assigned", "initialized", "started"}));
    auto* tangle = dynamic_cast<TanglewireLevelBehaviour*>(level);
    ASSERT_NE(tangle, nullptr);
    EXPECT_EQ(tangle->CurrentStageIndex(), 0);
    EXPECT_FALSE(tangle->IsInPictureState());
    EXPECT_EQ(tangle->CurrentStage()->Ropes().size(), 3u);
}

TEST_F(LevelFlowTest, AMissingOrMalformedLevelFileCreatesNoLevel) {
    auto* controller = rt.CreateObject("GameController")->AddComponent<TalGameController>();
    selected = "Level099";
    EXPECT_EQ(controller->LoadNextLevel(), nullptr);
    EXPECT_TRUE(engine::Log::Contains("Cannot load level [Levels/Level099] from resources"));

    const auto dir = tests::TempDir("level_flow");
    std::filesystem::create_directories(dir / "Levels");
    std::ofstream(dir / "Levels" / "Level000.json")
        << R"({"version": 1, "name": "Level000", "stages": 3})";
    engine::Resources::Get().SetRoot(dir);
    selected = "Level000";
    EXPECT_EQ(controller->LoadNextLevel(), nullptr);
    EXPECT_TRUE(engine::Log::Contains("Level000.json: /stages: expected an array"));
    std::filesystem::remove_all(dir);
}

TEST_F(LevelFlowTest, StagesRunInOrderAndCablesPlugIntoNodesOfTheirColour) {
    auto* root = rt.CreateObject("Level000");
    BuildLevel(*root, TwoStages());
    auto* level = root->GetComponent<TanglewireLevelBehaviour>();
    for (auto* rope : rt.FindAll<RopeController>(true)) rope->Initialize({0, 0, 0, 1});
    level->Initialize();
    PictureView* picture = level->Picture();
    LevelStage* first = level->CurrentStage();
    ASSERT_NE(first, nullptr);

    // Collected at 2 s, each rope handed to the picture when its 0.5 s collapse ends.
    RunFor(2.3);
    EXPECT_TRUE(picture->AllCollectedRopes().empty());
    RunFor(0.4);
    ASSERT_EQ(picture->AllCollectedRopes().size(), 2u);
    EXPECT_TRUE(level->IsInPictureState());
    EXPECT_EQ(level->CurrentStage(), nullptr);
    RunFor(0.2);
    RopeController* a = picture->AllCollectedRopes()[0];
    RopeController* b = picture->AllCollectedRopes()[1];
    auto nodes1 = picture->Handle1Targets();
    auto nodes2 = picture->Handle2Targets();
    // First ends take the first nodes in order, with their colours.
    EXPECT_EQ(a->Handle1()->ConnectedTargetInPictureMode(), nodes1[0]);
    EXPECT_TRUE(RopeColorConfig::SameColor(a->BaseColor(),
                                           RopeColorConfig::GetColorOf(RopeColors::Purple)));
    EXPECT_FALSE(nodes1[0]->ColliderEnabled());
    EXPECT_TRUE(a->IsHanged());

    // A Purple cable makes the Purple node glow but not the Purple2 one, which accepts it all the
    // same.
    a->Handle2()->GrabSwingingHandle();
    EXPECT_TRUE(nodes2[2]->IsGlowing());
    EXPECT_FALSE(nodes2[0]->IsGlowing());
    int connected = 0;
    picture->StageCablesConnected.Subscribe([&] { ++connected; });
    Plug(a, nodes2[0]);
    RunFor(0.2);
    EXPECT_FALSE(nodes2[2]->IsGlowing());  // let go: the glow stops
    EXPECT_EQ(connected, 0);               // one cable of the stage still hangs
    Plug(b, nodes2[1]);
    RunFor(0.2);
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(level->CurrentStageIndex(), 1);
    EXPECT_FALSE(level->IsInPictureState());

    // The second stage's ropes take the picture's next nodes.
    RunFor(3.0);
    ASSERT_EQ(picture->AllCollectedRopes().size(), 4u);
    EXPECT_EQ(picture->AllCollectedRopes()[2]->Handle1()->ConnectedTargetInPictureMode(),
              nodes1[2]);
}

TEST_F(LevelFlowTest, TheEndingFadesTheLightsFlickersTenTimesAndAsksForTheVictoryPopup) {
    LevelData data = TwoStages();
    data.stages.resize(1);
    auto* root = rt.CreateObject("Level000");
    BuildLevel(*root, data);
    auto* level = root->GetComponent<TanglewireLevelBehaviour>();
    for (auto* rope : rt.FindAll<RopeController>(true)) rope->Initialize({0, 0, 0, 1});
    level->Initialize();
    PictureView* picture = level->Picture();
    RunFor(2.9);
    ASSERT_EQ(picture->AllCollectedRopes().size(), 2u);
    auto nodes2 = picture->Handle2Targets();
    const glm::vec4 ambient = rt.GetService<engine::render::RenderSettings>().ambientLight;
    int victory = 0;
    picture->VictoryRequested.Subscribe([&] { ++victory; });
    Plug(picture->AllCollectedRopes()[0], nodes2[0]);
    Plug(picture->AllCollectedRopes()[1], nodes2[1]);
    rt.Frame(kFrame);
    rt.Frame(kFrame);
    const double t0 = rt.time.time;  // the ending started within the last two frames
    ASSERT_TRUE(picture->IsFinalAnimationRunning());

    RunFor(0.75);
    EXPECT_FLOAT_EQ(level->MainLight()->intensity, 0.0f);
    const glm::vec4 dim = rt.GetService<engine::render::RenderSettings>().ambientLight;
    EXPECT_NEAR(dim.r, ambient.r * 0.02f, 1e-4f);
    EXPECT_NEAR(dim.b, ambient.b * 0.02f, 1e-4f);

    std::vector<double> flickers;
    int seen = 0;
    double litAt = -1.0;
    while (rt.time.time - t0 < 5.0 && victory == 0) {
        rt.Frame(kFrame);
        while (seen < picture->FlickerCount()) {
            flickers.push_back(rt.time.time - t0);
            ++seen;
        }
        if (litAt < 0.0 && picture->WasLit()) litAt = rt.time.time - t0;
    }
    ASSERT_EQ(flickers.size(), 10u);
    EXPECT_NEAR(flickers.front(), 1.5, 0.05);
    for (std::size_t i = 1; i < flickers.size(); ++i)
        EXPECT_NEAR(flickers[i] - flickers[i - 1], 0.1, 0.02);
    EXPECT_EQ(victory, 1);
    // Lit after the flickers; the popup is asked for once the lit figure has held the screen.
    EXPECT_NEAR(litAt, 2.5, 0.1);
    EXPECT_NEAR(rt.time.time - t0, 2.5 + PictureView::kLitHold, 0.1);
}

}  // namespace
