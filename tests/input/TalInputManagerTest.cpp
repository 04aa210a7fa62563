// The touch tracker's events: their order, the tap rule on wall-clock time, the swipe and pinch
// thresholds, the over-UI flags and the two-finger rules.
#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "input/JoystickHelper.h"
#include "tests/input/InputFixture.h"

namespace {

using tw_test::InputFixture;
using Strings = std::vector<std::string>;

// Feeds scripted presses, moves and releases to the touch tracker and checks the events it raises,
// mostly as exact strings from the fixture's log. Positions are fractions of the screen, and time
// is the fixture's clockMs except where a test leaves the headless clock in place. Where Record is
// called matters: events raised before it never reach the log. The table tests rebuild the runtime
// for each case, so no touch or subscription carries over. A last test checks how the joystick
// helper sizes its rectangle.
TEST_F(InputFixture, PressFrameRaisesStartThenFirstContinueStepWithoutSwipe) {
    Start(false);
    Record();
    Press(0, {0.25f, 0.75f});
    Frame();
    // The centre is (0.5,0.5), so a press at (0.25,0.75) is (-0.25,0.25) away from it; the offset
    // from the press start is still zero.
    EXPECT_EQ(log, (Strings{"started(0.25,0.75)[F]", "continues(0.25,0.75)[F]",
                            "fromStart(0.00,0.00)", "fromCenter(-0.25,0.25)"}));
    log.clear();
    clockMs = 100;
    Release(0);
    Frame();
    // The tap is announced before the completion, whose last flag repeats it.
    EXPECT_EQ(log, (Strings{"tapped[F]", "completed(0.25,0.75)[F][T]"}));
}

TEST_F(InputFixture, TapIsAPressShorterThan150WallClockMilliseconds) {
    struct Case {
        double heldMs;
        bool tap;
    };
    for (Case c :
         {Case{0, true}, Case{149, true}, Case{149.9, true}, Case{150, false}, Case{400, false}}) {
        SCOPED_TRACE(c.heldMs);
        Restart();
        // Starting away from zero makes the case depend on elapsed time and not on the clock's
        // absolute reading.
        clockMs = 1000;
        Start(false);
        Record();
        Press(0, {0.5f, 0.5f});
        Frame();
        clockMs += c.heldMs;
        Release(0);
        Frame();
        EXPECT_EQ(Logged("tapped"), c.tap);
        EXPECT_EQ(log.back(), std::string("completed(0.50,0.50)[F]") + (c.tap ? "[T]" : "[F]"));
    }
}

TEST_F(InputFixture, TapRuleIgnoresTheGameTimeScale) {
    // The headless wall clock is unscaled time: 6 frames of 1/60 s are 100 ms even when the game
    // runs at a tenth of its speed.
    Start(false, /*manualClock=*/false);
    Record();
    rt->time.timeScale = 0.1f;
    Press(0, {0.5f, 0.5f});
    Frame();
    // With the press frame before them, these put the release sample six frames after the press
    // sample, 100 ms and so under the 150 ms limit.
    for (int i = 0; i < 5; ++i) Frame();
    Release(0);
    Frame();
    EXPECT_TRUE(Logged("tapped[F]"));
}

TEST_F(InputFixture, SwipeIsAFrameStepLongerThanZeroAndShorterThanTheJumpLimit) {
    struct Case {
        float dx, dy;
        const char* swiped;  // nullptr: no swipe
    };
    // The step's length decides, not each axis: (0.03,-0.04) is 0.05 long and counts. The pair
    // 0.119 and 0.121 brackets the jump limit, and (0.3,0.1), about 0.32 long, lies well past it.
    for (Case c : {Case{0, 0, nullptr}, Case{0.05f, 0, "swiped(0.05,0.00)"},
                   Case{0.03f, -0.04f, "swiped(0.03,-0.04)"}, Case{0.119f, 0, "swiped(0.12,0.00)"},
                   Case{0.121f, 0, nullptr}, Case{0.3f, 0.1f, nullptr}}) {
        SCOPED_TRACE(c.dx);
        Restart();
        Start(false);
        Press(0, {0.4f, 0.4f});
        Frame();
        // Recording starts after the press frame, so the first log entry belongs to the move.
        Record();
        Move(0, {0.4f + c.dx, 0.4f + c.dy});
        Frame();
        if (c.swiped) {
            ASSERT_FALSE(log.empty());
            EXPECT_EQ(log.front(), c.swiped);  // before the continue event of the step
        } else {
            EXPECT_FALSE(Logged("swiped"));
        }
    }
}

TEST_F(InputFixture, OverUiFlagsFollowThePressAndTheReleasePoint) {
    Start(false);
    // The left half of the screen is a button.
    engine::InputTracker::Get().SetOverUiQuery(
        [this](glm::vec2 p) { return p.x < 0.5f * static_cast<float>(rt->screen.width); });
    Record();
    Press(0, {0.2f, 0.5f});
    Frame();
    EXPECT_EQ(log.front(), "started(0.20,0.50)[T]");
    Move(0, {0.8f, 0.5f});
    Frame();
    EXPECT_TRUE(Logged("continues(0.80,0.50)[F]"));
    log.clear();
    clockMs = 50;
    Release(0);
    Frame();
    // The tap flag keeps the press point, x 0.2 on the button, while the completion's first flag
    // takes the release point, x 0.8 off it. Moving 0.6 of the screen does not cancel the tap;
    // only the 50 ms count.
    EXPECT_EQ(log, (Strings{"tapped[T]", "completed(0.80,0.50)[F][T]"}));
}

TEST_F(InputFixture, PinchIsADistanceChangeAboveTheThreshold) {
    struct Case {
        float move;  // of the second finger towards the first
        const char* pinch;
    };
    // The fingers start 0.4 apart. A move of 0.01 brings them to 0.39, reported as closer [T];
    // -0.01 gives 0.41 and [F]. Changes of 0.0009 or less stay silent.
    for (Case c : {Case{0.0005f, nullptr}, Case{0.0009f, nullptr}, Case{0.01f, "pinching[T]"},
                   Case{-0.01f, "pinching[F]"}}) {
        SCOPED_TRACE(c.move);
        Restart();
        Start(true);
        Press(0, {0.2f, 0.5f});
        Press(1, {0.6f, 0.5f});
        Frame();
        Frame();
        Record();
        Move(1, {0.6f - c.move, 0.5f});
        Frame();
        Strings pinches;
        for (const auto& l : log)
            if (l.rfind("pinching", 0) == 0) pinches.push_back(l);
        EXPECT_EQ(pinches, c.pinch ? Strings{c.pinch} : Strings{});
    }
}

TEST_F(InputFixture, SingleTouchTracksOneFingerAndNeverPinches) {
    Start(false);
    EXPECT_FALSE(engine::InputTracker::Get().MultiTouchEnabled());
    EXPECT_EQ(manager->AllowedTouchCounts(), 1);
    Record();
    Press(0, {0.2f, 0.5f});
    Press(1, {0.6f, 0.5f});
    Frame();
    // This would shrink the distance from 0.4 to 0.1, far beyond the pinch threshold, if the
    // second finger were tracked.
    Move(1, {0.3f, 0.5f});
    Frame();
    EXPECT_FALSE(Logged("pinching"));
    EXPECT_FALSE(manager->GetTouchData(1).IsValid);
}

TEST_F(InputFixture, LiftingTheSecondFingerIsSilentAndLiftingTheFirstEndsBoth) {
    Start(true);
    Press(0, {0.2f, 0.5f});
    Press(1, {0.6f, 0.5f});
    Frame();
    Record();
    Release(1);
    Frame();
    EXPECT_FALSE(Logged("completed"));
    EXPECT_FALSE(Logged("tapped"));
    EXPECT_FALSE(manager->GetTouchData(1).IsValid);
    EXPECT_TRUE(manager->GetTouchData(0).IsValid);

    Press(1, {0.7f, 0.5f});
    Frame();
    EXPECT_TRUE(manager->GetTouchData(1).IsValid);
    // Finger 1 is still down on the device here, yet its touch data must become invalid together
    // with finger 0's.
    Release(0);
    Frame();
    EXPECT_TRUE(Logged("completed"));
    EXPECT_FALSE(manager->GetTouchData(0).IsValid);
    EXPECT_FALSE(manager->GetTouchData(1).IsValid);
}

}  // namespace

namespace {

TEST(JoystickHelper, KeepsTheWidthAndTakesARatioOfTheScreenHeight) {
    engine::Runtime rt;
    rt.screen.height = 1920;
    engine::SceneObject* o = rt.CreateObject("Joystick");
    auto* rect = o->AddComponent<engine::ui::RectTransform>();
    rect->SetSizeDelta({300.0f, 50.0f});
    engine::SceneObject* helperObject = rt.CreateObject("Helper");
    auto* helper = helperObject->AddComponent<TalwickInput::JoystickHelper>();
    // Fields are loaded before creation completes in a template; here the test sets them and
    // runs the creation callback again.
    helper->_joystickRect = rect;
    helper->_useWidthRatio = 0.25f;
    helper->Awake();
    // The height becomes 0.25 * 1920 = 480 in place of 50; the width of 300 is left alone,
    // although the ratio field has width in its name.
    EXPECT_EQ(rect->SizeDelta(), glm::vec2(300.0f, 480.0f));
}

}  // namespace
