// tw_render_demo: draws the stand-in scenes offscreen and writes them as PNGs (a tangled stage,
// picture mode with cables being plugged in, a menu), then times frames of the 12-rope stage with
// and without bloom. With --window it opens the stage in a desktop window instead.
//
//   tw_render_demo [--out DIR] [--size WxH] [--frames N] [--window WxH]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "platform/sdl/DemoScene.h"
#include "platform/sdl/Offscreen.h"
#include "platform/sdl/Windowed.h"

namespace {
// Goes through a double, so fractions survive: 1500 microseconds give 1.5.
double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}
// Takes a copy, so sorting leaves the caller's samples in order. An even count gives the upper of
// the two middle values: 1, 2, 3, 4 yields 3. The default 15 frames yield the eighth smallest, so
// a few slow frames hardly move it.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}
}  // namespace

int main(int argc, char** argv) {
    std::string out = ".";
    // The frame count is held to at least 1 when parsed, as atoi turns text that is no number into
    // 0.
    int w = 1080, h = 1920, frames = 15;
    std::string window;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--out")
            out = argv[i + 1];
        else if (a == "--size")
            platform::ParseWindowSize(argv[i + 1], w, h);
        else if (a == "--frames")
            frames = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--window")
            window = argv[i + 1];
    }
    engine::Log::SetEcho(false);
    if (!window.empty()) {
        engine::Runtime rt;
        // The echo comes back on for the window run; the offscreen run keeps it off, leaving its
        // report alone on the console.
        engine::Log::SetEcho(true);
        platform::BuildDemoScene(rt, 12);
        platform::WindowedOptions o;
        // A malformed size still opens the window, at the settings' default size.
        platform::ParseWindowSize(window, o.window.width, o.window.height);
        if (const engine::Status run = platform::RunWindowed(rt, o); !run) {
            std::fprintf(stderr, "tw_render_demo: %s\n", run.error().c_str());
            return 1;
        }
        return 0;
    }

    // Started before the context is made, so the time to first frame covers context, renderer,
    // scene and drawing.
    const auto start = std::chrono::steady_clock::now();
    platform::OffscreenOptions opts;
    opts.width = w;
    opts.height = h;
    opts.renderer.measurePasses = true;
    auto opened = platform::OffscreenView::Create(opts);
    if (!opened) {
        std::fprintf(stderr, "tw_render_demo: no OpenGL context: %s\n", opened.error().c_str());
        return 1;
    }
    const std::unique_ptr<platform::OffscreenView> view = opened.take();
    std::vector<double> plain, bloomed;
    {
        // Each scene gets a runtime of its own, so nothing carries over from one picture to the
        // next, while the one view and its renderer serve them all.
        engine::Runtime rt;
        platform::DemoScene scene = platform::BuildDemoScene(rt, 12);
        rt.Frame(1.0f / 60.0f);
        view->Draw(rt);
        // OpenGL only queues work; without waiting for the GPU the clock would show little more
        // than the time to submit it.
        view->Finish();
        std::printf("time to first frame: %.0f ms (%s)\n",
                    Ms(std::chrono::steady_clock::now() - start), view->Description().c_str());
        view->SavePng(out + "/stage.png");
        // The plain pass has to come first: the second lights the ropes and turns post-processing
        // on, and nothing turns them back. Both passes step the same scene onwards.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                platform::LightDemoRopes(scene, 1.0f);
                scene.camera->renderPostProcessing = true;
            }
            for (int i = 0; i < frames; ++i) {
                rt.Frame(1.0f / 60.0f);
                // Taken after the simulation step, so a sample holds building the draw list,
                // drawing and the wait for the GPU, but no game logic.
                const auto t0 = std::chrono::steady_clock::now();
                view->Draw(rt);
                view->Finish();
                (pass ? bloomed : plain).push_back(Ms(std::chrono::steady_clock::now() - t0));
            }
            // The split by pass comes from the last frame alone, while the median spans them all,
            // so the parts need not add up to it.
            const auto& s = view->Renderer().LastFrame();
            std::printf(
                "12 ropes %dx%d, bloom %s: median %.1f ms (shadow %.1f, scene %.1f, bloom %.1f, "
                "final %.1f, ui %.1f; %d triangles)\n",
                w, h, pass ? "on " : "off", Median(pass ? bloomed : plain), s.passMs[0],
                s.passMs[1], s.passMs[2], s.passMs[3], s.passMs[4], s.triangles);
        }
        // Shows the last frame of the bloom pass.
        view->SavePng(out + "/stage_lit.png");
    }
    {
        engine::Runtime rt;
        platform::BuildDemoPicture(rt);
        // Six steps make a tenth of a second of game time before the picture is taken.
        for (int i = 0; i < 6; ++i) rt.Frame(1.0f / 60.0f);
        view->Draw(rt);
        view->SavePng(out + "/picture.png");
    }
    {
        engine::Runtime rt;
        platform::BuildDemoScene(rt, 6);
        platform::AddDemoMenu(rt);
        rt.Frame(1.0f / 60.0f);
        view->Draw(rt);
        view->SavePng(out + "/menu.png");
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    // Linux gives ru_maxrss in kilobytes, so 204800 prints as 200 MB.
    std::printf("peak memory: %.0f MB\n", static_cast<double>(ru.ru_maxrss) / 1024.0);
    std::printf("wrote %s/stage.png, stage_lit.png, picture.png, menu.png\n", out.c_str());
    return 0;
}
