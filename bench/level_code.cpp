// From a share code to the checker's verdict, as a pasted code goes: the code read, the level
// laid out and read as a file, then every stage proven solvable with its par and difficulty.
// One benchmark per campaign level; Level022 has the largest stage (17 sockets).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "level/LevelCode.h"
#include "level/LevelFile.h"

namespace {

using namespace Game::Level;

void CodeToVerdict(benchmark::State& state, std::string code) {
    for (auto _ : state) {
        auto level = OpenLevelCode(code);
        if (!level) state.SkipWithError(level.error().c_str());
        benchmark::DoNotOptimize(level);
    }
    state.counters["characters"] = static_cast<double>(code.size());
}

const bool registered = [] {
    for (int i = 0; i < 26; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Level%03d", i);
        auto level = ReadLevelFile(
            (std::filesystem::path(TW_ASSETS_DIR) / "Levels" / (std::string(name) + ".json"))
                .string());
        if (!level) continue;
        auto code = EncodeLevelCode(level.value());
        if (!code) continue;
        benchmark::RegisterBenchmark((std::string("CodeToVerdict/") + name).c_str(), CodeToVerdict,
                                     code.value())
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
