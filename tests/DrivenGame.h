#pragma once
// The real game booted headless and driven by script lines, as the tests that look at a moment
// frame by frame play it: a player's record that starts the game on a chosen level, and a script
// played with a look at every frame it runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

#include "app/HeadlessGame.h"
#include "app/driver/Script.h"
#include "app/driver/ScriptRunner.h"

namespace tests {

// prefs.json in `data` of a player whose record names `level` as the one to play.
inline void WriteRecordAt(const std::filesystem::path& data, const std::string& level) {
    std::ofstream(data / "prefs.json")
        << R"({"IsFreshSave":{"int":0},"PlayerData":{"string":"{\"backpack\":{\"_currencies\":{\"Coin\":0},\"_items\":[],\"_currentInstanceId\":0,\"currencies\":{\"Coin\":0}},\"levelProgresses\":[],\"selectedLevelToPlay\":{\"value\":\")"
        << level << R"(\"},\"collectedRopes\":[]}"}})";
}

// The script runner with a look at every frame it runs.
class WatchedRunner : public tanglewire::driver::ScriptRunner {
public:
    using ScriptRunner::ScriptRunner;
    std::function<void()> probe;
    void Frame() override {
        ScriptRunner::Frame();
        if (probe) probe();
    }
};

// Plays the script lines on `game` to their end; `probe` sees every frame after it ran. A script
// that does not parse or does not hold fails the test.
inline void PlayScript(tanglewire::HeadlessGame& game, const std::string& text,
                       std::function<void()> probe = {}) {
    auto script = tanglewire::driver::ParseScript("test", text);
    ASSERT_TRUE(script) << script.error();
    WatchedRunner runner(game, script.value());
    runner.probe = std::move(probe);
    ASSERT_EQ(runner.Run(), 0) << text;
}

}  // namespace tests
