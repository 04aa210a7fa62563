// Cost of the UI's per-frame work on the game's real layout with the main menu shown: the ray
// cast behind every over-UI query and tap, and the walk into the renderer's draw list.
#include <benchmark/benchmark.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDrawList.h"
#include "ui/TalUIManager.h"

namespace {

struct MenuUi {
    engine::Runtime rt;
    MenuUi() {
        engine::Log::SetEcho(false);
        auto* ui =
            rt.CreateObject("TalUIManager")->AddComponent<Talwick::TalwickUi::TalUIManager>();
        std::function<void()> init;
        ui->TryGetHook("Initialize", init);
        init();
        ui->OpenPanelWithName("MainMenuPanel");
        for (int i = 0; i < 30; ++i) rt.Frame(1.0f / 60.0f);
    }
};

void BM_UiRaycastAll(benchmark::State& state) {
    MenuUi ui;
    auto& events = engine::ui::EventSystem::Get();
    for (auto _ : state) benchmark::DoNotOptimize(events.RaycastAll({540.0f, 960.0f}));
}
BENCHMARK(BM_UiRaycastAll);

void BM_UiDrawList(benchmark::State& state) {
    MenuUi ui;
    for (auto _ : state) benchmark::DoNotOptimize(engine::ui::BuildUiDrawList(ui.rt));
}
BENCHMARK(BM_UiDrawList);

}  // namespace
