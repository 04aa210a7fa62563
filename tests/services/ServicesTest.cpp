// Mission analytics lines, the mission number rule, the reset option and slow motion.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/PlayerDataController.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/debug/DebugOptions.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/services/PublisherServices.h"
#include "services/ParlaneSdkHelper.h"
#include "services/SlowmoToggler.h"
#include "tests/SystemMaker.h"
#include "tests/TempDir.h"

namespace {

using TalwickServices::ParlaneSdkHelper;

// Reads the whole file, dropping each newline. A file that can't be opened gives an empty vector,
// so a missing file shows up as a failed comparison, not an exception.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(ParlaneSdkHelper, MissionNumberIsTheLevelNumberPlusOne) {
    EXPECT_EQ(ParlaneSdkHelper::MissionNumberOf("Level000"), 1);
    // The digits are read as a decimal number despite the leading zeros: "009" is 9, and 9 + 1
    // gives 10.
    EXPECT_EQ(ParlaneSdkHelper::MissionNumberOf("Level009"), 10);
    EXPECT_EQ(ParlaneSdkHelper::MissionNumberOf("Level025"), 26);
    // In turn: no digits, a letter in place of digits, a letter after a valid digit, another
    // prefix, and nothing at all. Each must throw rather than yield a number.
    for (const char* bad : {"Level", "LevelX", "Level1x", "Lvl", ""}) {
        EXPECT_THROW(ParlaneSdkHelper::MissionNumberOf(bad), std::invalid_argument) << bad;
    }
}

TEST(PublisherServices, EveryCallIsOneJsonLineInTheDataFolderAndKept) {
    const auto dir = tests::TempDir("analytics");
    // Lines left by an earlier run would break the exact comparison at the end. Removing a folder
    // that doesn't exist is no error.
    std::filesystem::remove_all(dir);
    {
        engine::Runtime rt;
        engine::Log::SetEcho(false);
        // The folder must be set before SetUp, whose "initialized" event is already expected in
        // the file there.
        rt.dataFolder = dir.string();
        auto* data = tw_test::MakeSystem<Talwick::TalwickData::PlayerDataController>(rt);
        data->SetSelectedLevelToPlay(Talwick::TalwickData::LevelId("Level000"));
        engine::PublisherServices::Get().SetUp();
        ParlaneSdkHelper::SendMissionStartEvent();
        ParlaneSdkHelper::SendMissionSuccessfulEvent();
        data->SetSelectedLevelToPlay(Talwick::TalwickData::LevelId("Level025"));
        ParlaneSdkHelper::SendMissionStartEvent();
        // One event from SetUp plus the three sends.
        EXPECT_EQ(engine::PublisherServices::Get().Events().size(), 4u);
        // No selected level gives no mission number: the caller's step fails.
        data->SetSelectedLevelToPlay(std::nullopt);
        // The throw must come before anything is written: the file checked below still ends with
        // the fourth event.
        EXPECT_THROW(ParlaneSdkHelper::SendMissionStartEvent(), std::invalid_argument);
        engine::Log::SetEcho(true);
    }
    // Compared after the inner scope has destroyed the runtime, so the lines must have reached the
    // disk by then. Only the start events carry a mission number; Level025 gives 26 both there and
    // in the name.
    EXPECT_EQ(
        Lines(dir / "analytics.jsonl"),
        (std::vector<std::string>{
            R"({"event":"initialized"})",
            R"({"event":"mission_started","mission":1,"params":{"missionName":"Level_1"}})",
            R"({"event":"mission_complete","params":{"missionName":"Level_1"}})",
            R"({"event":"mission_started","mission":26,"params":{"missionName":"Level_26"}})"}));
    std::filesystem::remove_all(dir);
}

// A full analytics.jsonl becomes analytics.jsonl.1, replacing the one before, so that the events
// of years of play take at most twice the stated size.
TEST(PublisherServices, AFullFileRotatesAtTheStatedSize) {
    const auto dir = tests::TempDir("analytics_rotate");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Runtime rt;
    auto& services = engine::PublisherServices::Get();
    services.SetDataFolder(dir);
    const auto file = dir / engine::PublisherServices::kFileName;
    const auto older = dir / engine::PublisherServices::kOlderFileName;
    std::ofstream(older) << "the oldest\n";
    // kRotateBytes - 1 characters and the newline make exactly kRotateBytes, so the limit itself
    // already counts as full. The temporary stream closes at the end of the statement, which puts
    // the bytes on disk before the next call.
    std::ofstream(file) << std::string(engine::PublisherServices::kRotateBytes - 1, 'x') << "\n";
    services.MissionComplete({{"missionName", "Level_3"}});
    // The exact size shows that the older file was replaced: appending to it would leave its 11
    // bytes on top.
    EXPECT_EQ(std::filesystem::file_size(older), engine::PublisherServices::kRotateBytes);
    EXPECT_EQ(Lines(file),
              (std::vector<std::string>{
                  R"({"event":"mission_complete","params":{"missionName":"Level_3"}})"}));
    // The fresh file is far below the limit, so this event joins the previous one without another
    // rotation.
    services.MissionComplete({{"missionName", "Level_4"}});
    EXPECT_EQ(Lines(file).size(), 2u);
    std::filesystem::remove_all(dir);
}

TEST(PublisherServices, UnwritableFolderKeepsEventsAndLogsOnce) {
    engine::Runtime rt;
    engine::Log::SetEcho(false);
    const auto file = tests::TempDir("analytics_not_a_folder");
    std::ofstream(file) << "x";
    auto& services = engine::PublisherServices::Get();
    services.SetDataFolder(file);  // a file where the folder should be
    services.MissionComplete({{"missionName", "Level_3"}});
    services.MissionComplete({{"missionName", "Level_3"}});
    // Both events stay in memory although neither could be written. The exact count also requires
    // that no events linger from earlier tests.
    EXPECT_EQ(services.Events().size(), 2u);
    int errors = 0;
    // Each comparison adds 0 or 1. Any error line counts, whatever its source, so an unrelated one
    // would fail the test too.
    for (const auto& l : engine::Log::Lines()) errors += l.level == engine::LogLevel::Error;
    EXPECT_EQ(errors, 1);
    std::filesystem::remove(file);
    engine::Log::SetEcho(true);
}

TEST(DebugOptions, ResetPreferencesAndQuitWipesTheStoreAndQuits) {
    engine::Runtime rt;
    auto& store = rt.GetService<engine::PreferenceStore>();
    store.SetString("PlayerData", "{}");
    store.SetInt("tal_sound_effects_enabled", 0);
    const auto categories = engine::DebugOptions::Categories();
    EXPECT_NE(std::find(categories.begin(), categories.end(), "GameCycle"), categories.end());
    // An assertion that ends the test here, since the checks below mean nothing if the option
    // didn't run.
    ASSERT_TRUE(engine::DebugOptions::Run("GameCycle", "ResetPreferencesAndQuit"));
    EXPECT_TRUE(store.All().empty());
    EXPECT_TRUE(rt.QuitRequested());
    EXPECT_FALSE(engine::DebugOptions::Run("GameCycle", "NoSuchOption"));
}

TEST(SlowmoToggler, SlowsToAQuarterAndRestoresExactlyOne) {
    engine::Runtime rt;
    auto* toggler = rt.CreateObject("Toggle")->AddComponent<TalwickServices::SlowmoToggler>();
    toggler->Slowmo(true);
    // Exact comparison is sound because 0.25 and 1 have exact binary float values.
    EXPECT_EQ(rt.time.timeScale, 0.25f);
    toggler->Slowmo(false);
    EXPECT_EQ(rt.time.timeScale, 1.0f);
}

}  // namespace
