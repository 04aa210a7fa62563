// Carrying handles: the reach at the drop (2.9 against 3.0), a drop on another rope's handle, the
// drag that gives a little past the reach sphere at 0.2 per frame, a pull past it that reddens
// the rope and sends it back, the send-back of an over-stretched stage,
// and a cable dropped on a node of another colour.
#include <gtest/gtest.h>

#include <cstdio>

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/PointerDevice.h"
#include "level/LevelBuilder.h"
#include "level/LevelStage.h"
#include "level/PictureView.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"
#include "ropes/RopeHandleTargetColored.h"
#include "ropes/RopeManager.h"

namespace {

using namespace Game::Level;
using namespace Game::Level::Scripts;
using namespace Game::RopeSystem::Scripts;

constexpr float kFrame = 1.0f / 60.0f;

class RopeInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        RopeManager::CurrentLevel = [this] { return level; };
    }
    void TearDown() override {
        RopeManager::CurrentLevel = nullptr;
        engine::Log::SetEcho(true);
    }

    // Rope01 from socket 0 (origin) to socket 1; sockets 2 and 3 lie 2.9 and 3.0 from the handle
    // resting on socket 0; Rope02 rests on sockets 4 and 5.
    void Build(float tensionLimit = 1.0e9f) {
        LevelData data;
        data.name = "Level000";
        StageData s;
        const float at29 = std::sqrt(2.9f * 2.9f - 0.0625f);
        const float at30 = std::sqrt(3.0f * 3.0f - 0.0625f);
        s.sockets = {{0, 0}, {1.5f, 0}, {0, at29}, {0, -at30}, {-1.5f, 1}, {-1.5f, -1}};
        RopeData a, b;
        a.id = "Rope01", a.ends[0] = 0, a.ends[1] = 1;
        b.id = "Rope02", b.ends[0] = 4, b.ends[1] = 5;
        a.settings.tensionLimit = b.settings.tensionLimit = tensionLimit;
        s.ropes = {a, b};
        data.stages = {s};
        data.picture.nodes1 = {{RopeColors::Red, {-1, 1}}, {RopeColors::Blue, {1, 1}}};
        data.picture.nodes2 = {{RopeColors::Blue2, {-1, -1}}, {RopeColors::Red2, {1, -1}}};
        root = rt.CreateObject("Level000");
        BuildLevel(*root, data);
        level = root->GetComponent<TanglewireLevelBehaviour>();
        auto* camObject = rt.CreateObject("MainCamera");
        camObject->GetTransform().SetPosition({0, 10, 0});
        camObject->GetTransform().SetEulerAngles({90, 0, 0});
        camera = camObject->AddComponent<engine::Camera>();
        manager = rt.CreateObject("RopeManager")->AddComponent<RopeManager>();
        for (auto* r : rt.FindAll<RopeController>(true)) r->Initialize({0, 0, 0, 1});
        level->Initialize();
        ropes = level->CurrentStage()->Ropes();
        rt.Frame(kFrame);
        rt.Frame(kFrame);
    }
    glm::vec3 Socket(int i) const {
        return root->Find("Stage00/Socket0" + std::to_string(i))->GetTransform().Position();
    }
    static engine::Ray Down(glm::vec3 over) { return {over + glm::vec3(0, 10, 0), {0, -1, 0}}; }
    void RunFor(double seconds) {
        const double end = rt.time.time + seconds;
        while (rt.time.time < end) rt.Frame(kFrame);
    }

    engine::Runtime rt;
    engine::SceneObject* root = nullptr;
    TanglewireLevelBehaviour* level = nullptr;
    engine::Camera* camera = nullptr;
    RopeManager* manager = nullptr;
    std::vector<RopeController*> ropes;
};

TEST_F(RopeInputTest, ADropLandsOnASocketWithinReachOfTheOtherEndOnly) {
    Build();
    RopeHandle* dragged = ropes[0]->Handle2();
    const glm::vec3 start = dragged->GetTransform().Position();
    struct Case {
        int socket;
        bool lands;
    };
    for (const Case& c : {Case{3, false}, Case{2, true}}) {
        manager->OnRopeHandleSelected(dragged);
        EXPECT_FALSE(dragged->IsSettled());
        manager->DropAlong(Down(Socket(c.socket)));
        EXPECT_FALSE(manager->HasSelectedHandle());
        RunFor(0.12);
        const glm::vec3 expected = c.lands ? Socket(c.socket) + glm::vec3(0, 0.25f, 0) : start;
        EXPECT_NEAR(glm::length(dragged->GetTransform().Position() - expected), 0.0f, 1e-3f)
            << c.socket;
        EXPECT_TRUE(dragged->IsSettled());
    }
}

TEST_F(RopeInputTest, ADropOnAnotherRopesHandleGoesBackEvenOverASocket) {
    Build();
    RopeHandle* dragged = ropes[0]->Handle2();
    const glm::vec3 start = dragged->GetTransform().Position();
    manager->OnRopeHandleSelected(dragged);
    // Socket 4 lies within reach, but Rope02's handle rests on it.
    manager->DropAlong(Down(Socket(4)));
    RunFor(0.12);
    EXPECT_NEAR(glm::length(dragged->GetTransform().Position() - start), 0.0f, 1e-3f);
}

TEST_F(RopeInputTest, ADragFollowsTheFingerAtTwoTenthsPerFrameAndGivesALittlePastTheReach) {
    Build();
    RopeHandle* dragged = ropes[0]->Handle2();
    const glm::vec3 other = ropes[0]->Handle1()->GetTransform().Position();
    manager->OnRopeHandleSelected(dragged);
    // Past the reach the handle takes a share of the finger's overshoot (from the other end, in
    // 3D: the finger is on the carry plane, the other end on its socket), up to a cap; one drag
    // going further and further.
    for (const float fingerPastReach : {0.3f, 8.0f}) {
        SCOPED_TRACE(fingerPastReach);
        // On the plane a carried handle moves in.
        const glm::vec3 finger = {other.x + 3.0f + fingerPastReach,
                                  RopeManager::_handleYPositionWhenSelected, other.z};
        const float overshoot = glm::length(finger - other) - 3.0f;
        const float handleFromOther =
            3.0f + std::min(RopeManager::kMaxOverdraw, overshoot * RopeManager::kOverdrawGain);
        engine::PointerDevice::Get().SetContact(0, true,
                                                glm::vec2(camera->WorldToScreenPoint(finger)));
        glm::vec3 last = dragged->GetTransform().Position();
        float longest = 0.0f;
        for (int i = 0; i < 90; ++i) {
            manager->OnRopeHandleMoved({0.9f, 0.5f});
            rt.Frame(kFrame);
            const glm::vec3 now = dragged->GetTransform().Position();
            longest = std::max(longest, glm::length(now - last));
            last = now;
        }
        EXPECT_LE(longest, 0.2f * 2 + 1e-3f);  // one physics step per frame at 60 fps, two at times
        EXPECT_TRUE(manager->HasSelectedHandle());
        EXPECT_NEAR(glm::length(last - other), handleFromOther, 0.01f);
    }
}

TEST_F(RopeInputTest, APlugUnderASteadyFingerMovesInEveryFrame) {
    // Physics steps 50 times a second, the display 60: the plug is drawn between its last two
    // steps, so a finger sliding steadily moves it in every frame, by about as much each time
    // (drawn where the latest step left it, it stood still in one frame of six and then jumped).
    Build();
    RopeHandle* dragged = ropes[0]->Handle2();
    ASSERT_NE(dragged->MeshRenderer(), nullptr);
    auto drawn = [&] {
        const engine::render::MeshRenderer* mesh = dragged->MeshRenderer();
        return mesh->Owner().GetTransform().Position() + mesh->drawOffset;
    };
    manager->OnRopeHandleSelected(dragged);
    const glm::vec3 start = dragged->GetTransform().Position();
    auto fingerAt = [&](int frame) {
        const glm::vec3 p = start + glm::vec3(0.0f, 0.75f, -0.03f * static_cast<float>(frame));
        engine::PointerDevice::Get().SetContact(0, true, glm::vec2(camera->WorldToScreenPoint(p)));
    };
    for (int f = 0; f < 30; ++f) {  // the plug rises to the carry plane and takes up the pace
        fingerAt(f);
        manager->OnRopeHandleMoved({0.5f, 0.5f});
        rt.Frame(kFrame);
    }
    glm::vec3 last = drawn();
    int still = 0;
    float least = 1e9f, most = 0.0f;
    for (int f = 30; f < 78; ++f) {  // short of the reach, which slows it
        fingerAt(f);
        manager->OnRopeHandleMoved({0.5f, 0.5f});
        rt.Frame(kFrame);
        const float moved = glm::length(drawn() - last);
        last = drawn();
        still += moved < 1e-4f ? 1 : 0;
        least = std::min(least, moved);
        most = std::max(most, moved);
    }
    ASSERT_TRUE(manager->HasSelectedHandle());
    EXPECT_EQ(still, 0);
    std::printf("drawn plug per frame: %.4f to %.4f\n", static_cast<double>(least),
                static_cast<double>(most));
    // The finger's 0.03 a frame, evenly: each step takes the finger where it was at the step's
    // time, between the frames' samples (taken up as it came, 0.015 to 0.045).
    EXPECT_NEAR(least, 0.03f, 0.002f);
    EXPECT_NEAR(most, 0.03f, 0.002f);
}

TEST_F(RopeInputTest, APlugHeldPastTheReachStaysPut) {
    // A finger held still past the reach, off the line through the other end: the plug goes to
    // the nearest point the reach allows and stays there, frame after frame.
    Build();
    RopeHandle* dragged = ropes[0]->Handle2();
    const glm::vec3 other = ropes[0]->Handle1()->GetTransform().Position();
    manager->OnRopeHandleSelected(dragged);
    const glm::vec3 finger = other + glm::vec3(2.6f, 0.75f, 2.2f);
    engine::PointerDevice::Get().SetContact(0, true, glm::vec2(camera->WorldToScreenPoint(finger)));
    glm::vec3 last = dragged->GetTransform().Position();
    float latest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        manager->OnRopeHandleMoved({0.9f, 0.5f});
        rt.Frame(kFrame);
        const glm::vec3 now = dragged->GetTransform().Position();
        if (i >= 90) latest = std::max(latest, glm::length(now - last));
        last = now;
    }
    ASSERT_TRUE(manager->HasSelectedHandle());
    EXPECT_LT(latest, 1e-4f);
}

TEST_F(RopeInputTest, APullPastTheReachReddensTheRopeBeforeItIsSentBack) {
    Build(900.0f);  // the levels' limit
    RopeHandle* dragged = ropes[0]->Handle2();
    const glm::vec3 start = dragged->GetTransform().Position();
    const glm::vec3 other = ropes[0]->Handle1()->GetTransform().Position();
    manager->OnRopeHandleSelected(dragged);
    // The finger slides slowly out from the reach to far past it.
    float reddest = 0.0f;
    int frames = 0;
    for (; frames < 240 && manager->HasSelectedHandle(); ++frames) {
        const float past = 0.01f * static_cast<float>(frames);
        engine::PointerDevice::Get().SetContact(
            0, true,
            glm::vec2(camera->WorldToScreenPoint(
                {other.x + 3.0f + past, RopeManager::_handleYPositionWhenSelected, other.z})));
        manager->OnRopeHandleMoved({0.9f, 0.5f});
        rt.Frame(kFrame);
        reddest = std::max(reddest, ropes[0]->MeshRenderer()->GetMaterial(0)->Color().r);
    }
    EXPECT_FALSE(manager->HasSelectedHandle()) << "never sent back";
    EXPECT_GE(reddest, 0.75f);
    RunFor(RopeHandle::kLongestSendBack + 0.05);
    EXPECT_NEAR(glm::length(dragged->GetTransform().Position() - start), 0.0f, 1e-3f);
}

TEST_F(RopeInputTest, AWarningRedGrowsFromWellWithinTheReachAndShowsBeforeTheSendBack) {
    // A finger pulls a plug steadily away from its rope's other end, at 1.5 units a second: the
    // rope reddens by degrees from about 70 % of the reach on, is plainly red for at least half a
    // second before the pull sends the plug back, and comes back without whipping round.
    Build(900.0f);  // the levels' limit
    RopeHandle* dragged = ropes[0]->Handle2();
    const glm::vec3 other = ropes[0]->Handle1()->GetTransform().Position();
    const glm::vec3 start = dragged->GetTransform().Position();
    manager->OnRopeHandleSelected(dragged);
    float firstRedAt = -1.0f, redAtReachFraction = 0.0f, reddest = 0.0f, lastRed = 0.0f;
    bool graded = true;
    int frame = 0;
    for (; frame < 600 && manager->HasSelectedHandle(); ++frame) {
        const float out = 1.5f + 1.5f * static_cast<float>(frame) / 60.0f;
        engine::PointerDevice::Get().SetContact(
            0, true,
            glm::vec2(camera->WorldToScreenPoint(
                {other.x + out, RopeManager::_handleYPositionWhenSelected, other.z})));
        manager->OnRopeHandleMoved({0.9f, 0.5f});
        rt.Frame(kFrame);
        const float red = ropes[0]->MeshRenderer()->GetMaterial(0)->Color().r;
        graded = graded && red >= lastRed - 0.02f && red - lastRed < 0.2f;
        lastRed = red;
        reddest = std::max(reddest, red);
        if (firstRedAt < 0.0f && red >= 0.2f) {
            firstRedAt = static_cast<float>(rt.time.time);
            redAtReachFraction = glm::length(dragged->GetTransform().Position() - other) /
                                 RopeManager::_maxRopeLength;
        }
    }
    ASSERT_FALSE(manager->HasSelectedHandle()) << "never sent back";
    const float redFor = static_cast<float>(rt.time.time) - firstRedAt;
    EXPECT_TRUE(graded);
    EXPECT_GE(reddest, 0.75f);
    EXPECT_GE(redFor, 0.5f);
    EXPECT_NEAR(redAtReachFraction, 0.8f, 0.1f);
    // Sent back: it travels home at a pace the rope follows, and no rope segment meets another
    // of its own rope on the way (a whip folds the rope into a loop over itself).
    int selfContacts = 0;
    level->CurrentStage()->Solver().ParticleContacts.Subscribe(
        [&](engine::RopeSolver& solver, const std::vector<engine::ParticleContact>& contacts) {
            for (const engine::ParticleContact& c : contacts) {
                if (c.distance > 0.01f) continue;  // near, reported, but not touching
                int a = 0, b = 0, size = 0;
                solver.SimplexRange(c.bodyA, a, size);
                solver.SimplexRange(c.bodyB, b, size);
                const auto& simplices = solver.Simplices();
                if (solver.ParticleActor(simplices[a]) == ropes[0]->Rope() &&
                    solver.ParticleActor(simplices[b]) == ropes[0]->Rope())
                    ++selfContacts;
            }
        });
    RunFor(0.6);  // the free rope is collected once it has rested 0.75 s
    EXPECT_NEAR(glm::length(dragged->GetTransform().Position() - start), 0.0f, 1e-3f);
    EXPECT_EQ(selfContacts, 0);
}

TEST_F(RopeInputTest, AnOverStretchedRopeSendsTheHandleBackAndTheTouchIsDone) {
    Build(1.0e-6f);  // every rope over its limit at once
    RopeHandle* dragged = ropes[0]->Handle2();
    const glm::vec3 start = dragged->GetTransform().Position();
    ASSERT_FALSE(ropes[1]->Rope()->CanMove());
    manager->OnRopeHandleSelected(dragged);
    engine::PointerDevice::Get().SetContact(0, true,
                                            glm::vec2(camera->WorldToScreenPoint({2, 1, 0})));
    manager->OnRopeHandleMoved({0.6f, 0.5f});
    EXPECT_FALSE(manager->HasSelectedHandle());
    manager->OnRopeHandleMoved({0.6f, 0.5f});  // ignored
    RunFor(0.12);
    EXPECT_NEAR(glm::length(dragged->GetTransform().Position() - start), 0.0f, 1e-3f);
    EXPECT_TRUE(dragged->IsSettled());
}

TEST_F(RopeInputTest, InThePictureACableGoesOnlyIntoANodeOfItsColour) {
    Build();
    // Free the board: both ropes apart already, so the stage collects them.
    RunFor(3.0);
    ASSERT_TRUE(level->IsInPictureState());
    PictureView* picture = level->Picture();
    RopeController* red = picture->AllCollectedRopes()[0];
    auto nodes2 = picture->Handle2Targets();  // Blue2, Red2
    RopeHandle* end = red->Handle2();
    const glm::vec3 grabbedAt = end->GetTransform().Position();
    manager->OnRopeHandleSelected(end);
    manager->DropAlong({nodes2[0]->GetTransform().Position() + glm::vec3(0, 0, -5), {0, 0, 1}});
    RunFor(0.12);
    EXPECT_TRUE(nodes2[0]->ColliderEnabled());  // not plugged: the cable swings again
    EXPECT_EQ(end->ConnectedTargetInPictureMode(), nullptr);
    EXPECT_FALSE(manager->HasSelectedHandle());
    (void)grabbedAt;
    manager->OnRopeHandleSelected(end);
    manager->DropAlong({nodes2[1]->GetTransform().Position() + glm::vec3(0, 0, -5), {0, 0, 1}});
    RunFor(0.12);
    EXPECT_FALSE(nodes2[1]->ColliderEnabled());
    EXPECT_EQ(end->ConnectedTargetInPictureMode(), nodes2[1]);
}

}  // namespace
