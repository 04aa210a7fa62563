// From an edit to the editor's verdict, as the editor runs it in the frame after each edit: the
// edited level turned into its share code and opened, then every stage proven solvable with its
// par, difficulty and greedy play. One benchmark per large stage of the campaign as an edit of
// one stage, and some for the largest stage the editor lets a player make (ten ropes).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/Random.h"
#include "level/LevelEditor.h"
#include "level/LevelFile.h"

namespace {

using namespace Game::Level;

void EditToVerdict(benchmark::State& state, LevelData level) {
    const LevelEditor editor = LevelEditor::FromLevel(level);
    bool playable = false;
    for (auto _ : state) {
        const EditVerdict verdict = CheckEdit(editor);
        playable = verdict.playable;
        benchmark::DoNotOptimize(verdict);
    }
    state.counters["playable"] = playable ? 1.0 : 0.0;
}

LevelData OneStage(const LevelData& level, std::size_t stage) {
    LevelData one = level;
    one.stages = {level.stages[stage]};
    one.stages[0].boardPosition = glm::vec3(0.0f);
    // The figure must draw as many cables as the stage has ropes.
    for (const std::string& figure : EditorFigures()) {
        if (MostCables(figure) >= static_cast<int>(one.stages[0].ropes.size())) {
            one.picture.figure = figure;
            break;
        }
    }
    return one;
}

const bool registered = [] {
    // Every stage of the campaign with five ropes or more: the campaign's largest among them.
    for (int i = 0; i < 26; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Level%03d", i);
        auto level = ReadLevelFile(
            (std::filesystem::path(TW_ASSETS_DIR) / "Levels" / (std::string(name) + ".json"))
                .string());
        if (!level) continue;
        for (std::size_t s = 0; s < level.value().stages.size(); ++s) {
            if (level.value().stages[s].ropes.size() < 5) continue;
            benchmark::RegisterBenchmark(
                (std::string("EditToVerdict/") + name + "/stage" + std::to_string(s)).c_str(),
                EditToVerdict, OneStage(level.value(), s))
                ->Unit(benchmark::kMillisecond);
        }
    }
    // Ten ropes, the most a stage of the editor holds, tangled by the generator.
    engine::Random random(7);
    StageRecipe recipe = MakeStageRecipe(kEditorMaxRopes, 1, 99, 4, BoardShape::Grid, false, 0);
    if (auto stage = GenerateStage(recipe, glm::vec3(0.0f), random)) {
        LevelData level;
        level.stages = {*stage};
        level.picture.figure = "Star";
        benchmark::RegisterBenchmark("EditToVerdict/TenRopes", EditToVerdict, OneStage(level, 0))
            ->Unit(benchmark::kMillisecond);
        // The same with one end of every other rope pinned: the search works through every
        // situation it may reach before it says there is no way.
        for (std::size_t r = 0; r < level.stages[0].ropes.size(); r += 2)
            level.stages[0].ropes[r].pinned = 0;
        benchmark::RegisterBenchmark("EditToVerdict/TenRopesPinned", EditToVerdict,
                                     OneStage(level, 0))
            ->Unit(benchmark::kMillisecond);
    }
    // Ten ropes laid at random on the editor's largest grid, as a player trying things might:
    // most are unsolvable, and the search goes as far as its budget before it says so.
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        engine::Random pick(seed);
        LevelEditor editor;
        editor.SetSocketCount(kEditorMaxSockets);
        for (int tries = 0; tries < 500 && editor.Current().ropes.size() < 10; ++tries)
            (void)editor.AddRope(pick.Range(0, kEditorMaxSockets),
                                 pick.Range(0, kEditorMaxSockets));
        editor.SetFigure("Star");
        benchmark::RegisterBenchmark(("EditToVerdict/RandomTen/" + std::to_string(seed)).c_str(),
                                     [editor](benchmark::State& state) {
                                         bool playable = false;
                                         for (auto _ : state) {
                                             const EditVerdict verdict = CheckEdit(editor);
                                             playable = verdict.playable;
                                             benchmark::DoNotOptimize(verdict);
                                         }
                                         state.counters["playable"] = playable ? 1.0 : 0.0;
                                     })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
