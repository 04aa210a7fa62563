// The whole game is repeatable: the headless driver, booted with a fixed seed and frame time on a
// saved record, plays a three-stage level through the autoplayer, and the state dump at the
// victory (frame count included) hashes the same every time. Any change to play (physics, the
// solver, the autoplayer's plan, the level file, the UI flow) moves the hash; when such a change
// is meant, update the pinned values and say why in the commit.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kPinnedDumpHash = 5908433359673581681ull;
constexpr long kPinnedVictoryFrame = 4128;

std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Progress through Level018, Level019 (three stages) selected.
std::string SavedRecord() {
    std::string progress;
    for (int i = 0; i < 19; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "Level%03d", i);
        progress += std::string(progress.empty() ? "" : ",") + R"({\"levelName\":{\"value\":\")" +
                    id + R"(\"}})";
    }
    const std::string record =
        R"({\"backpack\":{\"_currencies\":{\"Coin\":0},\"_items\":[],\"_currentInstanceId\":0},)"
        R"(\"levelProgresses\":[)" +
        progress + R"(],\"selectedLevelToPlay\":{\"value\":\"Level019\"},\"collectedRopes\":[]})";
    return "{\"IsFreshSave\": {\"int\": 0}, \"PlayerData\": {\"string\": \"" + record + "\"}}";
}

struct Played {
    int status = -1;
    std::string output;
    nlohmann::json dump;
};

Played Play(const fs::path& root) {
    fs::remove_all(root);
    fs::create_directories(root / "data");
    std::ofstream(root / "data/prefs.json") << SavedRecord();
    std::ofstream(root / "play.tws") << "until panel == MainMenuPanel\n"
                                        "click MainMenuPanel/PlayButton\n"
                                        "until level == Level019\n"
                                        "autoplay\n"
                                        "expect picture == victory\n";
    const std::string command =
        std::string("'") + TW_DRIVER + "' --headless --seed 7 --fps 60 --data-dir '" +
        (root / "data").string() + "' --script '" + (root / "play.tws").string() + "' --dump '" +
        (root / "dump.json").string() + "' 2>&1";
    Played played;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return played;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), pipe)) played.output += buf.data();
    const int raw = ::pclose(pipe);
    played.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    std::ifstream in(root / "dump.json");
    std::stringstream text;
    text << in.rdbuf();
    played.dump = nlohmann::json::parse(text.str(), nullptr, false);
    return played;
}

// The dump with the one thing that differs between runs taken out: where the data folder is.
std::string Normalised(const nlohmann::json& dump, const std::string& dataDir) {
    std::string text = dump.dump();
    for (auto at = text.find(dataDir); at != std::string::npos; at = text.find(dataDir, at)) {
        text.replace(at, dataDir.size(), "<data>");
    }
    return text;
}

TEST(DeterminismTest, AThreeStageLevelPlaysTheSameEveryTime) {
    const fs::path base =
        fs::temp_directory_path() / ("tw_determinism_" + std::to_string(::getpid()));
    const Played first = Play(base / "a");
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_TRUE(first.dump.is_object()) << first.output;
    const Played second = Play(base / "b");
    ASSERT_EQ(second.status, 0) << second.output;

    const std::string a = Normalised(first.dump, (base / "a/data").string());
    const std::string b = Normalised(second.dump, (base / "b/data").string());
    EXPECT_EQ(a, b) << "two runs of the same seed and frame time differ";
    EXPECT_EQ(first.dump["level"]["stages"], 3);
    const long frame = first.dump["frame"].get<long>();
    EXPECT_EQ(frame, kPinnedVictoryFrame) << first.output;
    EXPECT_EQ(Fnv1a(a), kPinnedDumpHash) << "frame " << frame;
    fs::remove_all(base);
}

}  // namespace
