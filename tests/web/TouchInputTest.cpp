// The page's fingers and mouse in the engine's pointer feed: where a position lands on the canvas,
// also when the canvas changes size mid-drag. Which finger is which pointer is the engine's rule
// (tests/engine/input/FingerPointersTest.cpp).
#include <gtest/gtest.h>

#include <vector>

#include "platform/web/TouchInput.h"

namespace {

TEST(WebTouchInput, PositionsAreCanvasPixelsFromTheBottomLeftAtTheSizeOfTheMoment) {
    engine::Runtime runtime;
    engine::input::PointerFeed feed{runtime};
    platform::web::TouchInput input;
    input.SetCanvasSize(360, 640, 720, 1280);
    input.TouchDown(1, 90, 160, feed);
    // Rotated to landscape mid-drag: the same finger now maps onto the new drawing buffer.
    input.SetCanvasSize(640, 360, 1280, 720);
    input.TouchMove(1, 320, 90, feed);
    const std::vector<engine::input::PointerEvent>& events = feed.events;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].position, glm::vec2(180.0f, 1280.0f - 320.0f));
    EXPECT_EQ(events[1].position, glm::vec2(640.0f, 720.0f - 180.0f));

    // The mouse lands by the same measure, once the finger has let go of pointer 0.
    input.TouchUp(1, 320, 90, feed);
    input.MouseDown(32, 36, feed);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events.back().position, glm::vec2(64.0f, 720.0f - 72.0f));
}

}  // namespace
