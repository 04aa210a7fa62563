// Frame cost of the OpenGL renderer offscreen (on this machine: Mesa's llvmpipe), a 12-rope
// stage at the phone's 1080x1920, with and without bloom; the time to the first frame (context,
// shaders, font, targets, one frame); and the CPU cost of building the rope tubes.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderWorld.h"
#include "platform/gl/Geometry.h"
#include "platform/sdl/DemoScene.h"
#include "platform/sdl/Offscreen.h"

namespace {

void BM_FirstFrame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine::Runtime rt;
        platform::BuildDemoScene(rt, 12);
        platform::OffscreenOptions o;
        std::string error;
        auto view = platform::OffscreenView::Create(o, &error);
        if (!view) {
            state.SkipWithError(error.c_str());
            return;
        }
        rt.Frame(1.0f / 60.0f);
        view->Draw(rt);
        view->Finish();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_FirstFrame)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Frame1080x1920(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const bool bloom = state.range(0) != 0;
    engine::Runtime rt;
    platform::DemoScene scene = platform::BuildDemoScene(rt, 12);
    if (bloom) platform::LightDemoRopes(scene, 1.0f);
    scene.camera->renderPostProcessing = bloom;
    platform::OffscreenOptions o;
    o.renderer.measurePasses = true;
    std::string error;
    auto view = platform::OffscreenView::Create(o, &error);
    if (!view) {
        state.SkipWithError(error.c_str());
        return;
    }
    view->Draw(rt);
    view->Finish();
    double pass[5] = {0, 0, 0, 0, 0};
    for (auto _ : state) {
        rt.Frame(1.0f / 60.0f);
        view->Draw(rt);
        view->Finish();
        for (int i = 0; i < 5; ++i) pass[i] += view->Renderer().LastFrame().passMs[i];
    }
    const char* names[5] = {"shadow_ms", "scene_ms", "bloom_ms", "final_ms", "ui_ms"};
    for (int i = 0; i < 5; ++i) {
        state.counters[names[i]] = pass[i] / static_cast<double>(state.iterations());
    }
    state.counters["triangles"] = view->Renderer().LastFrame().triangles;
}
BENCHMARK(BM_Frame1080x1920)
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

void BM_BuildTubes12Ropes(benchmark::State& state) {
    engine::Runtime rt;
    platform::DemoScene scene = platform::BuildDemoScene(rt, 12);
    engine::render::DrawList list;
    rt.GetService<engine::render::RenderWorld>().Build(list, 9.0f / 16.0f);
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
BENCHMARK(BM_BuildTubes12Ropes)->Unit(benchmark::kMicrosecond);

}  // namespace
