// The cost of one frame of a level on its first stage: the rope solver, the handles, the
// untangle check and the picture, as the game runs them headless.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "level/LevelAsset.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"

namespace {

// `dragging`: a finger carries the first rope's first handle in circles on the drag plane (2.5
// units a second), as the rope manager moves it, so the ropes move and touch every frame.
void BM_LevelFrame(benchmark::State& state, const char* name, bool dragging) {
    engine::Log::SetEcho(false);
    engine::Runtime rt;
    auto asset =
        engine::Resources::Get().TryLoad<Game::Level::LevelAsset>(std::string("Levels/") + name);
    if (!asset.ok() || !asset.value()) {
        state.SkipWithError("level missing");
        return;
    }
    engine::SceneObject* root = asset.value()->objectTemplate->Instantiate();
    auto* level = root->GetComponent<Game::Level::Scripts::TanglewireLevelBehaviour>();
    for (auto* r : rt.FindAll<Game::RopeSystem::Scripts::RopeController>(true))
        r->Initialize({0, 0, 0, 1});
    level->Initialize();
    // Past the untangle start: the tangle holds, so the stage keeps checking every 0.25 s.
    for (int i = 0; i < 60; ++i) rt.Frame(1.0f / 60.0f);
    auto ropes = rt.FindAll<Game::RopeSystem::Scripts::RopeController>(true);
    Game::RopeSystem::Scripts::RopeHandle* handle =
        dragging && !ropes.empty() ? ropes.front()->Handle1() : nullptr;
    const glm::vec3 centre = handle ? handle->GetTransform().Position() : glm::vec3(0.0f);
    int frame = 0;
    for (auto _ : state) {
        if (handle) {
            const float angle = static_cast<float>(frame++) * (5.0f / 60.0f);
            handle->MoveTo(
                {centre.x + 0.5f * std::cos(angle), 1.0f, centre.z + 0.5f * std::sin(angle)});
        }
        rt.Frame(1.0f / 60.0f);
    }
    state.SetLabel(name);
}

// Level021: eight ropes, in two stages of four (`tanglewire levels check`: "stages 2  ropes 8").
// The names say "largest" from when it was; Level015's one stage of six is larger now, and the
// names stay so that figures taken before compare.
BENCHMARK_CAPTURE(BM_LevelFrame, largest_stage, "Level021", false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, largest_stage_dragging, "Level021", true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, two_ropes, "Level000", false)->Unit(benchmark::kMicrosecond);

}  // namespace
