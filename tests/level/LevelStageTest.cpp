// The untangle rule of a stage, on real ropes in the rope world: the 2 s start delay, the 0.75 s
// rest of every handle, contacts whose segments lie nearer than the puzzle's clearance across the
// board keeping ropes, and the end of the stage only after
// the last collapse.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenManager.h"
#include "level/LevelBuilder.h"
#include "level/LevelStage.h"
#include "level/PuzzleModel.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"

namespace {

using namespace Game::Level;
using Game::Level::Scripts::LevelStage;
using Game::RopeSystem::Scripts::RopeController;

constexpr float kFrame = 1.0f / 60.0f;

// The two ends are indices into the stage's socket list, so a rope's course depends on the list in
// use when Build runs.
RopeData Rope(const char* id, int a, int b, int layer) {
    RopeData r;
    r.id = id;
    r.ends[0] = a;
    r.ends[1] = b;
    r.layer = layer;
    return r;
}

class LevelStageTest : public ::testing::Test {
protected:
    // The echo switch is static and outlives a test, so TearDown turns it back on, which
    // googletest does even after a failed ASSERT.
    void SetUp() override { engine::Log::SetEcho(false); }
    void TearDown() override { engine::Log::SetEcho(true); }

    // Ropes 0 and 1 cross as an X; rope 2 lies apart from both.
    void Build(bool crossing) {
        StageData s;
        s.sockets = {{-1, -1}, {1, 1}, {1, -1}, {-1, 1}, {2.5f, -1}, {2.5f, 1.2f}};
        if (crossing) {
            s.ropes = {Rope("Rope01", 0, 1, 0), Rope("Rope02", 2, 3, 1), Rope("Rope03", 4, 5, 0)};
        } else {
            // The same index pairs now give parallel lines at x = -1, 0.5 and 2.5, with gaps of
            // 1.5 and 2, so no rope touches another.
            s.sockets = {{-1, -1}, {-1, 1}, {0.5f, -1}, {0.5f, 1}, {2.5f, -1}, {2.5f, 1.2f}};
            s.ropes = {Rope("Rope01", 0, 1, 0), Rope("Rope02", 2, 3, 0), Rope("Rope03", 4, 5, 0)};
        }
        root = rt.CreateObject("Level");
        stage = BuildStage(*root, s, 0);
        ropes = stage->Ropes();
        for (RopeController* r : ropes) r->Initialize({0, 0, 0, 1});
        stage->Initialize();
        // The handler logs the rope before asking the stage to end, so "untangled" can't precede
        // the last "collected" entry.
        stage->RopeCollected.Subscribe([this](RopeController* r) {
            events.push_back("collected " + r->RopeId());
            stage->EndStageIfAllRopesCollected();
        });
        stage->AllRopesUntangled.Subscribe([this] { events.push_back("untangled"); });
        stage->DoOnStageStarted();
        // Taken once the stage has started; the times given to RunUntil count from here.
        start = rt.time.time;
    }
    // Takes a time since the start, not a duration, and runs whole frames, so it may overshoot by
    // up to 1/60 s: RunUntil(1.98) still stops before 2.0.
    void RunUntil(double t) {
        while (rt.time.time - start < t) rt.Frame(kFrame);
    }
    int Collecting() const {
        int n = 0;
        for (RopeController* r : ropes) n += r->IsCollectionStarted() ? 1 : 0;
        return n;
    }

    engine::Runtime rt;
    engine::SceneObject* root = nullptr;
    LevelStage* stage = nullptr;
    // A copy in the order Build lists them, so ropes[0] is Rope01 throughout a test.
    std::vector<RopeController*> ropes;
    std::vector<std::string> events;
    double start = 0.0;
};

TEST_F(LevelStageTest, NothingIsCollectedBeforeTwoSecondsThenEveryFreeRopeAtOnce) {
    Build(false);
    RunUntil(1.98);
    EXPECT_EQ(Collecting(), 0);
    RunUntil(2.04);
    EXPECT_EQ(Collecting(), 3);
}

TEST_F(LevelStageTest, AHeldHandleHoldsTheCheckUntilItHasRestedForThreeQuartersOfASecond) {
    Build(false);
    RunUntil(1.0);
    auto* handle = ropes[0]->Handle1();
    // Read before the pick-up, so that the drop returns the rope to a place where it touches
    // nothing.
    const glm::vec3 at = handle->GetTransform().Position();
    handle->SetIsSettled(false);  // picked up
    RunUntil(3.0);
    EXPECT_EQ(Collecting(), 0);
    handle->SnapTo(at, nullptr);  // dropped back: settles 0.1 s later
    // With the 0.75 s rest the check falls due at about 3.85, between the two probes at 3.82 and
    // 3.90.
    const double settled = 3.1;
    RunUntil(settled + 0.72);
    EXPECT_EQ(Collecting(), 0);
    RunUntil(settled + 0.80);
    EXPECT_EQ(Collecting(), 3);
}

TEST_F(LevelStageTest, RopesThatTouchAreKeptAndTheOtherIsCollectedInTheSameCheck) {
    Build(true);
    RunUntil(3.0);
    EXPECT_FALSE(ropes[0]->IsCollectionStarted());
    EXPECT_FALSE(ropes[1]->IsCollectionStarted());
    EXPECT_TRUE(ropes[2]->IsCollectionStarted());
    EXPECT_TRUE(stage->RecentlyCollided(ropes[0]));
    EXPECT_TRUE(stage->RecentlyCollided(ropes[1]));
}

TEST_F(LevelStageTest, OnlyRopesNearerThanThePuzzlesClearanceAcrossTheBoardTouch) {
    Build(false);
    engine::RopeSolver& solver = stage->Solver();
    // Rope02's first segment laid beside Rope01's, `across` away on the board and `up` above it;
    // the report names the pair whatever its distance: the stage measures the segments itself.
    struct Case {
        int a, b;
        float across, up;
        bool counts;
    };
    for (const Case& c :
         {Case{0, 1, kTouchClearance - 0.01f, 0.0f, true}, Case{0, 1, kTouchClearance, 0.0f, false},
          Case{0, 1, kTouchClearance - 0.01f, 0.2f, true}, Case{0, 1, 0.0f, 0.14f, true},
          Case{2, 2, 0.0f, 0.0f, false}}) {
        engine::SolverRope& a = *ropes[static_cast<std::size_t>(c.a)]->Rope();
        engine::SolverRope& b = *ropes[static_cast<std::size_t>(c.b)]->Rope();
        const glm::vec3 a0 = a.ParticlePosition(0), a1 = a.ParticlePosition(1);
        const int first = c.a == c.b ? 4 : 0;
        b.SetParticlePosition(first, a0 + glm::vec3(c.across, c.up, 0.0f));
        b.SetParticlePosition(first + 1, a1 + glm::vec3(c.across, c.up, 0.0f));
        engine::ParticleContact contact;
        contact.distance = 0.0f;
        contact.bodyA = a.FirstSegment();
        contact.bodyB = b.FirstSegment() + first;
        stage->OnParticleContacts(solver, {contact});
        EXPECT_EQ(stage->RecentlyCollided(ropes[static_cast<std::size_t>(c.a)]), c.counts)
            << c.a << "-" << c.b << " " << c.across << " across, " << c.up << " up";
    }
    // A later report replaces the earlier one, an empty report too.
    stage->OnParticleContacts(solver, {});
    EXPECT_FALSE(stage->RecentlyCollided(ropes[0]));
}

TEST_F(LevelStageTest, TheStageEndsAfterTheLastCollapseWithEveryRopeHandedOnFirst) {
    Build(false);
    RunUntil(2.04);
    ASSERT_EQ(Collecting(), 3);
    // Collection starts just after 2.0, so the collapses end a little past 2.5; 2.45 plus a frame
    // is still short of that.
    RunUntil(2.45);
    EXPECT_TRUE(events.empty());  // the collapse takes 0.5 s
    RunUntil(2.6);
    EXPECT_EQ(events, (std::vector<std::string>{"collected Rope01", "collected Rope02",
                                                "collected Rope03", "untangled"}));
}

}  // namespace
