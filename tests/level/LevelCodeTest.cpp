// Share codes: every campaign level goes into a code and comes back as the same puzzle, and
// every way a pasted code goes wrong is one message and no level.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/AssetFolder.h"
#include "level/LevelCode.h"
#include "level/LevelFile.h"
#include "level/PictureFigures.h"

namespace {

using namespace Game::Level;

// The number is padded to three digits, so 7 reads Levels/Level007.json. A failed read is reported
// with EXPECT_TRUE because googletest's ASSERT macros return without a value and therefore fit
// only void functions.
LevelData Campaign(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "Levels/Level%03d.json", i);
    auto level = ReadLevelFile((Talwick::AssetFolder::Find() / name).string());
    EXPECT_TRUE(level.ok()) << level.error();
    return level.value();
}

// A level kept under tests/data/levels, as it stays when the campaign is rebuilt.
LevelData Fixture(const char* file) {
    auto level =
        ReadLevelFile((std::filesystem::path(TW_TEST_DATA_DIR) / "levels" / file).string());
    EXPECT_TRUE(level.ok()) << level.error();
    return level.value();
}

// Two ropes across a square of four sockets: they cross, and no socket is free to move to.
LevelData Stuck() {
    // Starts from campaign level 0 so that the picture and whatever else the format wants stay in
    // place; only the first stage's sockets and ropes are replaced.
    LevelData level = Campaign(0);
    StageData& stage = level.stages.at(0);
    // The corners go row by row, so the diagonals are 0-3 and 1-2. The ropes laid on them below
    // cross at the origin, and their four ends fill the four sockets.
    stage.sockets = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};
    stage.ropes.resize(2);
    stage.ropes[0].ends[0] = 0;
    stage.ropes[0].ends[1] = 3;
    stage.ropes[0].layer = 0;
    stage.ropes[1].ends[0] = 1;
    stage.ropes[1].ends[1] = 2;
    stage.ropes[1].layer = 1;
    return level;
}

// Takes each level through encode, decode, a field-by-field comparison, the checker, and a second
// encode by way of the level file's text. A format change that loses something fails at the stage
// and field concerned, or at the last comparison of the codes.
TEST(LevelCode, EveryCampaignLevelComesBackAsTheSamePuzzle) {
    std::size_t longest = 0;
    // Level000 to Level025. The bound is written out, so a longer campaign needs it raised for its
    // new levels to be covered.
    for (int i = 0; i < 26; ++i) {
        SCOPED_TRACE(i);
        const LevelData level = Campaign(i);
        auto code = EncodeLevelCode(level);
        ASSERT_TRUE(code.ok()) << code.error();
        EXPECT_LE(code.value().size(), kMaxLevelCodeLength);
        // Kept only for the line printed at the end; the limit itself is held by the expectation
        // above.
        longest = std::max(longest, code.value().size());
        auto back = DecodeLevelCode(code.value());
        ASSERT_TRUE(back.ok()) << back.error();
        const LevelData& b = back.value();
        EXPECT_EQ(b.picture.figure, level.picture.figure);
        EXPECT_EQ(b.title, level.title);
        ASSERT_EQ(b.stages.size(), level.stages.size());
        // Stages, sockets and ropes are paired by index, because a rope's ends are socket indices:
        // the same sockets in another order would be another puzzle. The counts are asserted
        // before each inner loop, so that a short list stops the test instead of being read past
        // its end.
        for (std::size_t s = 0; s < b.stages.size(); ++s) {
            const StageData &x = b.stages[s], &y = level.stages[s];
            ASSERT_EQ(x.sockets.size(), y.sockets.size());
            // Positions travel rounded, so they are compared by distance and not for equality. The
            // whole numbers of the ropes below have to match exactly.
            for (std::size_t k = 0; k < x.sockets.size(); ++k)
                EXPECT_LT(glm::length(x.sockets[k] - y.sockets[k]), 1e-3f);
            ASSERT_EQ(x.ropes.size(), y.ropes.size());
            for (std::size_t r = 0; r < x.ropes.size(); ++r) {
                EXPECT_EQ(x.ropes[r].id, y.ropes[r].id);
                EXPECT_EQ(x.ropes[r].ends[0], y.ropes[r].ends[0]);
                EXPECT_EQ(x.ropes[r].ends[1], y.ropes[r].ends[1]);
                EXPECT_EQ(x.ropes[r].layer, y.ropes[r].layer);
                EXPECT_EQ(x.ropes[r].pinned, y.ropes[r].pinned);
            }
        }
        // The laid-out rest (boards, cameras, picture) passes the checker with the same par.
        CheckOptions quick;
        // Only the problems and the par are compared here, so the difficulty is left unmeasured
        // for all 26 levels.
        quick.measureDifficulty = false;
        const LevelReport original = CheckLevel(level, "", quick);
        const LevelReport decoded = CheckLevel(b, "", quick);
        EXPECT_TRUE(decoded.Ok()) << (decoded.problems.empty() ? "" : decoded.problems[0]);
        EXPECT_EQ(decoded.Par(), original.Par());
        // A decoded level's code is the code it came from, through its file as well.
        auto file = ParseLevelText(FormatLevelText(WriteLevel(b)), "shared.json");
        ASSERT_TRUE(file.ok()) << file.error();
        auto again = EncodeLevelCode(file.value());
        ASSERT_TRUE(again.ok()) << again.error();
        // Rounding has to settle at the first encode: positions that came out of a code must give
        // the same code again, or a level shared onward would drift from hand to hand.
        EXPECT_EQ(again.value(), code.value());
    }
    std::printf("longest campaign code: %zu characters\n", longest);
}

// Broken codes are built in two ways. Some are damaged as text, which the length, alphabet or
// checksum gives away. Others are changed as bytes and sealed again with SealLevelCode, which
// gives them a matching checksum, so that opening them gets as far as the rule under test.
TEST(LevelCode, EachBrokenCodeIsOneMessage) {
    // A level without pins, posts or lengths: its code is of version 1.
    const std::string valid = EncodeLevelCode(Fixture("TwoStageLevel006.json")).value();
    // Swaps the middle character for another letter of the alphabet, 'A' for 'B' or anything else
    // for 'A'. The choice guarantees a real change, while length and alphabet stay valid, so the
    // checksum is what has to notice.
    std::string flipped = valid;
    flipped[valid.size() / 2] = flipped[valid.size() / 2] == 'A' ? 'B' : 'A';
    auto bytes = LevelCodeBytes(valid).value();
    // The first byte is the code's version. One above the newest known version stands for a code
    // from a later game.
    bytes[0] = static_cast<std::uint8_t>(kLevelCodeVersion + 1);
    const std::string future = SealLevelCode(bytes);
    // Back to the version the valid code has, so that the two copies made next differ from it only
    // by the record added at their end.
    bytes[0] = 1;
    auto unknownRecord = bytes;
    // A record is a tag, a length and that many bytes: here tag 9 with one byte, 0. It is well
    // formed, and only its tag is at fault.
    unknownRecord.insert(unknownRecord.end(), {9, 1, 0});
    auto cutRecord = bytes;
    // Tag 1 announces five bytes but a single one follows, so the record runs past the end of the
    // code.
    cutRecord.insert(cutRecord.end(), {1, 5, 'a'});
    // Encoding does not ask whether a level can be solved, so this gives a code; it is
    // OpenLevelCode that turns the level down.
    const std::string stuck = EncodeLevelCode(Stuck()).value();

    // Each outcome is a fragment of the expected message, not the whole of it. The second row
    // shows that a code is found inside a pasted link with blanks and a line break around it.
    // Positions in messages count from one: in "Level003!" the '!' is character 9. The
    // 201-character row is one past the limit.
    struct Case {
        std::string code;
        std::string outcome;  // empty: it opens
    } cases[] = {
        {valid, ""},
        {"  https://play.example/#level=" + valid + "\n", ""},
        {valid.substr(0, valid.size() - 3), "damaged or incomplete"},
        {valid.substr(0, 5), "damaged or incomplete"},
        {valid.substr(0, valid.size() - 1), "damaged or incomplete"},
        {flipped, "checksum does not match"},
        {future, "of version " + std::to_string(kLevelCodeVersion + 1) +
                     ", made by a newer game; this one reads codes up to version " +
                     std::to_string(kLevelCodeVersion)},
        {SealLevelCode(unknownRecord), "record 9 is unknown to version 1"},
        {SealLevelCode(cutRecord), "record 1 is longer than the code"},
        {SealLevelCode({1}), "ends before its figure"},
        {"Level003!", "character 9 is '!', expected one of A-Z a-z 0-9 - _"},
        {"", "it is empty"},
        {std::string(201, 'A'), "it has 201 characters, a code has at most 200"},
        {stuck,
         "cannot be played: /stages/0: a stage that can be solved (the search found no solution)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto level = OpenLevelCode(c.code);
        // An empty outcome has to be handled before the searches below, since an empty string is
        // found in every message and would prove nothing.
        if (c.outcome.empty()) {
            EXPECT_TRUE(level.ok()) << level.error();
            continue;
        }
        ASSERT_FALSE(level.ok());
        // rfind from position 0 can match only at the start, so this asks for the prefix and not
        // merely for its presence somewhere.
        EXPECT_EQ(level.error().rfind("level code: ", 0), 0u) << level.error();
        EXPECT_NE(level.error().find(c.outcome), std::string::npos) << level.error();
        // The message has to fit on one line, whichever layer it came from, the checker included.
        EXPECT_EQ(level.error().find('\n'), std::string::npos) << level.error();
    }
}

// Pins came to the level format after the code: they travel as a record of version 2, and a
// level without them keeps its version-1 code.
TEST(LevelCode, APinTravelsInAVersion2Code) {
    // Level007 as it was before the campaign's rebuild, with and without Rope02's second end
    // pinned.
    LevelData level = Fixture("PinnedLevel007.json");
    // The two levels differ only in this pin, so the difference between their version bytes can
    // come from nothing else.
    LevelData plain = level;
    plain.stages[0].ropes[1].pinned = -1;
    const std::string code = EncodeLevelCode(level).value();
    auto bytes = LevelCodeBytes(code).value();
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(LevelCodeBytes(EncodeLevelCode(plain).value()).value()[0], 1);
    auto back = OpenLevelCode(code);
    ASSERT_TRUE(back.ok()) << back.error();
    // pinned holds the index of the fixed end, 0 or 1, and -1 for none. Rope02 is index 1 and its
    // second end is 1; the other rope must not pick up a pin on the way.
    EXPECT_EQ(back.value().stages[0].ropes[1].pinned, 1);
    EXPECT_EQ(back.value().stages[0].ropes[0].pinned, -1);
    CheckOptions quick;
    quick.measureDifficulty = false;
    EXPECT_EQ(CheckLevel(back.value(), "", quick).Par(), 5);

    auto asVersion1 = bytes;
    // Turns the version back while the pin record stays, which makes its tag unknown to the
    // version claimed.
    asVersion1[0] = 1;
    auto unknownRope = bytes;
    // A pin is one byte, twice the rope's index plus the end. 99 * 2 is therefore rope index 99,
    // end 0, and the message, counting from one, calls it rope 100.
    unknownRope.back() = 99 * 2;
    auto twice = bytes;
    // The pin record closes the bytes as [2, 1, 3]. With the length raised to 2 and another 3
    // appended it reads [2, 2, 3, 3]: rope index 1, end 1, named twice.
    twice[twice.size() - 2] = 2;  // the record's length
    twice.push_back(3);
    const std::pair<std::vector<std::uint8_t>, const char*> cases[] = {
        {asVersion1, "record 2 is unknown to version 1"},
        {unknownRope, "a pin names rope 100, which the level lacks"},
        {twice, "rope Rope02 is pinned twice"},
    };
    for (const auto& [b, outcome] : cases) {
        auto opened = OpenLevelCode(SealLevelCode(b));
        ASSERT_FALSE(opened.ok());
        EXPECT_NE(opened.error().find(outcome), std::string::npos) << opened.error();
    }
}

LevelData TestLevel(const char* name) {
    auto level =
        ReadLevelFile((std::filesystem::path(TW_TEST_DATA_DIR) / "levels" / name).string());
    EXPECT_TRUE(level.ok()) << level.error();
    return level.value();
}

// Ropes of their own lengths travel as a record of version 3 (rope, tenths), and come back with
// their lengths, so their reaches, and the same par.
TEST(LevelCode, RopeLengthsTravelInAVersion3Code) {
    const LevelData level = TestLevel("RopeLengths.json");
    const std::string code = EncodeLevelCode(level).value();
    auto bytes = LevelCodeBytes(code).value();
    EXPECT_EQ(bytes[0], 3);
    auto back = OpenLevelCode(code);
    ASSERT_TRUE(back.ok()) << back.error();
    for (std::size_t r = 0; r < level.stages[0].ropes.size(); ++r) {
        // Compared exactly, without a tolerance: a length in whole tenths has to come back as the
        // very same float, and the reach with it.
        EXPECT_EQ(back.value().stages[0].ropes[r].length, level.stages[0].ropes[r].length) << r;
        EXPECT_EQ(back.value().stages[0].ropes[r].Reach(), level.stages[0].ropes[r].Reach()) << r;
    }
    CheckOptions quick;
    quick.measureDifficulty = false;
    EXPECT_EQ(CheckLevel(back.value(), "", quick).Par(), CheckLevel(level, "", quick).Par());
    EXPECT_EQ(EncodeLevelCode(back.value()).value(), code);

    // The record is the last before the checksum: [3, length, rope, tenths, rope, tenths].
    const std::size_t record = bytes.size() - 6;
    // The edits below write at offsets from this record, so the test stops here if the tag is not
    // where it is expected.
    ASSERT_EQ(bytes[record], 3);
    auto asVersion2 = bytes;
    asVersion2[0] = 2;
    auto unknownRope = bytes;
    // Ropes count from zero in the bytes and from one in the message, so 40 is reported as rope
    // 41.
    unknownRope[record + 2] = 40;
    auto tooShort = bytes;
    // Five tenths are a length of 0.5. The record is well formed, and the refusal comes from the
    // level's own limits, which is why the message gives a path into the level.
    tooShort[record + 3] = 5;
    auto twice = bytes;
    // The second pair now names the first pair's rope.
    twice[record + 4] = twice[record + 2];
    auto odd = bytes;
    // The length drops from 4 to 3 and the last byte goes with it. If only one of them changed,
    // the record and the code would disagree about where it ends, and the pairing rule would not
    // be what is tested.
    odd[record + 1] = 3;
    odd.pop_back();
    const std::pair<std::vector<std::uint8_t>, const char*> cases[] = {
        {asVersion2, "record 3 is unknown to version 2"},
        {unknownRope, "a length names rope 41, which the level lacks"},
        {tooShort, "/stages/0/ropes/0/length: expected a rope length from 1.5 to 6.0"},
        {twice, "is given a length twice"},
        {odd, "its rope lengths come in pairs of bytes"},
    };
    for (const auto& [b, outcome] : cases) {
        auto opened = OpenLevelCode(SealLevelCode(b));
        ASSERT_FALSE(opened.ok()) << outcome;
        EXPECT_NE(opened.error().find(outcome), std::string::npos) << opened.error();
    }
    LevelData between = level;
    // 2.45 lies between two tenths. Both copies of the length are set, so that they agree and the
    // refusal is about the value; encoding must refuse it and not round it to a neighbour.
    between.stages[0].ropes[0].length = between.stages[0].ropes[0].settings.length = 2.45f;
    auto refused = EncodeLevelCode(between);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("Rope01 has a length a code does not carry"), std::string::npos)
        << refused.error();
}

// Posts travel as a record of version 3 (tag 6), to the thousandth; a level without them keeps
// the code it had.
TEST(LevelCode, PostsTravelInAVersion3Code) {
    const auto path = std::filesystem::path(TW_TEST_DATA_DIR) / "levels" / "PostLevel002.json";
    auto file = ReadLevelFile(path.string());
    ASSERT_TRUE(file.ok()) << file.error();
    LevelData level = file.value();
    // A third post beside the fixture's two, with a negative and a positive coordinate that are
    // both whole thousandths.
    level.stages[0].posts.push_back({-0.125f, 1.875f});
    level.stages[0].ropes[0].pinned = 0;  // a pin beside the posts: both records, in order
    const std::string code = EncodeLevelCode(level).value();
    auto bytes = LevelCodeBytes(code).value();
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(LevelCodeBytes(EncodeLevelCode(Campaign(2)).value()).value()[0], 1);
    auto back = DecodeLevelCode(code);
    ASSERT_TRUE(back.ok()) << back.error();
    const std::vector<glm::vec2>& posts = back.value().stages[0].posts;
    ASSERT_EQ(posts.size(), 3u);
    for (std::size_t k = 0; k < posts.size(); ++k)
        EXPECT_LT(glm::length(posts[k] - level.stages[0].posts[k]), 1e-4f) << k;
    EXPECT_EQ(back.value().stages[0].ropes[0].pinned, 0);
    EXPECT_EQ(EncodeLevelCode(back.value()).value(), code);

    // The post record is the last before the checksum: 6, its length, then 5 bytes a post.
    const std::size_t record = bytes.size() - 2 - 3 * 5;
    ASSERT_EQ(bytes[record], 6);
    auto asVersion2 = bytes;
    asVersion2[0] = 2;
    auto ragged = bytes;
    // Three posts take 15 bytes; 14 with the last byte removed keeps the record's end right but
    // leaves the third post incomplete.
    ragged[record + 1] = 14;
    ragged.pop_back();
    auto noStage = bytes;
    // A post begins with its stage. Stages are reported as they stand in the bytes, so 5 stays
    // stage 5, unlike ropes, which are counted from one.
    noStage[record + 2] = 5;
    const std::pair<std::vector<std::uint8_t>, const char*> cases[] = {
        {asVersion2, "record 6 is unknown to version 2"},
        {ragged, "its posts are expected to take 5 bytes each"},
        {noStage, "a post names stage 5, which the level lacks"},
    };
    for (const auto& [b, outcome] : cases) {
        auto opened = OpenLevelCode(SealLevelCode(b));
        ASSERT_FALSE(opened.ok());
        EXPECT_NE(opened.error().find(outcome), std::string::npos) << opened.error();
    }
    LevelData far = level;
    // Too far out for a post's coordinates in a code: encoding has to fail and not store some
    // other place.
    far.stages[0].posts.back().x = 40.0f;
    EXPECT_FALSE(EncodeLevelCode(far).ok());
}

// Locks travel as a record of version 3 (tag 4: stage, socket, key rope), and come back on
// their sockets with their keys.
TEST(LevelCode, LocksTravelInAVersion3Code) {
    const LevelData level = TestLevel("LockedSocket.json");
    const std::string code = EncodeLevelCode(level).value();
    auto bytes = LevelCodeBytes(code).value();
    EXPECT_EQ(bytes[0], 3);
    auto back = OpenLevelCode(code);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value().stages[0].locks, level.stages[0].locks);
    EXPECT_EQ(EncodeLevelCode(back.value()).value(), code);

    // The record is the last before the checksum: [4, 3, stage, socket, rope].
    const std::size_t record = bytes.size() - 5;
    ASSERT_EQ(bytes[record], 4);
    auto asVersion2 = bytes;
    asVersion2[0] = 2;
    auto noStage = bytes;
    noStage[record + 2] = 3;
    auto noRope = bytes;
    // The last byte is the key rope's index within the stage, so 7 is reported as rope 8.
    noRope[record + 4] = 7;
    auto taken = bytes;
    // Puts the lock on the socket where the first rope's first end starts. The record itself is
    // sound, so this shows that a decoded level is also held to the rules of the level format.
    taken[record + 3] = static_cast<std::uint8_t>(level.stages[0].ropes[0].ends[0]);
    auto ragged = bytes;
    // Length and bytes shrink together, leaving a stage and a socket without a key rope.
    ragged[record + 1] = 2;
    ragged.pop_back();
    const std::pair<std::vector<std::uint8_t>, const char*> cases[] = {
        {asVersion2, "record 4 is unknown to version 2"},
        {noStage, "a lock names stage 3, which the level lacks"},
        {noRope, "opens with rope 8 of the stage, which it lacks"},
        {taken, "/stages/0/locks/0/socket: expected a socket free of handles at the start"},
        {ragged, "its locks are expected to take 3 bytes each"},
    };
    for (const auto& [b, outcome] : cases) {
        auto opened = OpenLevelCode(SealLevelCode(b));
        ASSERT_FALSE(opened.ok()) << outcome;
        EXPECT_NE(opened.error().find(outcome), std::string::npos) << opened.error();
    }
}

// Crumbling sockets travel as a record of version 3 (tag 5: stage, socket).
TEST(LevelCode, CrumblingSocketsTravelInAVersion3Code) {
    const LevelData level = TestLevel("CrumblingSocket.json");
    const std::string code = EncodeLevelCode(level).value();
    auto bytes = LevelCodeBytes(code).value();
    EXPECT_EQ(bytes[0], 3);
    auto back = OpenLevelCode(code);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value().stages[0].crumbling, level.stages[0].crumbling);
    EXPECT_EQ(EncodeLevelCode(back.value()).value(), code);

    // The record is the last before the checksum: [5, 4, stage, socket, stage, socket].
    const std::size_t record = bytes.size() - 6;
    ASSERT_EQ(bytes[record], 5);
    auto asVersion2 = bytes;
    asVersion2[0] = 2;
    auto noStage = bytes;
    noStage[record + 2] = 9;
    auto noSocket = bytes;
    // The stage has eight sockets, 0 to 7. An index of 60 fits its byte and is caught by the
    // level's rules, while the stage number above is caught by the record's.
    noSocket[record + 3] = 60;
    auto ragged = bytes;
    // Three bytes are one whole pair and half of the next.
    ragged[record + 1] = 3;
    ragged.pop_back();
    const std::pair<std::vector<std::uint8_t>, const char*> cases[] = {
        {asVersion2, "record 5 is unknown to version 2"},
        {noStage, "a crumbling socket names stage 9, which the level lacks"},
        {noSocket, "/stages/0/crumbling/0: expected a socket index from 0 to 7, found 60"},
        {ragged, "its crumbling sockets are expected to take 2 bytes each"},
    };
    for (const auto& [b, outcome] : cases) {
        auto opened = OpenLevelCode(SealLevelCode(b));
        ASSERT_FALSE(opened.ok()) << outcome;
        EXPECT_NE(opened.error().find(outcome), std::string::npos) << opened.error();
    }
}

TEST(LevelCode, AnEditorGridTakesFewCharactersAndATitleTravels) {
    LevelData level = Stuck();
    level.stages[0].sockets.push_back({0.0f, 2.5f});
    // A half-unit grid: a byte or so a socket, where the campaign's thousandths take three.
    EXPECT_LE(EncodeLevelCode(level).value().size(), 28u);
    level.title = "Two in a box";
    const std::string code = EncodeLevelCode(level).value();
    auto back = DecodeLevelCode(code);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value().title, "Two in a box");
    // Half units are exact in a float, so this grid can be compared for equality where the
    // campaign's positions need a tolerance.
    EXPECT_EQ(back.value().stages[0].sockets.back(), glm::vec2(0.0f, 2.5f));
}

TEST(LevelCode, EveryFigureOfTheLibraryHasACode) {
    // Goes through the library itself, not a list copied here, so a figure added there without a
    // place in the code fails by name.
    for (const Figure& figure : Figures()) {
        LevelData level = Campaign(0);
        level.picture.figure = figure.name;
        auto code = EncodeLevelCode(level);
        ASSERT_TRUE(code.ok()) << figure.name
                               << ": append it to the code's figures: " << code.error();
        EXPECT_EQ(DecodeLevelCode(code.value()).value().picture.figure, figure.name);
    }
}

TEST(LevelCode, WhatACodeCannotCarryIsRefusedByName) {
    LevelData ownSettings = Campaign(0);
    // One rope's tension limit is enough: a code has no place for it, and dropping it silently
    // would share a different level.
    ownSettings.stages[0].ropes[0].settings.tensionLimit = 700.0f;
    LevelData noFigure = Campaign(0);
    noFigure.picture.figure = "Dragon";
    LevelData longTitle = Campaign(0);
    // One character over the limit of 40.
    longTitle.title = std::string(41, 'x');
    const std::pair<LevelData, const char*> cases[] = {
        {ownSettings, "rope settings of its own"},
        {noFigure, "\"Dragon\" is not one of the library's"},
        {longTitle, "longer than a code's 40 characters"},
    };
    for (const auto& [level, outcome] : cases) {
        auto code = EncodeLevelCode(level);
        ASSERT_FALSE(code.ok());
        EXPECT_NE(code.error().find(outcome), std::string::npos) << code.error();
    }
}

}  // namespace
