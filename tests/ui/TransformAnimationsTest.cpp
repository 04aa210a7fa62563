// The canned object motions: where they land, when their callback runs, what they leave behind.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "ui/TransformAnimations.h"

namespace {

using Talwick::TalwickUi::TransformAnimations;

// RunTo steps game time by this, so 0.25 s takes 15 frames. Its 1e-6 margin keeps rounding in the
// summed time from adding a sixteenth.
constexpr float kFrame = 1.0f / 60.0f;

class TransformAnimationsTest : public ::testing::Test {
protected:
    // The echo switch is static and outlives the fixture, so TearDown turns it back on for tests
    // that run later.
    void SetUp() override { engine::Log::SetEcho(false); }
    void TearDown() override { engine::Log::SetEcho(true); }
    // Frames until `seconds` of game time have passed; returns the time the callback ran, or -1.
    void RunTo(double seconds) {
        while (rt.time.time < seconds - 1e-6) rt.Frame(kFrame);
    }
    engine::Runtime rt;
    // Stays at -1 until the callback runs, so a dropped callback can be told from an early one.
    double doneAt = -1.0;
    TransformAnimations::Callback Done() {
        return [this] { doneAt = rt.time.time; };
    }
};

TEST_F(TransformAnimationsTest, JellyJumpRisesSqueezesAndComesBackAtScaleOne) {
    engine::Transform& t = rt.CreateObject("Coin")->GetTransform();
    t.SetPosition({2, 0.5f, -1});
    TransformAnimations::ScaleWithJellyJumpBounce(t, Done());
    // A quarter second in, the coin is one unit above its start of 0.5 and stretched tall: 1.4 in
    // y against 0.6 in x.
    RunTo(0.25);
    EXPECT_NEAR(t.Position().y, 1.5f, 1e-3f);
    EXPECT_NEAR(t.LocalScale().y, 1.4f, 1e-3f);
    EXPECT_NEAR(t.LocalScale().x, 0.6f, 1e-3f);
    RunTo(0.5);
    EXPECT_NEAR(t.LocalScale().x, 1.4f, 1e-3f);
    RunTo(1.3);
    // A callback can only run on a frame, hence the tolerance of one frame. The position and scale
    // below are compared exactly, so the motion must end on the true values and not just near
    // them.
    EXPECT_NEAR(doneAt, 1.25, kFrame);
    EXPECT_EQ(t.Position(), glm::vec3(2, 0.5f, -1));
    EXPECT_EQ(t.LocalScale(), glm::vec3(1.0f));
}

TEST_F(TransformAnimationsTest, JumpToTargetFacesItsWayAtOnceAndLandsOnTime) {
    engine::Transform& t = rt.CreateObject("Box")->GetTransform();
    engine::Transform& target = rt.CreateObject("Shelf")->GetTransform();
    t.SetLocalScale(glm::vec3(0.5f));
    target.SetPosition({4, 2, 4});
    target.SetEulerAngles({0, 90, 0});
    TransformAnimations::JumpToTargetWithFaceFront(t, target, 1.0f, Done());
    // Read before any frame has run, so the turn has to happen inside the call. The target's yaw
    // of 90 degrees points forward along +x.
    const glm::vec3 facing = t.Forward();
    EXPECT_NEAR(facing.x, 1.0f, 1e-5f);
    float apex = 0.0f;
    while (rt.time.time < 1.1) {
        rt.Frame(kFrame);
        apex = std::max(apex, t.Position().y);
    }
    EXPECT_NEAR(doneAt, 1.0, kFrame);
    EXPECT_NEAR(apex, 1.4f * 2.0f, 1e-3f);  // a factor of the higher end, not an added height
    EXPECT_EQ(t.Position(), glm::vec3(4, 2, 4));
    EXPECT_EQ(t.LocalScale(), glm::vec3(0.5f));

    // Both at height 0: the jump is flat.
    engine::Transform& flat = rt.CreateObject("Flat")->GetTransform();
    engine::Transform& spot = rt.CreateObject("Spot")->GetTransform();
    spot.SetPosition({1, 0, 0});
    TransformAnimations::JumpToTargetWithFaceFront(flat, spot, 0.5f, nullptr);
    // Forty frames cover the 0.5 s jump (30 frames) and some time after it. A factor times a
    // height of 0 is 0, so the comparison can be exact.
    for (int i = 0; i < 40; ++i) {
        rt.Frame(kFrame);
        EXPECT_EQ(flat.Position().y, 0.0f);
    }
}

TEST_F(TransformAnimationsTest, JumpWithScaleDoublesOnTheWayAndRestores) {
    engine::Transform& t = rt.CreateObject("Gem")->GetTransform();
    t.SetPosition({0, 1, 0});
    t.SetLocalScale(glm::vec3(0.8f));
    TransformAnimations::JumpToTargetWithScale(t, {2, 0, 3}, Done());
    RunTo(0.25);
    // Halfway through the 0.5 s jump the scale is 0.8 * 2 = 1.6, and the height is 1.4 times the
    // higher end, here the start at y = 1.
    EXPECT_NEAR(t.LocalScale().x, 1.6f, 1e-3f);
    EXPECT_NEAR(t.Position().y, 1.4f, 1e-3f);
    RunTo(0.6);
    EXPECT_NEAR(doneAt, 0.5, kFrame);
    EXPECT_EQ(t.LocalScale(), glm::vec3(0.8f));
    EXPECT_EQ(t.Position(), glm::vec3(2, 0, 3));
}

TEST_F(TransformAnimationsTest, ScatterHopsEndBeforeTheGroundMove) {
    engine::Transform& t = rt.CreateObject("Bit")->GetTransform();
    TransformAnimations::ScatterAroundAndDestroy(t, {3, 0.5f, -3}, Done());
    // The callback belongs to the hops, which end at 0.7 s. The ground move is still running at
    // 0.75 s and is over by 1.05 s.
    RunTo(0.75);
    EXPECT_NEAR(doneAt, 0.7, kFrame);
    EXPECT_FLOAT_EQ(t.Position().y, 0.5f);
    EXPECT_LT(t.Position().x, 3.0f);  // still on its way across
    RunTo(1.05);
    EXPECT_EQ(t.Position(), glm::vec3(3, 0.5f, -3));
    EXPECT_TRUE(t.Owner().IsAlive());  // destroys nothing itself
}

TEST_F(TransformAnimationsTest, DestroyedObjectDropsTheCallback) {
    engine::SceneObject* o = rt.CreateObject("Gone");
    TransformAnimations::ScatterAroundAndDestroy(o->GetTransform(), {1, 0, 1}, Done());
    RunTo(0.2);
    rt.Destroy(o);
    // Runs well past 0.7 s, when the callback would have come had the object lived.
    RunTo(1.5);
    EXPECT_EQ(doneAt, -1.0);
}

}  // namespace
