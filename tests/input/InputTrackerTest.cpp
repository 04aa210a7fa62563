// The per-frame edges of the pointer: transitions that happen between two samples are neither
// lost nor reordered.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/input/InputTracker.h"
#include "engine/input/PointerDevice.h"

namespace {

struct Edges {
    bool down, held, up;
    bool operator==(const Edges&) const = default;
};

Edges Sampled(engine::Runtime& rt) {
    rt.Frame(1.0f / 60.0f);
    const auto& t = engine::InputTracker::Get();
    return {t.GetButtonDown(0), t.GetButton(0), t.GetButtonUp(0)};
}

TEST(InputTracker, TransitionsBetweenSamplesAreReportedInOrder) {
    engine::Runtime rt;
    auto& device = engine::PointerDevice::Get();
    engine::InputTracker::Get();  // hooks the sampling into the frame
    const glm::vec2 p{10, 20};

    device.SetContact(0, true, p);
    EXPECT_EQ(Sampled(rt), (Edges{true, true, false}));
    EXPECT_EQ(Sampled(rt), (Edges{false, true, false}));
    device.SetContact(0, false, p);
    EXPECT_EQ(Sampled(rt), (Edges{false, false, true}));
    EXPECT_EQ(Sampled(rt), (Edges{false, false, false}));

    // A click inside one frame: pressed and released in the same frame, never held.
    device.SetContact(0, true, p);
    device.SetContact(0, false, p);
    EXPECT_EQ(Sampled(rt), (Edges{true, false, true}));
    EXPECT_EQ(Sampled(rt), (Edges{false, false, false}));

    // Held, then released and pressed again between samples: the release comes first, the new
    // press in the next frame.
    device.SetContact(0, true, p);
    Sampled(rt);
    device.SetContact(0, false, p);
    device.SetContact(0, true, p);
    EXPECT_EQ(Sampled(rt), (Edges{false, false, true}));
    EXPECT_EQ(Sampled(rt), (Edges{true, true, false}));
    EXPECT_EQ(engine::InputTracker::Get().Position(0), p);
}

TEST(InputTracker, SecondFingerIsIgnoredWithMultiTouchOffAndLeavesNoBacklog) {
    engine::Runtime rt;
    auto& device = engine::PointerDevice::Get();
    auto& tracker = engine::InputTracker::Get();
    tracker.SetMultiTouchEnabled(false);
    device.SetContact(1, true, {5, 5});
    rt.Frame(1.0f / 60.0f);
    EXPECT_FALSE(tracker.GetButtonDown(1));
    EXPECT_EQ(tracker.TouchCount(), 0);
    device.SetContact(1, false, {5, 5});
    rt.Frame(1.0f / 60.0f);
    tracker.SetMultiTouchEnabled(true);
    rt.Frame(1.0f / 60.0f);
    EXPECT_FALSE(tracker.GetButtonDown(1));
    EXPECT_FALSE(tracker.GetButtonUp(1));
}

}  // namespace
