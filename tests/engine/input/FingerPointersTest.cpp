// Fingers and the mouse as the engine's two pointers: which finger gets which pointer, what extra
// fingers and the mouse do while others hold the pointers, where a release lands when the
// fingers never come back up, and where a backend's positions land in pixels.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/FingerPointers.h"

namespace {

using engine::input::FingerPointers;
using engine::input::PointerEvent;
using engine::input::PointerFeed;
using engine::input::PointerPhase;
using engine::input::SurfacePixels;

struct Fixture {
    engine::Runtime runtime;
    PointerFeed feed{runtime};
    FingerPointers pointers;
    std::vector<PointerEvent> Take() {
        auto out = feed.events;
        feed.events.clear();
        return out;
    }
};

TEST(FingerPointers, FirstTwoFingersArePointersZeroAndOneAndMoreAreIgnoredUntilOneLifts) {
    Fixture f;
    f.pointers.FingerDown(7, {10, 20}, f.feed);
    f.pointers.FingerDown(3, {30, 40}, f.feed);
    f.pointers.FingerDown(9, {50, 60}, f.feed);  // a third finger
    f.pointers.FingerMove(9, {55, 65}, f.feed);
    f.pointers.FingerUp(9, {55, 65}, f.feed);
    f.pointers.FingerDown(7, {11, 21}, f.feed);  // a repeated down of a held finger
    auto events = f.Take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].pointer, 0);
    EXPECT_EQ(events[1].pointer, 1);
    EXPECT_TRUE(events[0].fromTouch);

    // The first finger lifts; the second keeps pointer 1 and a new finger takes pointer 0.
    f.pointers.FingerUp(7, {10, 20}, f.feed);
    f.pointers.FingerMove(3, {31, 41}, f.feed);
    f.pointers.FingerDown(11, {70, 80}, f.feed);
    events = f.Take();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].pointer, 0);
    EXPECT_EQ(events[0].phase, PointerPhase::Up);
    EXPECT_EQ(events[1].pointer, 1);
    EXPECT_EQ(events[1].phase, PointerPhase::Move);
    EXPECT_EQ(events[2].pointer, 0);
    EXPECT_EQ(events[2].phase, PointerPhase::Down);
    EXPECT_EQ(events[2].position, glm::vec2(70, 80));
}

TEST(FingerPointers, MultiTouchOffReportsOnlyTheFirstFingerAndTheMouseWaitsForIt) {
    Fixture f;
    f.feed.multiTouchEnabled = false;
    f.pointers.FingerDown(1, {10, 20}, f.feed);
    f.pointers.FingerDown(2, {30, 40}, f.feed);
    f.pointers.MouseDown({5, 5}, f.feed);
    f.pointers.MouseMove({6, 6}, f.feed);
    f.pointers.MouseUp({6, 6}, f.feed);
    EXPECT_EQ(f.Take().size(), 1u);

    f.pointers.FingerUp(1, {10, 20}, f.feed);
    f.Take();
    f.pointers.MouseMove({4, 4}, f.feed);  // hovering is no touch
    f.pointers.MouseDown({5, 5}, f.feed);
    f.pointers.FingerDown(3, {1, 1}, f.feed);  // a finger while the mouse holds pointer 0
    const auto events = f.Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].pointer, 0);
    EXPECT_FALSE(events[0].fromTouch);
    EXPECT_TRUE(f.pointers.MouseHeld());
}

TEST(FingerPointers, ReleaseAllLiftsEveryHeldPointerWhereItLastWas) {
    Fixture f;
    f.pointers.FingerDown(1, {10, 20}, f.feed);
    f.pointers.FingerDown(2, {30, 40}, f.feed);
    f.pointers.FingerMove(2, {35, 45}, f.feed);
    f.Take();
    f.pointers.ReleaseAll(f.feed);
    auto events = f.Take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].phase, PointerPhase::Up);
    EXPECT_EQ(events[0].position, glm::vec2(10, 20));
    EXPECT_EQ(events[1].phase, PointerPhase::Up);
    EXPECT_EQ(events[1].position, glm::vec2(35, 45));
    // Nothing is held any more: the fingers' late ends change nothing.
    f.pointers.FingerUp(1, {10, 20}, f.feed);
    f.pointers.ReleaseAll(f.feed);
    EXPECT_TRUE(f.Take().empty());

    // The mouse too, where it was dragged to.
    f.pointers.MouseDown({1, 2}, f.feed);
    f.pointers.MouseMove({3, 4}, f.feed);
    f.Take();
    f.pointers.ReleaseAll(f.feed);
    events = f.Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].position, glm::vec2(3, 4));
    EXPECT_FALSE(events[0].fromTouch);
    EXPECT_FALSE(f.pointers.MouseHeld());
}

TEST(SurfacePixels, LayoutAndFractionsFromTheTopLeftBecomePixelsFromTheBottomLeft) {
    struct Case {
        const char* what;
        glm::vec2 layout;
        glm::ivec2 pixels;
        glm::vec2 at;
        bool fraction;
        glm::vec2 expected;
    };
    const Case cases[] = {
        {"two pixels a point", {540, 960}, {1080, 1920}, {100, 200}, false, {200, 1920 - 400}},
        {"a fraction of the surface", {100, 200}, {100, 200}, {0.25f, 0.25f}, true, {25, 150}},
        // A minimised window reports nothing across: positions stay numbers.
        {"no size at all", {0, 0}, {0, 0}, {3, 4}, false, {3, 1 - 4}},
    };
    for (const Case& c : cases) {
        SurfacePixels surface;
        surface.SetSize(c.layout, c.pixels);
        EXPECT_EQ(c.fraction ? surface.FromFraction(c.at) : surface.FromLayout(c.at), c.expected)
            << c.what;
    }
}

}  // namespace
