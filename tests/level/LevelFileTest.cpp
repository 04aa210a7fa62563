// Level files: what a designer writes comes back as written, and every kind of mistake is one
// message that names the file and the field.
#include <gtest/gtest.h>

#include "level/LevelFile.h"
#include "level/LevelGenerator.h"

namespace {

using namespace Game::Level;
using nlohmann::json;

// The recipe and the seed are fixed, so tests that call this more than once work on the same
// level. The check is EXPECT because the ASSERT macros return without a value and do not compile
// in a function that returns one.
LevelData Sample() {
    LevelRecipe recipe;
    recipe.name = "Level007";
    recipe.stages = {StageRecipe{3, 2, 3, 2, 3}, StageRecipe{2, 1, 1, 2, 1}};
    auto level = GenerateLevel(recipe, 42);
    EXPECT_TRUE(level.ok()) << level.error();
    return level.value();
}

// A socket of the stage no rope starts on.
int FreeSocket(const json& j, int stage) {
    // Works on the JSON form, where each rope names its two sockets under "ends". The lowest free
    // index wins, and -1 means every socket is taken. The callers use the result unchecked, so
    // stage 0 of the sample must keep at least one socket free.
    const json& st = j["stages"][stage];
    for (int s = 0; s < static_cast<int>(st["sockets"].size()); ++s) {
        bool taken = false;
        for (const json& r : st["ropes"]) taken = taken || r["ends"][0] == s || r["ends"][1] == s;
        if (!taken) return s;
    }
    return -1;
}

TEST(LevelFile, WrittenLevelReadsBackTheSame) {
    LevelData level = Sample();
    // The level goes out to text and comes back through the parser, so writer and reader are
    // checked against each other and not against a stored file.
    std::string text = FormatLevelText(WriteLevel(level));
    auto back = ParseLevelText(text, "Level007.json");
    ASSERT_TRUE(back.ok()) << back.error();
    const LevelData& b = back.value();
    EXPECT_EQ(b.name, "Level007");
    // The counts are asserted, not just expected, because the loops below index both levels by the
    // same number and would run past the end of the shorter one.
    ASSERT_EQ(b.stages.size(), 2u);
    for (std::size_t s = 0; s < 2; ++s) {
        ASSERT_EQ(b.stages[s].sockets.size(), level.stages[s].sockets.size());
        for (std::size_t i = 0; i < b.stages[s].sockets.size(); ++i) {
            // Positions are compared by distance with a small tolerance, so rounding in the text
            // is allowed. Ids, ends and layers below have to match exactly.
            EXPECT_NEAR(glm::length(b.stages[s].sockets[i] - level.stages[s].sockets[i]), 0.0f,
                        1e-3f);
        }
        ASSERT_EQ(b.stages[s].ropes.size(), level.stages[s].ropes.size());
        for (std::size_t i = 0; i < b.stages[s].ropes.size(); ++i) {
            EXPECT_EQ(b.stages[s].ropes[i].id, level.stages[s].ropes[i].id);
            EXPECT_EQ(b.stages[s].ropes[i].ends[0], level.stages[s].ropes[i].ends[0]);
            EXPECT_EQ(b.stages[s].ropes[i].ends[1], level.stages[s].ropes[i].ends[1]);
            EXPECT_EQ(b.stages[s].ropes[i].layer, level.stages[s].ropes[i].layer);
            EXPECT_FLOAT_EQ(b.stages[s].ropes[i].settings.tensionLimit,
                            level.stages[s].ropes[i].settings.tensionLimit);
        }
    }
    ASSERT_EQ(b.picture.nodes1.size(), level.picture.nodes1.size());
    for (std::size_t i = 0; i < b.picture.nodes2.size(); ++i) {
        EXPECT_EQ(b.picture.nodes2[i].color, level.picture.nodes2[i].color);
    }
    // Writing again gives the same text: the format is stable under edits by the tool.
    EXPECT_EQ(FormatLevelText(WriteLevel(b)), text);
}

TEST(LevelFile, RopeSettingsFallBackToTheStageDefaults) {
    // The edits are made on the JSON because a loaded rope already carries its merged settings;
    // only the file form still tells a stage default from a rope's own value.
    json j = json::parse(FormatLevelText(WriteLevel(Sample())));
    // This replaces the whole block, so a field it leaves out, such as tearing, falls back once
    // more to the built-in default, which the check on rope 0 expects to be true.
    j["stages"][0]["ropeSettings"] = {{"length", 4.0}, {"tensionLimit", 500}};
    j["stages"][0]["ropes"][1]["settings"] = {{"tearing", false}, {"particles", 30}};
    auto level = ParseLevel(j, "x.json");
    ASSERT_TRUE(level.ok()) << level.error();
    const auto& ropes = level.value().stages[0].ropes;
    EXPECT_FLOAT_EQ(ropes[0].settings.length, 4.0f);
    EXPECT_FLOAT_EQ(ropes[0].settings.tensionLimit, 500.0f);
    EXPECT_TRUE(ropes[0].settings.tearing);
    // The merge goes field by field: rope 1 has a settings block without a length, so it still
    // takes 4.0 from the stage, while tearing and particles come from its own block.
    EXPECT_FLOAT_EQ(ropes[1].settings.length, 4.0f);
    EXPECT_FALSE(ropes[1].settings.tearing);
    EXPECT_EQ(ropes[1].settings.particles, 30);
}

TEST(LevelFile, MistakesNameTheFileAndTheField) {
    // One mistake: its name for the failure output, the edit that puts it into a good level, and
    // the start of the message it must give.
    struct Case {
        const char* what;
        std::function<void(json&)> edit;
        // Only the beginning of the message is given. Cases that end in "from 0 to" leave out the
        // highest index, so they do not depend on how many sockets the sample has.
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no version", [](json& j) { j.erase("version"); },
         "Bad.json: /version: expected the format version"},
        {"newer version", [](json& j) { j["version"] = 4; },
         "Bad.json: /version: expected version 1 to 3, found 4"},
        {"rope length in a version 2 file",
         [](json& j) {
             // The length 2.4 lies within the allowed 1.5 to 6.0, so the old version number is the
             // only thing wrong, and the message points at /version and not at the rope.
             j["version"] = 2;
             j["stages"][0]["ropes"][0]["length"] = 2.4;
         },
         "Bad.json: /version: expected version 3 for ropes of their own lengths, found 2"},
        {"rope length too short", [](json& j) { j["stages"][0]["ropes"][1]["length"] = 1.0; },
         "Bad.json: /stages/0/ropes/1/length: expected a rope length from 1.5 to 6.0"},
        {"rope length as text", [](json& j) { j["stages"][0]["ropes"][1]["length"] = "long"; },
         "Bad.json: /stages/0/ropes/1/length: expected a number"},
        {"rope length given twice",
         [](json& j) {
             // Both places give the same 2.4 and the file is still refused: the rule is about
             // giving the length twice, not about two values that disagree.
             j["stages"][0]["ropes"][0]["length"] = 2.4;
             j["stages"][0]["ropes"][0]["settings"] = {{"length", 2.4}};
         },
         "Bad.json: /stages/0/ropes/0/length: expected the length given once"},
        {"posts in a version 2 file",
         [](json& j) {
             j["version"] = 2;
             // Numbers in the inner braces make a JSON array, so this is a list of one point. The
             // edit is on stage 1 to show that later stages count towards the version too.
             j["stages"][1]["posts"] = {{0.5, 0.5}};
         },
         "Bad.json: /version: expected version 3 for posts, found 2"},
        {"post not a point",
         [](json& j) {
             // The first post is good, so the index 1 in the message shows that the entry at fault
             // is named and not just the list.
             j["stages"][0]["posts"] = {{0.5, 0.5}, {1}};
         },
         "Bad.json: /stages/0/posts/1: expected an array of 2 numbers"},
        {"posts not a list", [](json& j) { j["stages"][0]["posts"] = 3; },
         "Bad.json: /stages/0/posts: expected an array"},
        {"too many posts",
         [](json& j) {
             j["stages"][0]["posts"] = json::array();
             // Seventeen posts, at x from 0 to 1.6, are one more than the limit of 16.
             for (int i = 0; i < 17; ++i) j["stages"][0]["posts"].push_back({0.1 * i, 0.0});
         },
         "Bad.json: /stages/0/posts: expected at most 16 posts, found 17"},
        {"lock in a version 2 file",
         [](json& j) {
             j["version"] = 2;
             // Pairs that start with a string become the fields of one JSON object, so the
             // innermost braces make a lock and the outermost ones the list that holds it.
             j["stages"][0]["locks"] = {{{"socket", FreeSocket(j, 0)}, {"opensWith", "Rope01"}}};
         },
         "Bad.json: /version: expected version 3 for locked sockets, found 2"},
        {"lock on a taken socket",
         [](json& j) {
             j["stages"][0]["locks"] = {{{"socket", 0}, {"opensWith", "Rope01"}}};
             // The rope is put on socket 0 by hand, so the locked socket is taken whatever ends
             // the generator gave the rope.
             j["stages"][0]["ropes"][0]["ends"] = {0, 1};
         },
         "Bad.json: /stages/0/locks/0/socket: expected a socket free of handles at the start"},
        {"lock on no socket",
         [](json& j) {
             j["stages"][0]["locks"] = {{{"socket", 99}, {"opensWith", "Rope01"}}};
         },
         "Bad.json: /stages/0/locks/0/socket: expected a socket index from 0 to"},
        {"lock with an unknown key",
         [](json& j) {
             j["stages"][0]["locks"] = {{{"socket", FreeSocket(j, 0)}, {"opensWith", "Rope09"}}};
         },
         "Bad.json: /stages/0/locks/0/opensWith: expected the id of a rope of this stage, found "
         "\"Rope09\""},
        {"two locks on a socket",
         [](json& j) {
             // Both locks use the same free socket, so each would pass alone. The second one,
             // index 1, is reported.
             const int s = FreeSocket(j, 0);
             j["stages"][0]["locks"] = {{{"socket", s}, {"opensWith", "Rope01"}},
                                        {{"socket", s}, {"opensWith", "Rope02"}}};
         },
         "Bad.json: /stages/0/locks/1/socket: expected a socket with no other lock"},
        {"lock not an object", [](json& j) { j["stages"][0]["locks"] = {3}; },
         "Bad.json: /stages/0/locks/0: expected a lock"},
        {"crumbling socket in a version 2 file",
         [](json& j) {
             j["version"] = 2;
             j["stages"][0]["crumbling"] = {0};
         },
         "Bad.json: /version: expected version 3 for crumbling sockets, found 2"},
        {"crumbling socket out of range",
         [](json& j) {
             j["stages"][0]["crumbling"] = {0, 99};
         },
         "Bad.json: /stages/0/crumbling/1: expected a socket index from 0 to"},
        {"crumbling socket twice",
         [](json& j) {
             // The first mention of socket 2 is fine; the message names the repeat at index 1.
             j["stages"][0]["crumbling"] = {2, 2};
         },
         "Bad.json: /stages/0/crumbling/1: expected a socket not listed twice"},
        {"crumbling socket as text", [](json& j) { j["stages"][0]["crumbling"] = {"two"}; },
         "Bad.json: /stages/0/crumbling/0: expected an integer"},
        {"crumbling socket with a lock",
         [](json& j) {
             // The lock is valid by itself, on a free socket with a known key rope. The clash is
             // reported at the crumbling entry, not at the lock.
             const int s = FreeSocket(j, 0);
             j["stages"][0]["locks"] = {{{"socket", s}, {"opensWith", "Rope01"}}};
             j["stages"][0]["crumbling"] = {s};
         },
         "Bad.json: /stages/0/crumbling/0: expected a socket without a lock"},
        {"pinned end out of range", [](json& j) { j["stages"][0]["ropes"][0]["pinned"] = 2; },
         "Bad.json: /stages/0/ropes/0/pinned: expected the pinned end, 0 (Handle1) or 1"},
        {"pinned end in a version 1 file",
         [](json& j) {
             // Pinned ends need only version 2, unlike lengths, posts, locks and crumbling
             // sockets, which need 3, so this case has to go down to 1.
             j["version"] = 1;
             j["stages"][0]["ropes"][1]["pinned"] = 0;
         },
         "Bad.json: /version: expected version 2 for pinned rope ends, found 1"},
        {"no stages", [](json& j) { j["stages"] = json::array(); },
         "Bad.json: /stages: expected at least one stage"},
        {"socket out of range",
         [](json& j) {
             // Socket 0 exists and 99 does not. The message names the pair of ends as a whole,
             // without an index into it.
             j["stages"][0]["ropes"][0]["ends"] = {0, 99};
         },
         "Bad.json: /stages/0/ropes/0/ends: expected socket indices from 0 to"},
        {"socket taken twice",
         [](json& j) { j["stages"][0]["ropes"][1]["ends"] = j["stages"][0]["ropes"][0]["ends"]; },
         "Bad.json: /stages/0/ropes/1/ends: expected sockets free of other handles"},
        {"unknown rope id", [](json& j) { j["stages"][0]["ropes"][0]["id"] = "Rope11"; },
         "Bad.json: /stages/0/ropes/0/id: expected a rope id"},
        {"colour name", [](json& j) { j["picture"]["nodes2"][1]["color"] = "Teal"; },
         "Bad.json: /picture/nodes2/1/color: expected a rope colour (Purple, Purple2, Pink, ... "
         "Red2), "
         "found \"Teal\""},
        {"bad hex colour", [](json& j) { j["stages"][0]["board"]["color"] = "#12345"; },
         "Bad.json: /stages/0/board/color: expected a colour"},
        {"vector size",
         [](json& j) {
             j["picture"]["wall"]["position"] = {1, 2};
         },
         "Bad.json: /picture/wall/position: expected an array of 3 numbers"},
        {"particle count", [](json& j) { j["stages"][0]["ropeSettings"]["particles"] = 1; },
         "Bad.json: /stages/0/ropeSettings/particles: expected an integer from 4 to 200"},
        {"negative tension limit",
         [](json& j) { j["stages"][1]["ropeSettings"]["tensionLimit"] = -3; },
         "Bad.json: /stages/1/ropeSettings/tensionLimit: expected a number greater than 0"},
        {"tearing as text",
         [](json& j) {
             // A single pair that starts with a string becomes an object with one field here,
             // where the pair of numbers for a post became an array.
             j["stages"][0]["ropes"][0]["settings"] = {{"tearing", "yes"}};
         },
         "Bad.json: /stages/0/ropes/0/settings/tearing: expected true or false"},
        {"no picture", [](json& j) { j.erase("picture"); },
         "Bad.json: /picture: expected an object"},
        {"no camera", [](json& j) { j["stages"][1].erase("camera"); },
         "Bad.json: /stages/1/camera: expected"},
        {"sockets on top of each other",
         [](json& j) { j["stages"][0]["sockets"][1] = j["stages"][0]["sockets"][0]; },
         "Bad.json: /stages/0/sockets/1: expected a socket at least 0.3 from every other"},
    };
    const json good = json::parse(FormatLevelText(WriteLevel(Sample())));
    for (const Case& c : cases) {
        // Each case edits its own copy, so a mistake does not carry over into the next one.
        json j = good;
        c.edit(j);
        auto r = ParseLevel(j, "Bad.json");
        // A case that parses after all ends the test here, since there would be no error to read
        // below. A wrong message only fails its own case, and the loop goes on.
        ASSERT_FALSE(r.ok()) << c.what;
        // Searching backwards from position 0 can match only at the very start, so the result is 0
        // when the message begins with the expected text and npos otherwise.
        EXPECT_EQ(r.error().rfind(c.message, 0), 0u) << c.what << ": " << r.error();
    }
}

// A version 1 file (every shipped level) loads as it always did; a pinned end written by the
// tool reads back pinned.
TEST(LevelFile, OldFilesLoadAndPinnedEndsReadBack) {
    json j = json::parse(FormatLevelText(WriteLevel(Sample())));
    // The sample uses no pinned ends, own lengths, posts, locks or crumbling sockets, so it is
    // still valid when marked as version 1.
    j["version"] = 1;
    auto old = ParseLevel(j, "Old.json");
    ASSERT_TRUE(old.ok()) << old.error();
    // -1 stands for a rope with neither end pinned; 0 and 1 name the pinned end.
    EXPECT_EQ(old.value().stages[0].ropes[0].pinned, -1);
    LevelData level = Sample();
    level.stages[0].ropes[1].pinned = 1;
    auto back = ParseLevelText(FormatLevelText(WriteLevel(level)), "Pinned.json");
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value().stages[0].ropes[1].pinned, 1);
    EXPECT_EQ(back.value().stages[0].ropes[0].pinned, -1);
    EXPECT_TRUE(back.value().stages[0].posts.empty());
    // Posts read back where they stood, and only on the stage that has them.
    level.stages[1].posts = {{0.5f, -1.25f}, {-2.0f, 0.75f}};
    auto posts = ParseLevelText(FormatLevelText(WriteLevel(level)), "Posts.json");
    ASSERT_TRUE(posts.ok()) << posts.error();
    EXPECT_TRUE(posts.value().stages[0].posts.empty());
    // The coordinates are multiples of 0.25, which a float holds exactly, so they can be compared
    // without the tolerance the sockets need.
    EXPECT_EQ(posts.value().stages[1].posts, level.stages[1].posts);
}

// A rope of its own length is written as the rope's length (never as the stage's), reads back
// with it and reaches 0.6 less; a rope without one reaches 3.0, whatever its settings' length.
TEST(LevelFile, ARopesOwnLengthReadsBackWithItsReach) {
    LevelData level = Sample();
    // Both fields are set because a loaded rope with its own length carries it in its settings as
    // well.
    level.stages[0].ropes[0].length = level.stages[0].ropes[0].settings.length = 4.8f;
    const json j = json::parse(FormatLevelText(WriteLevel(level)));
    // 4.8f widened to a double is not quite 4.8, so this holds only if the writer puts the short
    // decimal into the file.
    EXPECT_EQ(j["stages"][0]["ropes"][0]["length"], 4.8);
    EXPECT_EQ(j["stages"][0]["ropeSettings"]["length"], 3.6);
    // A length in the rope's settings as well would make the file unreadable, as the case of a
    // length given twice shows.
    EXPECT_FALSE(j["stages"][0]["ropes"][0].contains("settings"));
    auto back = ParseLevel(j, "Lengths.json");
    ASSERT_TRUE(back.ok()) << back.error();
    const RopeData& own = back.value().stages[0].ropes[0];
    EXPECT_FLOAT_EQ(own.settings.length, 4.8f);
    // 4.8 less 0.6 is 4.2.
    EXPECT_FLOAT_EQ(own.Reach(), 4.2f);
    RopeData plain = back.value().stages[0].ropes[1];
    // Only the settings change, not the rope's own length. If the reach followed the settings it
    // would be 3.4 here, but it stays at 3.0.
    plain.settings.length = 4.0f;
    EXPECT_FLOAT_EQ(plain.Reach(), kRopeReach);
}

// Crumbling sockets read back as written, and make the file version 3.
TEST(LevelFile, CrumblingSocketsReadBack) {
    LevelData level = Sample();
    // The level claims version 1, so the 3 found in the file must come from the writer, which
    // raises the number for what the stage uses.
    level.version = 1;
    // The sockets are out of order on purpose: the comparison below also requires the list to keep
    // its order.
    level.stages[1].crumbling = {2, 0};
    const json j = json::parse(FormatLevelText(WriteLevel(level)));
    EXPECT_EQ(j["version"], 3);
    auto back = ParseLevel(j, "Crumbling.json");
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value().stages[1].crumbling, level.stages[1].crumbling);
    EXPECT_TRUE(back.value().stages[0].crumbling.empty());
}

// A lock reads back on its socket with its key rope, and makes the file version 3.
TEST(LevelFile, ALockReadsBackWithItsKeyRope) {
    LevelData level = Sample();
    level.version = 1;
    // Written once without the lock, because FreeSocket reads the JSON form and the lock needs a
    // socket that holds no rope end.
    const json plain = json::parse(FormatLevelText(WriteLevel(level)));
    // In memory the key is the rope's index, here 1; in the file it is that rope's id, which the
    // check on "opensWith" compares.
    level.stages[0].locks = {{FreeSocket(plain, 0), 1}};
    const json j = json::parse(FormatLevelText(WriteLevel(level)));
    EXPECT_EQ(j["version"], 3);
    EXPECT_EQ(j["stages"][0]["locks"][0]["opensWith"], level.stages[0].ropes[1].id);
    auto back = ParseLevel(j, "Locks.json");
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value().stages[0].locks, level.stages[0].locks);
    EXPECT_TRUE(back.value().stages[1].locks.empty());
}

TEST(LevelFile, SyntaxErrorsGiveLineAndColumn) {
    // The value after "name" is missing on the third line, so the message must start its position
    // with 3. The text parser is used because parsed JSON no longer knows its lines.
    auto r = ParseLevelText("{\n  \"version\": 1,\n  \"name\": }\n", "Broken.json");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("Broken.json:3:"), std::string::npos) << r.error();
}

}  // namespace
