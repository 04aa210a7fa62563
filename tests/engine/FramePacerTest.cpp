// A real-time frame of a front-end: drawn only when it would look different (or when asked),
// stepped by the real time that passed within its cap, with the pointers' events delivered.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/frontend/FramePacer.h"
#include "engine/input/PointerDevice.h"
#include "engine/input/PointerEvents.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"

namespace {

using engine::FramePacer;

struct CountingRenderer final : engine::render::Renderer {
    int draws = 0;
    void Draw(const engine::render::DrawList&) override { ++draws; }
};

struct Fixture {
    engine::Runtime rt;
    engine::SceneObject* box = nullptr;
    CountingRenderer renderer;
    Fixture() {
        rt.screen.width = 180;
        rt.screen.height = 320;
        box = rt.CreateObject("Box");
        box->AddComponent<engine::render::MeshRenderer>()->SetShape(engine::render::Shape::Box);
    }
};

TEST(FramePacer, DrawsAFrameOnlyWhenItWouldLookDifferentOrWasAskedFor) {
    Fixture f;
    FramePacer pacer(f.rt, &f.renderer);
    double now = 0.0;
    auto frame = [&] { return pacer.RunFrame(now += 1.0 / 60.0); };
    EXPECT_TRUE(frame()) << "the first frame";
    EXPECT_FALSE(frame()) << "nothing moved";
    f.box->GetTransform().SetLocalPosition({0.0f, 0.5f, 0.0f});
    EXPECT_TRUE(frame()) << "the box moved";
    EXPECT_FALSE(frame());
    pacer.Invalidate();
    EXPECT_TRUE(frame()) << "asked for (a resized or uncovered window)";

    // A touch usually changes what is shown; it reaches the pointer device, and the feed starts
    // the next frame empty.
    auto& feed = f.rt.GetService<engine::input::PointerFeed>();
    feed.events.push_back({0, engine::input::PointerPhase::Down, {40.0f, 50.0f}, true});
    EXPECT_TRUE(frame()) << "a touch";
    EXPECT_TRUE(f.rt.GetService<engine::PointerDevice>().Current(0).down);
    EXPECT_TRUE(feed.events.empty());
    EXPECT_FALSE(frame());

    // No renderer (a lost context): the game plays on, nothing is drawn or even built, and the
    // first frame with a renderer again is drawn as it is.
    pacer.SetRenderer(nullptr);
    const auto played = f.rt.time.frameCount;
    EXPECT_FALSE(frame());
    EXPECT_EQ(f.rt.time.frameCount, played + 1);
    EXPECT_EQ(f.rt.GetService<engine::render::RenderWorld>().Backend(), nullptr);
    pacer.SetRenderer(&f.renderer);
    EXPECT_TRUE(frame());
    EXPECT_EQ(f.renderer.draws, 5);
}

TEST(FramePacer, StepsByTheRealTimeThatPassedWithinItsCap) {
    Fixture f;
    FramePacer pacer(f.rt, &f.renderer);
    struct Step {
        const char* what;
        double now;
        bool restart;
        float step;
    };
    const Step steps[] = {
        {"a first frame has none before it", 100.0, false, FramePacer::kFirstStep},
        {"a tenth of a second later", 100.1, false, 0.1f},
        {"after a stall", 105.0, false, FramePacer::kMaxStep},
        {"the same instant again", 105.0, false, 0.0f},
        {"a clock that steps back", 104.0, false, 0.0f},
        {"after a hidden page", 900.0, true, FramePacer::kFirstStep},
        {"and on from there", 900.05, false, 0.05f},
    };
    for (const Step& s : steps) {
        if (s.restart) pacer.RestartClock();
        pacer.RunFrame(s.now);
        EXPECT_NEAR(f.rt.time.unscaledDeltaTime, s.step, 1e-5f) << s.what;
    }
}

TEST(FramePacer, LeavesTheRenderWorldWithoutABackendWhenDone) {
    Fixture f;
    {
        FramePacer pacer(f.rt, &f.renderer);
        pacer.RunFrame(0.0);
    }
    EXPECT_EQ(f.rt.GetService<engine::render::RenderWorld>().Backend(), nullptr);
    f.rt.Frame(1.0f / 60.0f);
    EXPECT_EQ(f.renderer.draws, 1);
}

}  // namespace
