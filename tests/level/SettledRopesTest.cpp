// Ropes left alone come to rest: a few seconds after a level is laid out no particle moves from
// one frame to the next by anything the eye could see, and later not at all (to the precision of
// a float). The window stops drawing once nothing moves, so a rope that keeps trembling keeps the
// game drawing, and a state dump taken twice at rest would differ.
//
// The board is a fixture (a copy of a crowded level as the generator once made it): the shipped
// levels change with the campaign. Its two stages lie side by side, the second thirty units from
// the origin, where a float's rounding is sixteen times coarser.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/rope/RopeSolver.h"
#include "level/LevelBuilder.h"
#include "level/LevelFile.h"
#include "level/LevelStage.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"

namespace {

using Game::RopeSystem::Scripts::RopeController;

constexpr float kFrame = 1.0f / 60.0f;

class SettledRopesTest : public ::testing::Test {
protected:
    engine::Runtime rt;
    std::vector<RopeController*> ropes;

    Game::Level::Scripts::TanglewireLevelBehaviour* played = nullptr;

    void SetUp() override {
        engine::Log::SetEcho(false);
        const auto path =
            std::filesystem::path(TW_TEST_DATA_DIR) / "levels" / "EightRopeLevel021.json";
        auto level = Game::Level::ReadLevelFile(path.string());
        ASSERT_TRUE(level.ok()) << level.error();
        engine::SceneObject* root = rt.CreateObject("Level");
        Game::Level::BuildLevel(*root, level.value());
        for (auto* r : rt.FindAll<RopeController>(true)) r->Initialize({0, 0, 0, 1});
        played = root->GetComponent<Game::Level::Scripts::TanglewireLevelBehaviour>();
        played->Initialize();
        for (auto* r : rt.FindAll<RopeController>(true)) {
            if (r->Rope()) ropes.push_back(r);
        }
        ASSERT_GE(ropes.size(), 8u);
    }
    void TearDown() override { engine::Log::SetEcho(true); }

    void Run(double seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60.0); ++f) rt.Frame(kFrame);
    }

    // The most a particle of the stage near the origin (0) or of the one thirty units off (1)
    // moves in one frame over `seconds`.
    std::array<float, 2> MostMovedPerFrame(double seconds) {
        std::array<float, 2> most{0.0f, 0.0f};
        std::vector<glm::vec3> before = Positions();
        for (int f = 0; f < static_cast<int>(seconds * 60.0); ++f) {
            rt.Frame(kFrame);
            const std::vector<glm::vec3> now = Positions();
            for (std::size_t i = 0; i < now.size(); ++i) {
                float& m = most[now[i].x > 15.0f ? 1 : 0];
                m = std::max(m, glm::length(now[i] - before[i]));
            }
            before = now;
        }
        return most;
    }

    std::vector<glm::vec3> Positions() const {
        std::vector<glm::vec3> out;
        for (RopeController* r : ropes) {
            for (int i = 0; i < r->Rope()->ParticleCount(); ++i)
                out.push_back(r->Rope()->ParticlePosition(i));
        }
        return out;
    }
};

// Both stages: resting ropes that cross each other, lie on each other and on the board. The
// ropes used to keep a note of half the physics step's rate (the order of the contacts at a
// crossing swapped every step) of a millimetre or more a frame, and the stage far from the origin
// kept a tenth of a millimetre of rounding noise.
TEST_F(SettledRopesTest, AStageLeftAloneComesToRestAndStaysStill) {
    Run(6.0);
    const auto soon = MostMovedPerFrame(2.0);
    Run(6.0);
    const auto later = MostMovedPerFrame(2.0);
    std::printf("most moved in a frame, 6 to 8 s: %.3g and %.3g; 14 to 16 s: %.3g and %.3g\n",
                soon[0], soon[1], later[0], later[1]);
    // A tenth of a millimetre is a tenth of a pixel of the board's camera on a phone.
    EXPECT_LT(soon[0], 1e-4f);
    EXPECT_LT(soon[1], 1e-4f);
    // Then still: near the origin under a hundredth of a millimetre, thirty units off (where a
    // float's rounding is 2e-6) under a twentieth.
    EXPECT_LT(later[0], 1e-5f);
    EXPECT_LT(later[1], 5e-5f);
}

// A stage at rest costs no frame: once its ropes have settled its solver sleeps, the stage not
// being played with it, and a plug carried on one stage wakes that stage alone.
TEST_F(SettledRopesTest, AStageAtRestSleepsUntilAPlugMoves) {
    ASSERT_EQ(played->Stages().size(), 2u);
    engine::RopeSolver& first = played->Stages()[0]->Solver();
    engine::RopeSolver& next = played->Stages()[1]->Solver();
    Run(8.0);
    EXPECT_TRUE(first.IsAsleep());
    EXPECT_TRUE(next.IsAsleep());
    Game::RopeSystem::Scripts::RopeHandle* plug = played->Stages()[0]->Ropes()[0]->Handle1();
    const glm::vec3 from = plug->GetTransform().Position();
    for (int f = 0; f < 30; ++f) {
        plug->MoveTo(from + glm::vec3(0.01f * static_cast<float>(f), 0.5f, 0.0f));
        rt.Frame(kFrame);
        // Not every frame of 60 a second has a physics step of 50 a second: by the second one
        // the move has been taken.
        if (f >= 1) {
            ASSERT_FALSE(first.IsAsleep()) << f;
        }
    }
    EXPECT_TRUE(next.IsAsleep());
}

}  // namespace
