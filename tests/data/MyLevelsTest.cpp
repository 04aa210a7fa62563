// My levels' file: what is kept comes back after a restart, a code that cannot be played is
// never kept, and a file that cannot be read (whole or in part) is kept aside, never lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/MyLevels.h"
#include "engine/core/Log.h"
#include "framework/AssetFolder.h"
#include "level/LevelCode.h"
#include "level/LevelFile.h"
#include "tests/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Talwick::TalwickData::MyLevels;
using namespace Game::Level;

// Runs MyLevels over a real folder and judges it by the files left there as well as by its own
// answers. Campaign reads a level from the asset folder, 6 giving Levels/Level006.json, and CodeOf
// turns it into the code that tests keep, damage or write into a file by hand. Constructing
// MyLevels loads the file, so Levels() and Problem() are read straight after it, and a second
// object on the same folder plays a restart. AsideFiles finds what was set aside by its name.
LevelData Campaign(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "Levels/Level%03d.json", i);
    auto level = ReadLevelFile((Talwick::AssetFolder::Find() / name).string());
    EXPECT_TRUE(level.ok()) << level.error();
    return level.value();
}

std::string CodeOf(int i) {
    auto code = EncodeLevelCode(Campaign(i));
    EXPECT_TRUE(code.ok()) << code.error();
    return code.value();
}

// Binary mode keeps the bytes as they are, which the exact comparisons need. A file that cannot be
// opened reads as an empty string.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const fs::path& file, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // a MyLevels is constructed over it. Older content is replaced.
    std::ofstream(file, std::ios::binary) << text;
}

std::vector<fs::path> AsideFiles(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test: "mylevels.json" itself is not counted. The folder is listed in no fixed order, so
        // callers check that there is one file before reading the first.
        if (e.path().filename().string().rfind("mylevels.json.corrupt-", 0) == 0)
            out.push_back(e.path());
    }
    return out;
}

struct MyLevelsTest : ::testing::Test {
    fs::path data;
    void SetUp() override {
        engine::Log::SetEcho(false);
        data = tests::TempDir(std::string("mylevels_") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that ended before TearDown may have left. The folder is then made
        // again because Write opens a file but creates no folders.
        fs::remove_all(data);
        fs::create_directories(data);
    }
    void TearDown() override { fs::remove_all(data); }
    fs::path File() const { return data / MyLevels::kFileName; }
};

TEST_F(MyLevelsTest, KeptLevelsComeBackAfterARestartOnceEachAndGoWhenDeleted) {
    const std::string first = CodeOf(0), second = CodeOf(6);
    {
        MyLevels mine(data);
        EXPECT_TRUE(mine.Levels().empty());
        // A pasted whole link is kept as the bare code.
        auto kept = mine.KeepCode("  https://example.org/play#level=" + first + " ");
        ASSERT_TRUE(kept.ok()) << kept.error();
        EXPECT_EQ(kept.value(), first);
        ASSERT_TRUE(mine.Keep(Campaign(6)).ok());
        // Keeping a level a second time is a success, not an error, and the list stays at two.
        ASSERT_TRUE(mine.KeepCode(first).ok());  // once only
        EXPECT_EQ(mine.Levels().size(), 2u);
        EXPECT_TRUE(mine.Problem().empty()) << mine.Problem();
    }
    {
        // The first object is gone, so this list has to come from the file, in the order the
        // levels were kept.
        MyLevels mine(data);
        ASSERT_EQ(mine.Levels().size(), 2u);
        EXPECT_EQ(mine.Levels()[0].code, first);
        EXPECT_EQ(mine.Levels()[0].title, Campaign(0).title);
        // Level 6 was kept as level data, not as a code, and must be stored as the same text that
        // CodeOf gives.
        EXPECT_EQ(mine.Levels()[1].code, second);
        EXPECT_EQ(mine.Levels()[1].stages, static_cast<int>(Campaign(6).stages.size()));
        // The answer tells whether the code was there to delete, so the second call gives false.
        EXPECT_TRUE(mine.Delete(first));
        EXPECT_FALSE(mine.Delete(first));
    }
    MyLevels mine(data);
    ASSERT_EQ(mine.Levels().size(), 1u);
    EXPECT_EQ(mine.Levels()[0].code, second);
    EXPECT_TRUE(AsideFiles(data).empty());
}

// The paths a bad code takes: each gives the reader's one message and nothing is written.
TEST_F(MyLevelsTest, ACodeThatCannotBePlayedIsNeverKept) {
    const std::string good = CodeOf(0);
    auto bytes = LevelCodeBytes(good);
    ASSERT_TRUE(bytes.ok());
    std::vector<std::uint8_t> newer = bytes.value();
    // Only byte 0, the version, is changed. SealLevelCode makes a code of the bytes again, so the
    // reader gets as far as the version instead of stopping at the checksum as in the flipped
    // case.
    newer[0] = static_cast<std::uint8_t>(kLevelCodeVersion + 1);
    LevelData stuck = Campaign(0);
    StageData& stage = stuck.stages.at(0);
    // The ropes join sockets 0 to 3 and 1 to 2, the two diagonals of a square, so they cross at
    // its centre. Their four ends fill all four sockets, leaving none free to move an end to.
    stage.sockets = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};
    stage.ropes.resize(2);
    stage.ropes[0].ends[0] = 0;
    stage.ropes[0].ends[1] = 3;
    stage.ropes[0].layer = 0;
    stage.ropes[1].ends[0] = 1;
    stage.ropes[1].ends[1] = 2;
    stage.ropes[1].layer = 1;
    // Encoding accepts a level that cannot be solved; the refusal comes when the code is opened or
    // kept.
    auto unsolvable = EncodeLevelCode(stuck);
    ASSERT_TRUE(unsolvable.ok()) << unsolvable.error();
    std::string flipped = good;
    // The new character always differs from the old one and is still an allowed one, so it is the
    // checksum that must catch it.
    flipped[5] = flipped[5] == 'A' ? 'B' : 'A';
    const struct {
        const char* what;
        std::string code;
        const char* message;
    } cases[] = {
        {"malformed", "AQ!x", "expected one of A-Z a-z 0-9 - _"},
        {"truncated", good.substr(0, good.size() / 2), "damaged or incomplete"},
        {"flipped", flipped, "checksum does not match"},
        {"newer", SealLevelCode(newer), "made by a newer game"},
        {"unsolvable", unsolvable.value(), "the level cannot be played"},
    };
    // One object serves all the cases, so a code kept by mistake in any of them would show in the
    // checks after the loop.
    MyLevels mine(data);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto kept = mine.KeepCode(c.code);
        ASSERT_FALSE(kept.ok());
        EXPECT_NE(kept.error().find(c.message), std::string::npos) << kept.error();
        EXPECT_EQ(kept.error(), OpenLevelCode(c.code).error());
    }
    // Level data given directly gets the same playability check as a code. After all these
    // refusals there is not even an empty file.
    EXPECT_FALSE(mine.Keep(stuck).ok());
    EXPECT_TRUE(mine.Levels().empty());
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(MyLevelsTest, AFileThatIsNotMyLevelsIsKeptAsideAndTheGameStartsEmpty) {
    // The text stops in the middle of an entry, so no part of it can be read as a list of levels.
    Write(File(), "{ \"version\": 1, \"levels\": [ { \"code\": ");
    MyLevels mine(data);
    EXPECT_TRUE(mine.Levels().empty());
    EXPECT_NE(mine.Problem().find(File().string()), std::string::npos) << mine.Problem();
    EXPECT_NE(mine.Problem().find("line 1"), std::string::npos) << mine.Problem();
    const auto aside = AsideFiles(data);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Read(aside[0]), "{ \"version\": 1, \"levels\": [ { \"code\": ");
    // What is kept from now on starts a new file; the one aside stays.
    ASSERT_TRUE(mine.KeepCode(CodeOf(0)).ok());
    // This temporary object is another start: it reads the new file without complaint, so no
    // second file is set aside.
    EXPECT_EQ(MyLevels(data).Levels().size(), 1u);
    EXPECT_EQ(AsideFiles(data).size(), 1u);
}

TEST_F(MyLevelsTest, ABadEntryIsLeftOutButTheFileAsItWasIsKeptAside) {
    const std::string good = CodeOf(0), alsoGood = CodeOf(6);
    // Entry 1 has a malformed code and entry 2 has no code at all, while 0 and 3 are good. Entry 3
    // therefore becomes the second level in the list.
    const std::string text = "{\"version\":1,\"levels\":[{\"code\":\"" + good +
                             "\"},{\"code\":\"AQ!x\"},{\"name\":2},{\"code\":\"" + alsoGood +
                             "\"}]}";
    Write(File(), text);
    MyLevels mine(data);
    ASSERT_EQ(mine.Levels().size(), 2u);
    EXPECT_EQ(mine.Levels()[1].code, alsoGood);
    // The place named is the index in the file, not in the shortened list. Only the first bad
    // entry is spelled out; entry 2 is the "1 more".
    EXPECT_NE(mine.Problem().find("/levels/1/code: level code:"), std::string::npos)
        << mine.Problem();
    EXPECT_NE(mine.Problem().find("and 1 more"), std::string::npos) << mine.Problem();
    const auto aside = AsideFiles(data);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Read(aside[0]), text);
    EXPECT_EQ(Read(File()), text);  // nothing written until something changes
}

TEST_F(MyLevelsTest, AFileOfANewerGameIsLeftAsItIsAndNeverWrittenOver) {
    const std::string text = "{\"version\":2,\"levels\":[],\"folders\":[]}";
    Write(File(), text);
    MyLevels mine(data);
    // The file is valid JSON and is not set aside; its version alone stops the writing.
    EXPECT_TRUE(mine.WritesBlocked());
    EXPECT_NE(mine.Problem().find("made by a newer game"), std::string::npos) << mine.Problem();
    ASSERT_TRUE(mine.KeepCode(CodeOf(0)).ok());  // kept for this visit
    EXPECT_EQ(mine.Levels().size(), 1u);
    // Memory and file now differ on purpose: one level in the list, none in the file.
    EXPECT_EQ(Read(File()), text);
    EXPECT_TRUE(AsideFiles(data).empty());
}

}  // namespace
