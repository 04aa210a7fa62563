// Saving and reading back a player record that holds 10 000 collected ropes: the text written,
// the durable write of the preference file, and the read at start-up (file, then record).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "data/JsonConvertSettingsInitializer.h"
#include "data/PlayerData.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PreferenceStore.h"

using namespace Talwick::TalwickData;
namespace fs = std::filesystem;

namespace {

constexpr int kRopes = 10000;

PlayerData BigRecord() {
    PlayerData record;
    record.Backpack = std::make_shared<PlayerInventory>();
    record.Backpack->Currencies().Add(Resource(ResourceType::Coin, 12345));
    for (int i = 0; i < 26; ++i) record.LevelProgresses.emplace_back(*LevelId::All()[i]);
    record.SelectedLevelToPlay = LevelId::Level025;
    for (int i = 0; i < kRopes; ++i) record.CollectedRopes.push_back(*RopeId::All()[i % 10]);
    return record;
}

fs::path BenchFolder() {
    return fs::temp_directory_path() / ("tw_bench_" + std::to_string(::getpid()));
}

void BM_WriteRecordText(benchmark::State& state) {
    JsonConvertSettingsInitializer::SetDefaultSettings();
    const PlayerData record = BigRecord();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = engine::json::SerializeObject(record);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteRecordText)->Unit(benchmark::kMillisecond);

// One save as the game makes it: the record's text into the store, then the end-of-frame write
// (temporary file, flush to disk, rename, flush of the folder).
void BM_SaveRecordDurably(benchmark::State& state) {
    JsonConvertSettingsInitializer::SetDefaultSettings();
    engine::Log::SetEcho(false);
    const PlayerData record = BigRecord();
    fs::remove_all(BenchFolder());
    engine::Runtime rt;
    auto& store = rt.GetService<engine::PreferenceStore>();
    store.SetFolder(BenchFolder());
    for (auto _ : state) {
        store.SetString("PlayerData", engine::json::SerializeObject(record));
        store.Flush();
    }
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(BenchFolder() / "prefs.json"));
    fs::remove_all(BenchFolder());
}
BENCHMARK(BM_SaveRecordDurably)->Unit(benchmark::kMillisecond);

void BM_ReadRecordText(benchmark::State& state) {
    JsonConvertSettingsInitializer::SetDefaultSettings();
    const std::string text = engine::json::SerializeObject(BigRecord());
    for (auto _ : state) {
        auto record = engine::json::DeserializeShared<PlayerData>(text);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_ReadRecordText)->Unit(benchmark::kMillisecond);

// Start-up: open the preference file, then read the record out of it.
void BM_StartUpRead(benchmark::State& state) {
    JsonConvertSettingsInitializer::SetDefaultSettings();
    engine::Log::SetEcho(false);
    fs::remove_all(BenchFolder());
    {
        engine::Runtime rt;
        auto& store = rt.GetService<engine::PreferenceStore>();
        store.SetFolder(BenchFolder());
        store.SetString("PlayerData", engine::json::SerializeObject(BigRecord()));
    }
    for (auto _ : state) {
        engine::Runtime rt;
        auto& store = rt.GetService<engine::PreferenceStore>();
        store.SetFolder(BenchFolder());
        auto record = engine::json::DeserializeShared<PlayerData>(store.GetString("PlayerData"));
        if (!record || record->CollectedRopes.size() != kRopes) state.SkipWithError("bad record");
        benchmark::DoNotOptimize(record);
    }
    fs::remove_all(BenchFolder());
}
BENCHMARK(BM_StartUpRead)->Unit(benchmark::kMillisecond);

}  // namespace
