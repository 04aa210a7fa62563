// Frame cost of the OpenGL renderer offscreen (on this machine: Mesa's llvmpipe, a software GPU
// much like many phones and every browser without one): the real Level021 (eight ropes in two
// stages of four, `tanglewire levels check`), booted as the game boots it and drawn at the phone's
// 1080x1920, with and without bloom; with the game's interface over it as the player sees it (the
// headline figures) or without it (comparable with figures taken before the interface was drawn
// here); the time from an existing context to the first finished frame; and the CPU cost of the
// tubes.
//
// The machine is shared and noisy, so the runs interleave (a repetition of each benchmark in
// random order, again and again) and the medians are what to read. Pass these flags again to
// change them; the defaults only come first.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <epoxy/gl.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/Level021Game.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderWorld.h"
#include "platform/gl/Geometry.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/UiDrawing.h"
#include "platform/sdl/GlWindow.h"
#include "platform/sdl/Offscreen.h"

namespace {

// CPU time of the whole process, the software GPU's threads included: on a shared machine it
// says what a frame costs when wall time says mostly how busy the neighbours are.
double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

using renderbench::Level021;

void BM_Level021(benchmark::State& state) {
    const bool bloom = state.range(0) != 0;
    Level021 level;
    std::string error;
    if (!level.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (state.range(2) != 0) platform::gl::InstallUiDrawing(level.game->Runtime());
    platform::OffscreenOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.renderer.measurePasses = state.range(1) != 0;
    auto opened = platform::OffscreenView::Create(o);
    if (!opened) {
        state.SkipWithError(opened.error().c_str());
        return;
    }
    const std::unique_ptr<platform::OffscreenView> view = opened.take();
    engine::Runtime& rt = level.game->Runtime();
    level.SetBloom(bloom);
    view->Draw(rt);
    view->Finish();
    double pass[5] = {0, 0, 0, 0, 0};
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
        level.game->Frame();
        level.SetBloom(bloom);
        view->Draw(rt);
        view->Finish();
        for (int i = 0; i < 5; ++i) pass[i] += view->Renderer().LastFrame().passMs[i];
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["process_cpu_ms"] = (ProcessCpuSeconds() - cpuStart) * 1e3 / n;
    const platform::gl::FrameStats& last = view->Renderer().LastFrame();
    state.counters["triangles"] = last.triangles;
    state.counters["shadow_triangles"] = last.shadowTriangles;
    state.counters["draw_calls"] = last.drawCalls;
    // Below the output's height when the scene is drawn smaller and stretched (a dense screen).
    state.counters["scene_height"] = last.sceneHeight;
    // Of those, the rows shaded: the rows under opaque bars of the interface are not.
    state.counters["scene_rows"] = last.sceneRows;
    if (o.renderer.measurePasses) {
        // Only what ran: a pass that was skipped has no time to report.
        const char* names[5] = {"shadow_ms", "scene_ms", "bloom_ms", "final_ms", "ui_ms"};
        for (int i = 0; i < 5; ++i) {
            if ((i == 2 && !last.bloomed) || (i == 4 && state.range(2) == 0)) continue;
            state.counters[names[i]] = pass[i] / n;
        }
    }
}
// Arguments: bloom, per-pass GPU timers (which wait for the GPU between passes, so the plain
// frame times come from the runs without them), the interface drawn over the scene.
BENCHMARK(BM_Level021)
    ->ArgNames({"bloom", "passes", "ui"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// From a context that exists (as on a phone once the surface is up) to the first finished frame
// of Level021: the renderer's shaders, meshes, font and targets, and the frame itself; with `ui`,
// the game's interface over it as the player sees it (its glyph atlases are made in that frame).
void BM_FirstFrame(benchmark::State& state) {
    Level021 level;
    std::string error;
    if (!level.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Runtime& rt = level.game->Runtime();
    if (state.range(0) != 0) platform::gl::InstallUiDrawing(rt);
    auto& world = rt.GetService<engine::render::RenderWorld>();
    engine::render::DrawList list;
    // Where the time goes: the renderer made (programs linked, meshes, font), then the frame
    // (targets, and the driver compiling each program for the state it is drawn with).
    double createMs = 0, drawMs = 0, bloomMs = 0, worstMs = 0, playMs = 0;
    constexpr int kPlayFrames = 12;
    for (auto _ : state) {
        auto window = platform::sdl::GlWindow::Create(platform::sdl::WindowSettings::ContextOnly());
        if (!window) {
            state.SkipWithError(window.error().c_str());
            return;
        }
        glFinish();
        const auto start = std::chrono::steady_clock::now();
        auto created = platform::gl::GlRenderer::Create({});
        if (!created) {
            state.SkipWithError(created.error().c_str());
            return;
        }
        std::unique_ptr<platform::gl::GlRenderer> renderer = created.take();
        const auto made = std::chrono::steady_clock::now();
        GLuint color = 0, fbo = 0;
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        renderer->SetTarget(fbo, kWidth, kHeight);
        world.Build(list, static_cast<float>(kWidth) / static_cast<float>(kHeight));
        renderer->Draw(list);
        glFinish();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        createMs += std::chrono::duration<double, std::milli>(made - start).count();
        drawMs += std::chrono::duration<double, std::milli>(end - made).count();
        // Frames of play before the end: the renderer makes bloom ahead in them, a piece each.
        // The slowest says what that costs a frame; the last, what a frame costs once it is done.
        for (int i = 0; i < kPlayFrames; ++i) {
            const auto frameStart = std::chrono::steady_clock::now();
            renderer->Draw(list);
            glFinish();
            const double ms = std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - frameStart)
                                  .count();
            worstMs = std::max(worstMs, ms);
            if (i == kPlayFrames - 1) playMs += ms;
        }
        // The first frame that blooms (the level's end asks for it): what of bloom was not made
        // ahead is made then; outside the first frame's time.
        level.SetBloom(true);
        world.Build(list, static_cast<float>(kWidth) / static_cast<float>(kHeight));
        const auto bloomStart = std::chrono::steady_clock::now();
        renderer->Draw(list);
        glFinish();
        bloomMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - bloomStart)
                .count();
        level.SetBloom(false);
        renderer.reset();
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &color);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["create_ms"] = createMs / n;
    state.counters["draw_ms"] = drawMs / n;
    state.counters["first_bloom_ms"] = bloomMs / n;
    state.counters["play_frame_ms"] = playMs / n;
    state.counters["worst_play_frame_ms"] = worstMs;
}
BENCHMARK(BM_FirstFrame)
    ->ArgName("ui")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The CPU side of the ropes: the tubes of Level021 built as a frame builds them.
void BM_BuildTubesLevel021(benchmark::State& state) {
    Level021 level;
    std::string error;
    if (!level.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::render::DrawList list;
    level.game->Runtime().GetService<engine::render::RenderWorld>().Build(list, 9.0f / 16.0f);
    std::vector<platform::gl::Vertex> verts;
    std::vector<std::uint32_t> idx;
    for (auto _ : state) {
        verts.clear();
        idx.clear();
        for (const auto& t : list.tubes) {
            platform::gl::AppendTube(list.points.data() + t.firstPoint, t.pointCount, t.radius, {},
                                     verts, idx);
        }
        benchmark::DoNotOptimize(idx.data());
    }
    state.counters["vertices"] = static_cast<double>(verts.size());
}
BENCHMARK(BM_BuildTubesLevel021)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char repetitions[] = "--benchmark_repetitions=5";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {interleave, repetitions, aggregates});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
