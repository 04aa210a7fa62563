// What a hint costs: the plan from the start of the shipped stage that takes the search longest
// (the hint plans from the board as it is; a stage's start is its most tangled board), and one
// frame's share of it, the slice the game runs per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "level/HintPlanner.h"
#include "level/LevelFile.h"

namespace {

using namespace Game::Level;

struct Hardest {
    StageData stage;
    std::string name;
    std::size_t expanded = 0;
};

const Hardest& HardestStage() {
    static const Hardest hardest = [] {
        Hardest h;
        for (int i = 0; i < 26; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "Level%03d", i);
            auto level = ReadLevelFile(
                (std::filesystem::path(TW_ASSETS_DIR) / "Levels" / (std::string(name) + ".json"))
                    .string());
            if (!level.ok()) continue;
            for (std::size_t s = 0; s < level.value().stages.size(); ++s) {
                HintPlanner planner(level.value().stages[s]);
                planner.Start();
                while (planner.Step() == HintPlanner::Status::Planning) {
                }
                if (planner.Expanded() > h.expanded) {
                    h = {level.value().stages[s], std::string(name) + " stage " + std::to_string(s),
                         planner.Expanded()};
                }
            }
        }
        return h;
    }();
    return hardest;
}

void BM_HintPlanHardestStage(benchmark::State& state) {
    const Hardest& h = HardestStage();
    for (auto _ : state) {
        HintPlanner planner(h.stage);
        planner.Start();
        while (planner.Step() == HintPlanner::Status::Planning) {
        }
        benchmark::DoNotOptimize(planner.Move());
    }
    state.SetLabel(h.name + ", " + std::to_string(h.expanded) + " situations");
}

// The longest a frame waits for the hint: one slice of the search on that stage.
void BM_HintSliceHardestStage(benchmark::State& state) {
    const Hardest& h = HardestStage();
    HintPlanner planner(h.stage);
    planner.Start();
    for (auto _ : state) {
        if (planner.Step() != HintPlanner::Status::Planning) {
            state.PauseTiming();
            planner.Start();
            state.ResumeTiming();
        }
    }
    state.SetLabel(h.name + ", slices of " + std::to_string(HintPlanner::kSlice));
}

auto Worst = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };

BENCHMARK(BM_HintPlanHardestStage)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(25)
    ->ComputeStatistics("worst", Worst)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_HintSliceHardestStage)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(25)
    ->ComputeStatistics("worst", Worst)
    ->ReportAggregatesOnly(true);

}  // namespace
