// What one run of the game saves and the next finds, each run a driver process: a win kept by a
// player who quits at the victory card, and two games on one data folder at the same time.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TempDir.h"
#include "engine/prefs/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Level000 won, Level001 selected.
const char* kSeed =
    R"({"IsFreshSave":{"int":0},"PlayerData":{"string":"{\"backpack\":{\"_currencies\":)"
    R"({\"Coin\":5},\"_items\":[],\"_currentInstanceId\":0},\"levelProgresses\":[{\"levelName\":)"
    R"({\"value\":\"Level000\"}}],\"selectedLevelToPlay\":{\"value\":\"Level001\"},)"
    R"(\"collectedRopes\":[]}"}})";

const char* kReplayFirstLevel =
    "until panel == MainMenuPanel within 10\n"
    "click MainMenuPanel/Level1\n"
    "click MainMenuPanel/PlayButton\n"
    "until level == Level000 within 20\n"
    "autoplay\n"
    "until interactable VictoryPopup/NextLevelButton within 15\n"
    "click VictoryPopup/NextLevelButton\n"
    "until scene == MainMenuScene within 10\n";

struct DriverRun {
    int status = -1;
    std::string output;
};

DriverRun Drive(const std::string& command) {
    DriverRun run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), pipe)) run.output += buf.data();
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return run;
}

std::string ScriptRun(const fs::path& data, const fs::path& script) {
    std::ostringstream command;
    command << "'" << TW_DRIVER << "' --headless --data-dir '" << data.string() << "' --script '"
            << script.string() << "'";
    return command.str();
}

// The win is the lit picture, not the card's button: quitting at the card keeps the level won,
// and the next start opens the level map with the next level to play.
TEST(SavesAcrossRuns, AWinIsKeptByAPlayerWhoQuitsAtTheVictoryCard) {
    const fs::path root = tests::TempDir("quit_at_card");
    fs::remove_all(root);
    fs::create_directories(root);
    std::ofstream(root / "win.tws") << "until level == Level000 within 20\n"
                                       "autoplay\n"
                                       "until interactable VictoryPopup/NextLevelButton within 15\n"
                                       "quit\n";
    std::ofstream(root / "next.tws")
        << "expect panel == MainMenuPanel\n"
           "expect record contains \"{\\\"levelName\\\":{\\\"value\\\":"
           "\\\"Level000\\\"}}\"\n";
    const DriverRun win = Drive(ScriptRun(root / "data", root / "win.tws"));
    ASSERT_EQ(win.status, 0) << win.output;
    const DriverRun next = Drive(ScriptRun(root / "data", root / "next.tws"));
    EXPECT_EQ(next.status, 0) << next.output;
    fs::remove_all(root);
}

// Two games on one data folder at the same time: one wins a new level while the other replays an
// old one. Whichever comes second waits for the first to end and starts from what it saved, so
// both runs' progress is in prefs.json afterwards; neither stale record writes over the other.
TEST(SavesAcrossRuns, TwoGamesOnOneDataFolderBothKeepTheirProgress) {
    const fs::path root = tests::TempDir("two_games");
    fs::remove_all(root);
    fs::create_directories(root / "data");
    std::ofstream(root / "data/prefs.json") << kSeed;
    std::ofstream(root / "replay.tws") << kReplayFirstLevel;
    std::ostringstream autoplay;
    autoplay << "'" << TW_DRIVER << "' --headless --data-dir '" << (root / "data").string()
             << "' --autoplay Level001";
    const std::string commands[2] = {autoplay.str(), ScriptRun(root / "data", root / "replay.tws")};
    FILE* pipes[2];
    for (int i = 0; i < 2; ++i) pipes[i] = ::popen((commands[i] + " 2>&1").c_str(), "r");
    std::string output[2];
    int status[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(pipes[i], nullptr);
        std::array<char, 4096> buf{};
        while (std::fgets(buf.data(), buf.size(), pipes[i])) output[i] += buf.data();
        const int raw = ::pclose(pipes[i]);
        status[i] = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }
    EXPECT_EQ(status[0], 0) << output[0];
    EXPECT_EQ(status[1], 0) << output[1];
    EXPECT_NE((output[0] + output[1]).find("another game is using"), std::string::npos)
        << "the runs did not overlap:\n"
        << output[0] << output[1];

    const auto parsed = engine::PreferenceStore::Parse(ReadAll(root / "data/prefs.json"));
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    const std::string record = std::get<std::string>(parsed.entries.at("PlayerData"));
    EXPECT_NE(record.find("\"Level000\""), std::string::npos) << record;
    EXPECT_NE(record.find("{\"levelName\":{\"value\":\"Level001\"}}"), std::string::npos)
        << "the new win was written over:\n"
        << record;
    fs::remove_all(root);
}

}  // namespace
