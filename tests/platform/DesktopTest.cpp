// The desktop backend's pieces that need no display: pointer events from SDL events, the window
// size option, haptic patterns, and a short windowed run on the offscreen driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <set>

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/PointerEvents.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TubeRenderer.h"
#include "platform/sdl/DemoScene.h"
#include "platform/sdl/Haptics.h"
#include "platform/sdl/PointerInput.h"
#include "platform/sdl/Windowed.h"

using engine::input::PointerPhase;

namespace {
// SDL_Event is a union, and motion and button events keep x and y in different members, so the
// type decides which one is filled. Every button event built here is the left button. Positions
// are in window points counted from the top left, as SDL reports them.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
    }
    return e;
}
// SDL reports a finger's position as a fraction of the window, 0 to 1 from the top left, so pixels
// appear only once the handler applies its window size.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.touchId = touch;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
}  // namespace

TEST(PointerInput, MouseIsPointerZeroInDrawablePixelsFromTheBottom) {
    engine::Runtime rt;
    auto& feed = rt.GetService<engine::input::PointerFeed>();
    platform::sdl::PointerInput in;
    in.SetWindowSize(540, 960, 1080, 1920);           // a high-DPI window: two pixels per point
    in.Handle(Mouse(SDL_MOUSEMOTION, 10, 10), feed);  // hovering is no touch
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200), feed);
    in.Handle(Mouse(SDL_MOUSEMOTION, 110, 210), feed);
    in.Handle(Mouse(SDL_MOUSEBUTTONUP, 110, 210), feed);
    // What SDL makes up from a finger must not count a second time.
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID), feed);
    // Five events went in and three come out: the hover and the press made up from a finger leave
    // nothing. It is an ASSERT because the lines below index the list.
    ASSERT_EQ(feed.events.size(), 3u);
    EXPECT_EQ(feed.events[0].phase, PointerPhase::Down);
    EXPECT_EQ(feed.events[0].pointer, 0);
    // The point (100, 200) doubles to pixel (200, 400); y is then counted from the bottom, 1920 -
    // 400 = 1520.
    EXPECT_EQ(feed.events[0].position, glm::vec2(200, 1920 - 400));
    EXPECT_EQ(feed.events[1].phase, PointerPhase::Move);
    EXPECT_EQ(feed.events[2].phase, PointerPhase::Up);
    EXPECT_FALSE(feed.events[0].fromTouch);
}

TEST(PointerInput, FingersAreTouchesZeroAndOneHonouringMultiTouch) {
    engine::Runtime rt;
    auto& feed = rt.GetService<engine::input::PointerFeed>();
    platform::sdl::PointerInput in;
    in.SetWindowSize(100, 200, 100, 200);
    // Both passes share one PointerInput and one feed. The events are cleared by hand at the top
    // of each pass, while the fingers must all be lifted by its end, or the second pass would
    // start with a pointer already taken.
    for (bool multi : {true, false}) {
        SCOPED_TRACE(multi ? "multi-touch on" : "multi-touch off");
        feed.events.clear();
        feed.multiTouchEnabled = multi;
        in.Handle(Finger(SDL_FINGERDOWN, 71, 0.25f, 0.25f), feed);
        in.Handle(Finger(SDL_FINGERDOWN, 93, 0.5f, 0.5f), feed);
        in.Handle(Finger(SDL_FINGERMOTION, 93, 0.6f, 0.5f), feed);
        in.Handle(Finger(SDL_FINGERUP, 71, 0.25f, 0.25f), feed);
        in.Handle(Finger(SDL_FINGERUP, 93, 0.6f, 0.5f), feed);
        std::vector<std::pair<int, PointerPhase>> got;
        for (const auto& e : feed.events) got.push_back({e.pointer, e.phase});
        if (multi) {
            // Pointer numbers follow the order of touching, not SDL's ids: 71 becomes 0 and 93
            // becomes 1. Finger 93 keeps its 1 after finger 71 has lifted, so its Up still matches
            // its Down.
            const std::vector<std::pair<int, PointerPhase>> expected = {{0, PointerPhase::Down},
                                                                        {1, PointerPhase::Down},
                                                                        {1, PointerPhase::Move},
                                                                        {0, PointerPhase::Up},
                                                                        {1, PointerPhase::Up}};
            EXPECT_EQ(got, expected);
        } else {
            // The second finger is dropped for its whole life: it is not promoted to pointer 0
            // when the first lifts, and its own lift adds no stray Up.
            const std::vector<std::pair<int, PointerPhase>> expected = {{0, PointerPhase::Down},
                                                                        {0, PointerPhase::Up}};
            EXPECT_EQ(got, expected);
        }
        // A quarter of 100 is 25 across; a quarter of 200 is 50 from the top, which is 150 from
        // the bottom.
        EXPECT_EQ(feed.events.front().position, glm::vec2(25, 150));
        EXPECT_TRUE(feed.events.front().fromTouch);
        EXPECT_EQ(in.FingersDown(), 0);
    }
}

TEST(PointerInput, ThirdFingerOpensTheConsoleOncePerGesture) {
    engine::Runtime rt;
    auto& feed = rt.GetService<engine::input::PointerFeed>();
    platform::sdl::PointerInput in;
    // The second round shows that lifting all the fingers ends the gesture, so the next
    // three-finger touch counts again. No window size is set, as positions play no part here.
    for (int round = 0; round < 2; ++round) {
        for (SDL_FingerID f = 1; f <= 3; ++f)
            in.Handle(Finger(SDL_FINGERDOWN, f, 0.5f, 0.5f), feed);
        in.Handle(Finger(SDL_FINGERUP, 3, 0.5f, 0.5f), feed);
        in.Handle(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), feed);  // still the same gesture
        EXPECT_TRUE(in.TakeThreeFingerTap());
        // Taking the tap clears it. The third finger came down twice before the first take, so a
        // second true here would mean that the repeated press had been counted as well.
        EXPECT_FALSE(in.TakeThreeFingerTap());
        for (SDL_FingerID f = 1; f <= 3; ++f) in.Handle(Finger(SDL_FINGERUP, f, 0.5f, 0.5f), feed);
    }
}

TEST(Window, SizeOption) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    };
    // Both cases of the x are accepted. "10x10" is well formed yet refused for being too small,
    // and 99999999999 does not fit a 32-bit int.
    const Case cases[] = {{"1080x1920", true, 1080, 1920}, {"540X960", true, 540, 960},
                          {"1080", false, 0, 0},           {"x1920", false, 0, 0},
                          {"1080x", false, 0, 0},          {"10x10", false, 0, 0},
                          {"-5x100", false, 0, 0},         {"100x100junk", false, 0, 0},
                          {"99999999999x100", false, 0, 0}};
    for (const Case& c : cases) {
        // Starting from zero also checks that refused text leaves the outputs alone: for "1080x"
        // the width can be read, but must not be stored.
        int w = 0, h = 0;
        EXPECT_EQ(platform::ParseWindowSize(c.text, w, h), c.ok) << c.text;
        EXPECT_EQ(w, c.w) << c.text;
        EXPECT_EQ(h, c.h) << c.text;
    }
}

TEST(Haptics, EveryPresetHasItsOwnShortPatternAndNoDeviceIsSilent) {
    using platform::sdl::HapticPreset;
    // The key holds the strength and length of each pulse but not the gaps, so two presets that
    // differ only in their gaps count as the same.
    std::set<std::vector<std::pair<float, std::uint32_t>>> seen;
    for (HapticPreset p : {HapticPreset::LightImpact, HapticPreset::MediumImpact,
                           HapticPreset::Success, HapticPreset::Selection, HapticPreset::Failure}) {
        const auto& pattern = platform::sdl::PatternFor(p);
        ASSERT_FALSE(pattern.empty());
        std::vector<std::pair<float, std::uint32_t>> key;
        std::uint32_t total = 0;
        for (const auto& pulse : pattern) {
            key.push_back({pulse.strength, pulse.ms});
            // Gaps count towards the 400 ms limit, including one set after the last pulse.
            total += pulse.ms + pulse.gapMs;
            EXPECT_GT(pulse.strength, 0.0f);
            EXPECT_LE(pulse.strength, 1.0f);
        }
        EXPECT_LE(total, 400u);
        EXPECT_TRUE(seen.insert(key).second) << "two presets feel the same";
    }
    platform::sdl::Haptics haptics;  // this machine has no rumble device
    // Without a device these calls need only return; there is no result to check. Where a device
    // is found they are skipped.
    if (!haptics.HasDevice()) {
        haptics.Play(HapticPreset::Success);
        haptics.Update();
    }
}

TEST(Window, RunsFramesOffscreenWithTheRendererInstalled) {
    engine::Runtime rt;
    engine::Log::SetEcho(false);
    platform::BuildDemoScene(rt, 3, 12);
    platform::WindowedOptions o;
    o.window.offscreen = true;
    o.window.width = 90;
    o.window.height = 160;
    o.renderer.shadowMapSize = 256;
    o.maxFrames = 3;
    int frames = 0;
    o.onFrame = [&](platform::WindowedContext&) { ++frames; };
    const engine::Status run = platform::RunWindowed(rt, o);
    // Any failed status skips the test, so a machine that cannot open a GL context does not report
    // a failure.
    if (!run) GTEST_SKIP() << "no OpenGL context: " << run.error();
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(rt.time.frameCount, 3);
    EXPECT_GT(rt.screen.width, 0);
}

namespace {
// User plus system time of the whole process, all threads included. Unlike the wall clock it
// stands still while the process sleeps, which is what tells idling from spinning.
double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}
}  // namespace

// Run under a virtual display (CTest's window.idle runs this under xvfb-run) it opens a real
// window; elsewhere the offscreen driver stands in. Real time passes here: being idle is about
// the seconds a player leaves the game alone.
TEST(Window, StillGameStopsDrawingSleepsAndWakesOnInput) {
    engine::Runtime rt;
    engine::Log::SetEcho(false);
    // Nothing in this scene changes once it is built, so a frame drawn during the idle span has no
    // cause in the scene.
    auto* cam = rt.CreateObject("Camera");
    cam->GetTransform().SetLocalPosition({0, 8, -4});
    cam->GetTransform().LookAt({0, 0, 0});
    cam->AddComponent<engine::Camera>();
    auto* sun = rt.CreateObject("Sun");
    sun->GetTransform().LookAt({0.3f, -1, 0.2f});
    sun->AddComponent<engine::render::Light>()->castsShadow = true;
    auto* board = rt.CreateObject("Board");
    board->GetTransform().SetLocalScale({8, 0.2f, 10});
    board->AddComponent<engine::render::MeshRenderer>()->SetShape(engine::render::Shape::Box);
    auto* rope = rt.CreateObject("Rope")->AddComponent<engine::render::TubeRenderer>();
    rope->SetPoints(std::vector<glm::vec3>{{-2, 0.3f, 0}, {0, 0.3f, 0.5f}, {2, 0.3f, 0}});

    platform::WindowedOptions o;
    o.window.offscreen = !platform::DisplayAvailable();
    o.window.width = 180;
    o.window.height = 320;
    o.renderer.shadowMapSize = 256;
    o.maxFrames = 60 * 12;  // a safety net: the test quits itself after about 5 s
    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // The phases run 0 settling, 1 idle, 2 input sent, 3 quit requested. drawnIdle starts at -1 so
    // that a span never measured cannot pass for one with zero frames drawn.
    int phase = 0, frames = 0, drawnAtIdle = 0, drawnIdle = -1, drawnAtInput = 0;
    double cpuAtIdle = 0, idleCpu = -1, idleFrom = 0, idleSeconds = 0;
    bool woke = false;
    // Called on idle ticks too, so `frames` counts ticks while ctx.framesDrawn counts only what
    // was drawn. The measuring depends on that difference.
    o.onFrame = [&](platform::WindowedContext& ctx) {
        const double t = seconds();
        ++frames;
        // Both limits are needed: the clock starts before the window opens, so a slow start could
        // use up the second by itself, while thirty ticks may pass in half a second.
        if (phase == 0 && t > 1.0 &&
            frames > 30) {  // time to settle, then three seconds of nothing
            phase = 1;
            cpuAtIdle = ProcessCpuSeconds();
            drawnAtIdle = ctx.framesDrawn;
            idleFrom = t;
        } else if (phase == 1 && t > idleFrom + 3.0) {
            phase = 2;
            idleCpu = ProcessCpuSeconds() - cpuAtIdle;
            // The span really measured, not the nominal three seconds, as the tick that ends it
            // may come late. The CPU budget scales with it: 3.2 s allows 0.16 s.
            idleSeconds = t - idleFrom;
            drawnIdle = ctx.framesDrawn - drawnAtIdle;
            // The baseline for waking is taken before the press is queued, so any later increase
            // comes after the input.
            drawnAtInput = ctx.framesDrawn;
            SDL_Event e{};
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 90;
            e.button.y = 160;
            // The press goes through SDL's own queue, the way real input arrives, so it also has
            // to end the loop's sleep. SDL copies the event, so the local may go out of scope.
            SDL_PushEvent(&e);
        } else if (phase == 2) {
            if (ctx.framesDrawn > drawnAtInput) {
                woke = true;
                // Leaving phase 2 makes sure that only one quit is queued, even if more ticks
                // follow before the loop ends.
                phase = 3;
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            } else if (t > idleFrom + 5.0) {
                phase = 3;  // never woke: give up
                // About two seconds after the press the run is ended all the same; `woke` stays
                // false and the last check reports it.
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        }
    };
    const engine::Status run = platform::RunWindowed(rt, o);
    if (!run) GTEST_SKIP() << "no window: " << run.error();
    // The idle figures exist only from phase 2 on. If the frame cap ended the run earlier, the
    // checks below would compare starting values.
    ASSERT_GE(phase, 2);
    EXPECT_EQ(drawnIdle, 0) << "frames drawn while nothing moved";
#ifndef TW_SANITIZE
    // The sanitizers' instrumentation makes the same idle ticks dearer; there the frame count
    // above is what shows the window idles.
    EXPECT_LT(idleCpu, 0.05 * idleSeconds) << "CPU seconds in " << idleSeconds << " s of idle";
#else
    (void)idleCpu;
#endif
    EXPECT_TRUE(woke) << "no frame drawn after a touch";
}
