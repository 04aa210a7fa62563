// Files a player or a designer can break, played through the real driver as a separate process
// (a crash or an abort is then a failed case, not a dead test binary). Every case must end with
// one message that names the file and the place, the exit status the driver documents, and the
// player's saved data either still in prefs.json or kept byte for byte in a copy beside it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "data/JsonConvertSettingsInitializer.h"
#include "engine/camera/CameraPath.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
void WriteAll(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// A saved record with progress worth keeping: five coins and the first level won.
const std::string kRecord =
    R"({\"backpack\":{\"_currencies\":{\"Coin\":5},\"_items\":[],\"_currentInstanceId\":0},)"
    R"(\"levelProgresses\":[{\"levelName\":{\"value\":\"Level000\"}}],)"
    R"(\"selectedLevelToPlay\":{\"value\":\"Level001\"},\"collectedRopes\":[]})";
std::string Prefs(const std::string& flag, const std::string& record,
                  const std::string& more = "") {
    return "{\"IsFreshSave\": " + flag + ", " + more + "\"PlayerData\": {\"string\": \"" + record +
           "\"}}";
}

// One change to a copy of the shipped assets: `find` replaced by `replace` in `file`, or the
// whole file when `find` is empty.
struct Edit {
    std::string file;
    std::string find;
    std::string replace;
};

struct Case {
    const char* name;
    std::vector<Edit> edits;
    std::string prefs;   // prefs.json before the run; empty: no data yet (a first start)
    std::string script;  // the script's text; empty: no script
    std::string args;    // driver options after the fixed ones; "levels ..." runs the level tool
    int status;
    std::string message;        // must appear in the driver's output (empty: any)
    std::string keep = "Coin";  // must still be in the saved record (when there was one)
    std::string absent = "";    // must not be in prefs.json afterwards
    std::function<void(const fs::path& assets)> prepare = {};
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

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

class BadDataTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("tw_bad_data_" + std::to_string(::getpid()) + "_" + GetParam().name);
        fs::remove_all(root_);
        fs::create_directories(root_);
        fs::copy(TW_ASSETS_DIR, root_ / "assets", fs::copy_options::recursive);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(root_);
    }
    fs::path root_;
};

TEST_P(BadDataTest, EndsWithOneMessageAndKeepsThePlayersData) {
    const Case& c = GetParam();
    const fs::path assets = root_ / "assets", data = root_ / "data";
    for (const Edit& e : c.edits) {
        const fs::path file = assets / e.file;
        std::string text = fs::exists(file) ? ReadAll(file) : std::string();
        if (e.find.empty()) {
            text = e.replace;
        } else {
            const auto at = text.find(e.find);
            ASSERT_NE(at, std::string::npos) << e.file << " has no \"" << e.find << "\"";
            text.replace(at, e.find.size(), e.replace);
        }
        WriteAll(file, text);
    }
    if (c.prepare) c.prepare(assets);
    if (!c.prefs.empty()) WriteAll(data / "prefs.json", c.prefs);
    auto rooted = [&](std::string text) {
        for (auto at = text.find("@ROOT@"); at != std::string::npos; at = text.find("@ROOT@"))
            text.replace(at, 6, root_.string());
        return text;
    };

    std::string command = std::string("'") + TW_DRIVER + "'";
    if (c.args.rfind("levels", 0) == 0) {
        command += " " + c.args + " --assets '" + assets.string() + "'";
    } else {
        command += " --headless --data-dir '" + data.string() + "' --assets '" + assets.string() +
                   "' --dump '" + (root_ / "dump.json").string() + "'";
        if (!c.script.empty()) {
            WriteAll(root_ / "case.tws", rooted(c.script));
            command += " --script '" + (root_ / "case.tws").string() + "'";
        }
        if (!c.args.empty()) command += " " + rooted(c.args);
    }
    const DriverRun run = Drive(command);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos)
        << "expected \"" << c.message << "\" in:\n"
        << run.output;
    // A dump, when the run got far enough to write one, is JSON whatever the log lines held.
    if (fs::exists(root_ / "dump.json")) {
        EXPECT_FALSE(
            nlohmann::json::parse(ReadAll(root_ / "dump.json"), nullptr, false).is_discarded());
    }

    if (c.prefs.empty() || !fs::is_regular_file(data / "prefs.json")) return;
    // The player's data: the record still saved, or the whole original file kept aside.
    const std::string live = ReadAll(data / "prefs.json");
    bool keptAside = false;
    for (const auto& entry : fs::directory_iterator(data)) {
        keptAside =
            keptAside || (entry.path().filename().string().rfind("prefs.json.corrupt", 0) == 0 &&
                          ReadAll(entry.path()) == c.prefs);
    }
    if (!c.keep.empty()) {
        EXPECT_TRUE(live.find(c.keep) != std::string::npos || keptAside) << live;
    }
    if (!c.absent.empty()) {
        EXPECT_EQ(live.find(c.absent), std::string::npos) << live;
    }
}

// A level file with as many copies of its first stage as `stages`.
std::function<void(const fs::path&)> StagesOfLevel000(int stages) {
    return [stages](const fs::path& assets) {
        const fs::path file = assets / "Levels/Level000.json";
        nlohmann::json level = nlohmann::json::parse(ReadAll(file));
        const nlohmann::json stage = level["stages"][0];
        for (int i = 1; i < stages; ++i) level["stages"].push_back(stage);
        WriteAll(file, level.dump(1));
    };
}

const std::string kConfig = "GameSystemsConfig.json";
const std::string kSaved = Prefs("{\"int\": 0}", kRecord);
const std::string kUnknownProgress =
    R"({\"backpack\":{\"_currencies\":{\"Coin\":5},\"_items\":[],\"_currentInstanceId\":0},)"
    R"(\"levelProgresses\":[{\"levelName\":{\"value\":\"Level000\"}},)"
    R"({\"levelName\":{\"value\":\"Level999\"}},{\"levelName\":null}],)"
    R"(\"selectedLevelToPlay\":{\"value\":\"Level001\"},\"collectedRopes\":[]})";

// Five levels won, and a coin count no 32-bit amount holds.
const std::string kHugeCoins =
    R"({\"backpack\":{\"_currencies\":{\"Coin\":1e308},\"_items\":[],\"_currentInstanceId\":0},)"
    R"(\"levelProgresses\":[{\"levelName\":{\"value\":\"Level000\"}},)"
    R"({\"levelName\":{\"value\":\"Level001\"}},{\"levelName\":{\"value\":\"Level002\"}},)"
    R"({\"levelName\":{\"value\":\"Level003\"}},{\"levelName\":{\"value\":\"Level004\"}}],)"
    R"(\"selectedLevelToPlay\":{\"value\":\"Level005\"},\"collectedRopes\":[7,{\"value\":\"Rope01\"}]})";

const Case kCases[] = {
    // Numbers beyond double range, in every kind of file the game reads.
    {"ConfigNumberOverflow",
     {{kConfig, "\"version\": 1", "\"version\": 1e999"}},
     kSaved,
     "",
     "--frames 1",
     1,
     "GameSystemsConfig.json:2:14: number overflow parsing '1e999'"},
    // (A first start plays Level000 at once.)
    {"LevelNumberOverflow",
     {{"Levels/Level000.json", "\"version\": 1", "\"version\": 1e999"}},
     "",
     "",
     "--frames 30",
     0,
     "Levels/Level000.json:2:14: number overflow"},
    {"SceneNumberOverflow",
     {{"Scenes/MainMenuScene.json", "[0, 6, -8]", "[0, 1e999, -8]"}},
     kSaved,
     "",
     "--frames 30",
     0,
     "Scenes/MainMenuScene.json:4:"},
    {"MixerNumberOverflow",
     {{"Audio/MainMixer.json", "\"groups\"", "\"version\": 1e999, \"groups\""}},
     kSaved,
     "",
     "--frames 1",
     1,
     "Audio/MainMixer.json:2:14: number overflow"},
    // A system's designer field of the wrong kind is found at start-up, before any frame.
    {"SystemFieldOfWrongKind",
     {{kConfig, "\"_hangLayer\": 10", "\"_hangLayer\": \"x\""}},
     kSaved,
     "",
     "--frames 100",
     1,
     "/_gameSceneSystems/4/components/0/fields/_hangLayer: expected a whole number"},
    // Bytes that are not UTF-8 reach the log; the dump still writes.
    {"PrefsOfOneInvalidByte",
     {},
     "\xae",
     "dump @ROOT@/early.json\n",
     "",
     0,
     "prefs.json is not readable"},
    {"LevelWithInvalidByte",
     {{"Levels/Level000.json", "\n}\n", "\n}\n\xff"}},
     "",
     "",
     "--frames 30",
     0,
     "Levels/Level000.json:"},
    {"NewPlayerTemplateWithoutBackpack",
     {{"Config/NewPlayerData.json", "",
       R"({"levelProgresses": [], "selectedLevelToPlay": {"value": "Level000"}, )"
       R"("collectedRopes": []})"}},
     "",
     "",
     "--frames 30",
     0,
     "Config/NewPlayerData.json has no backpack"},
    // Levels: numbers out of range, a board the carried handles would pass through, limits.
    {"LevelFloatOverflow",
     {{"Levels/Level020.json", "\"position\": [0.0, 0.0, 0.0]", "\"position\": [0, 1e39, 0]"}},
     "",
     "",
     "levels check Level020",
     1,
     "Levels/Level020.json: /stages/0/board/position: expected an array of 3 numbers, each from "
     "-10000 to 10000"},
    {"BoardAboveTheCarriedHandles",
     {{"Levels/Level020.json", "\"position\": [0.0, 0.0, 0.0]", "\"position\": [0, 4.0, 0]"}},
     "",
     "",
     "levels check Level020",
     1,
     "Levels/Level020.json: /stages/0/board/position: a board below the height handles are "
     "carried at (1.0)"},
    {"LevelOfTooManyStages",
     {},
     kSaved,
     "",
     "levels check Level000",
     1,
     "Levels/Level000.json: /stages: expected at most 16 stages, found 17",
     "",
     "",
     StagesOfLevel000(17)},
    {"LevelFileTooLarge",
     {{"Levels/Level000.json", "\"version\"", std::string(1100000, ' ') + "\"version\""}},
     "",
     "",
     "levels check Level000",
     1,
     "expected a level file of at most 1048576 bytes"},
    // Script and command-line numbers that would overflow the counters.
    {"ScriptFramesOverflow",
     {},
     kSaved,
     "frames 99999999999999999999\n",
     "",
     2,
     "case.tws:1: expected \"frames N\" with a whole number N from 0 to 100000000"},
    {"ScriptSecondsOverflow",
     {},
     kSaved,
     "seconds 1e30\n",
     "",
     2,
     "case.tws:1: expected \"seconds S\""},
    {"ScriptWithinOverflow",
     {},
     kSaved,
     "until scene == GameScene within 1e30\n",
     "",
     2,
     "case.tws:1: expected \"within S\""},
    {"ScriptCountOverflow",
     {},
     kSaved,
     "expect sounds_played >= 1e20\n",
     "",
     2,
     "case.tws:1: expected \"== N\" or \">= N\" with a whole number N from 0 to 1000000000"},
    {"ScriptAutoplayNan", {}, kSaved, "autoplay nan\n", "", 2, "case.tws:1: expected \"autoplay"},
    {"CommandLineFramesOverflow",
     {},
     kSaved,
     "",
     "--frames 99999999999999999999",
     2,
     "--frames: expected a whole number from 0 to 100000000"},
    {"CommandLineNegativeFrames",
     {},
     kSaved,
     "",
     "--frames -3",
     2,
     "--frames: expected a whole number from 0 to 100000000, found -3"},
    {"CommandLineNegativeSeed",
     {},
     kSaved,
     "",
     "--seed -1",
     2,
     "--seed: expected a whole number from 0 to 18446744073709551615, found -1"},
    // The saved record outlives a broken flag, an empty record and progress it cannot place.
    {"FreshFlagNotAnInteger",
     {},
     Prefs("{\"int\": 1.5}", kRecord),
     "expect panel == MainMenuPanel\n",
     "",
     0,
     "\"IsFreshSave\" cannot be read; the saved player record is kept",
     "\\\"Coin\\\":5"},
    {"FreshFlagAString",
     {},
     Prefs("{\"string\": \"no\"}", kRecord),
     "expect panel == MainMenuPanel\n",
     "",
     0,
     "the saved player record is kept",
     "\\\"Coin\\\":5"},
    {"RecordWithNothingSelected",
     {},
     Prefs("{\"int\": 0}", "{}"),
     "autoplay selected\nexpect scene == MainMenuScene\n",
     "",
     0,
     "the player record selects no level; Level000 is selected",
     "Level000"},
    {"ProgressOfAnUnknownLevel",
     {},
     Prefs("{\"int\": 0}", kUnknownProgress),
     "expect panel == MainMenuPanel\n",
     "",
     0,
     "progress for a level not in the catalogue (\"Level999\"); the entry is kept and ignored",
     "Level999"},
    // One bad value costs only itself: the coins (out of range) and one rope (of the wrong kind)
    // take their defaults, the five levels won and the selection are kept.
    {"RecordWithCoinsOutOfRange",
     {},
     Prefs("{\"int\": 0}", kHugeCoins),
     "expect panel == MainMenuPanel\n"
     "expect record contains \"{\\\"value\\\":\\\"Level004\\\"}\"\n"
     "expect record contains \"\\\"collectedRopes\\\":[{\\\"value\\\":\\\"Rope01\\\"}]\"\n",
     "",
     0,
     "the saved player record's $.backpack._currencies.Coin: expected an integer from "
     "-2147483648 to 2147483647, found the number 1e+308; that field takes its default",
     "Level004"},
    {"UnreadableRecordIsAnError",
     {},
     Prefs("{\"int\": 0}", "not a record"),
     "expect log contains \"cannot be read\"\n",
     "",
     0,
     "[error] PlayerDataController: the saved player record cannot be read",
     "not a record"},
    // prefs.json: non-finite numbers cost only their own entries; a folder is not a parse error.
    {"PrefsWithNonFiniteNumbers",
     {},
     Prefs("{\"int\": 0}", kRecord,
           "\"a\": {\"float\": NaN}, \"b\": {\"float\": -Infinity}, \"c\": {\"float\": 1e999}, "),
     "expect panel == MainMenuPanel\n",
     "",
     0,
     "(\"a\", \"b\", \"c\"); it was kept as",
     "\\\"Coin\\\":5"},
    // The run is checked before it plays: a folder as the script, a level the catalogue lacks.
    {"ScriptIsAFolder",
     {{"folder.tws/x", "", ""}},
     kSaved,
     "",
     "--script @ROOT@/assets/folder.tws",
     2,
     "folder.tws: is a folder, expected a regular file"},
    // Designer files are read only as regular files of a bounded size: a FIFO would hang the
    // game, a link to a device would never end.
    {"LevelIsAFifo",
     {},
     "",
     "",
     "levels check Level000",
     1,
     "Levels/Level000.json: is a FIFO, expected a regular file",
     "",
     "",
     [](const fs::path& assets) {
         fs::remove(assets / "Levels/Level000.json");
         ASSERT_EQ(::mkfifo((assets / "Levels/Level000.json").c_str(), 0644), 0);
     }},
    {"ConfigIsALinkToADevice",
     {},
     kSaved,
     "",
     "--frames 1",
     1,
     "GameSystemsConfig.json: is a character device, expected a regular file",
     "",
     "",
     [](const fs::path& assets) {
         fs::remove(assets / kConfig);
         fs::create_symlink("/dev/zero", assets / kConfig);
     }},
    {"AutoplayOfAnUnknownLevel",
     {},
     kSaved,
     "",
     "--autoplay Level999",
     1,
     "expected a level of the catalogue (Level000 ... Level025), found Level999",
     "Coin",
     "Level001\\\"}},{"},
    // A malformed figure file is said once and the game plays on: a made level then has no
    // figure to draw.
    {"FiguresMalformed",
     {{"Figures.json", "\"name\": \"Chevron\"", "\"name\": 7"}},
     kSaved,
     "until panel == MainMenuPanel\nclick MainMenuPanel/DailyButton\nseconds 1\n",
     "",
     0,
     "Figures.json: /figures/0/name: expected a name, a string of at least one letter"},
    // The UI configuration the game configuration names is the one the buttons play.
    {"ConfiguredUiConfiguration",
     {{kConfig, "{ \"class\": \"GameConfiguration\" }",
       "{ \"class\": \"GameConfiguration\", \"fields\": { \"_uiConfiguration\": "
       "\"Config/OtherUi\" } }"},
      {"Config/OtherUi.json", "", R"({"buttonDownSound": "PlugIn", "buttonUpSound": "PlugIn"})"}},
     kSaved,
     "until panel == MainMenuPanel\nclick MainMenuPanel/PlayButton\nexpect sound_played PlugIn\n",
     "",
     0,
     ""},
};

INSTANTIATE_TEST_SUITE_P(Reproductions, BadDataTest, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A prefs.json that is a folder: reported as such, nothing is written over it, the game shows
// that progress is not saved, and the run ends with the status of a run whose changes were not
// saved.
TEST(BadDataFolderTest, PrefsThatIsAFolderIsNamedAndLeftAlone) {
    const fs::path root =
        fs::temp_directory_path() / ("tw_bad_prefs_dir_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "data/prefs.json/inside");
    const DriverRun run =
        Drive(std::string("'") + TW_DRIVER + "' --headless --frames 30 --data-dir '" +
              (root / "data").string() + "' --dump '" + (root / "dump.json").string() + "'");
    // Nothing the run did was saved, and the run says so.
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_NE(run.output.find("the last changes were not saved"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("prefs.json: is a folder, expected a regular file; changes are kept "
                              "in memory"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(fs::is_directory(root / "data/prefs.json/inside"));
    // The player is told on screen, not only in a log they never see.
    const auto dump = nlohmann::json::parse(ReadAll(root / "dump.json"), nullptr, false);
    bool shown = false;
    for (const auto& e : dump["ui"]["tree"]) {
        shown =
            shown ||
            (e.value("path", "").ends_with("SaveNotice/Visual/Label") && e.value("active", false) &&
             e.value("text", "") == "Progress can't be saved: prefs.json can't be read");
    }
    EXPECT_TRUE(shown) << dump["ui"].dump();
    fs::remove_all(root);
}

// The game's JSON settings carry the camera paths' waypoint converter without anyone installing
// it: a list of waypoints is the flat array of three values each.
TEST(BadDataSettingsTest, DefaultSettingsWriteWaypointListsFlat) {
    using Talwick::TalwickData::JsonConvertSettingsInitializer;
    JsonConvertSettingsInitializer::SetWaypointConverter(nullptr);
    engine::json::Serializer serializer(JsonConvertSettingsInitializer::CreateSettings());
    std::vector<engine::CameraPathWaypoint> path(2);
    path[1].roll = 15.0f;
    const engine::json::Value json = serializer.ToJson(path);
    ASSERT_TRUE(json.is_array());
    EXPECT_EQ(json.size(), 6u);
    EXPECT_EQ(json[5].get<double>(), 15.0);
}

}  // namespace
