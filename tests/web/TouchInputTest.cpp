// The page's fingers and mouse as the engine's two pointers: which finger gets which pointer,
// what extra fingers do, and where a position lands when the canvas changes size mid-drag.
#include <gtest/gtest.h>

#include "platform/web/TouchInput.h"

namespace {

using engine::input::PointerEvent;
using engine::input::PointerFeed;
using engine::input::PointerPhase;
using platform::web::TouchInput;

struct Fixture {
    engine::Runtime runtime;
    PointerFeed feed{runtime};
    TouchInput input;
    Fixture() { input.SetCanvasSize(360, 640, 720, 1280); }
    std::vector<PointerEvent> Take() {
        auto out = feed.events;
        feed.events.clear();
        return out;
    }
};

TEST(WebTouchInput, FirstTwoFingersArePointersZeroAndOneAndMoreAreIgnoredUntilOneLifts) {
    Fixture f;
    f.input.TouchDown(7, 10, 20, f.feed);
    f.input.TouchDown(3, 30, 40, f.feed);
    f.input.TouchDown(9, 50, 60, f.feed);  // a third finger
    f.input.TouchMove(9, 55, 65, f.feed);
    f.input.TouchUp(9, 55, 65, f.feed);
    auto events = f.Take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].pointer, 0);
    EXPECT_EQ(events[1].pointer, 1);
    EXPECT_TRUE(events[0].fromTouch);

    // The first finger lifts; the second keeps pointer 1 and a new finger takes pointer 0.
    f.input.TouchUp(7, 10, 20, f.feed);
    f.input.TouchMove(3, 31, 41, f.feed);
    f.input.TouchDown(11, 70, 80, f.feed);
    events = f.Take();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].pointer, 0);
    EXPECT_EQ(events[0].phase, PointerPhase::Up);
    EXPECT_EQ(events[1].pointer, 1);
    EXPECT_EQ(events[1].phase, PointerPhase::Move);
    EXPECT_EQ(events[2].pointer, 0);
    EXPECT_EQ(events[2].phase, PointerPhase::Down);
}

TEST(WebTouchInput, MultiTouchOffReportsOnlyTheFirstFingerAndTheMouseWaitsForIt) {
    Fixture f;
    f.feed.multiTouchEnabled = false;
    f.input.TouchDown(1, 10, 20, f.feed);
    f.input.TouchDown(2, 30, 40, f.feed);
    f.input.MouseDown(5, 5, f.feed);
    f.input.MouseMove(6, 6, f.feed);
    f.input.MouseUp(6, 6, f.feed);
    EXPECT_EQ(f.Take().size(), 1u);

    f.input.TouchUp(1, 10, 20, f.feed);
    f.Take();
    f.input.MouseDown(5, 5, f.feed);
    f.input.TouchDown(3, 1, 1, f.feed);  // a finger while the mouse holds pointer 0
    const auto events = f.Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].pointer, 0);
    EXPECT_FALSE(events[0].fromTouch);
}

TEST(WebTouchInput, PositionsAreCanvasPixelsFromTheBottomLeftAtTheSizeOfTheMoment) {
    Fixture f;
    f.input.TouchDown(1, 90, 160, f.feed);
    // Rotated to landscape mid-drag: the same finger now maps onto the new drawing buffer.
    f.input.SetCanvasSize(640, 360, 1280, 720);
    f.input.TouchMove(1, 320, 90, f.feed);
    const auto events = f.Take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].position, glm::vec2(180.0f, 1280.0f - 320.0f));
    EXPECT_EQ(events[1].position, glm::vec2(640.0f, 720.0f - 180.0f));
}

TEST(WebTouchInput, ReleaseAllLiftsEveryHeldPointerWhereItLastWas) {
    Fixture f;
    f.input.TouchDown(1, 10, 20, f.feed);
    f.input.TouchDown(2, 30, 40, f.feed);
    f.input.TouchMove(2, 35, 45, f.feed);
    f.Take();
    f.input.ReleaseAll(f.feed);
    auto events = f.Take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].phase, PointerPhase::Up);
    EXPECT_EQ(events[1].phase, PointerPhase::Up);
    EXPECT_EQ(events[1].position, glm::vec2(70.0f, 1280.0f - 90.0f));
    // Nothing is held any more: the fingers' late ends change nothing.
    f.input.TouchUp(1, 10, 20, f.feed);
    f.input.ReleaseAll(f.feed);
    EXPECT_TRUE(f.Take().empty());
}

}  // namespace
