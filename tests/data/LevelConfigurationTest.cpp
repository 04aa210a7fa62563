// The level catalogue: the shipped asset, look-ups in file order, their errors, the designer's
// order tool, and the loader's messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "data/DesignerCommands.h"
#include "data/LevelConfiguration.h"
#include "data/NoDataException.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"

using namespace Talwick::TalwickData;

namespace {

// Builds a catalogue in memory, keeping the entries in the order given. Repeated and missing order
// numbers go in unchecked, which the tests below use on purpose.
LevelConfiguration Catalogue(std::vector<std::pair<int, const char*>> entries) {
    std::vector<LevelSpecification> levels;
    for (auto& [order, name] : entries) levels.emplace_back(order, LevelId(name));
    return LevelConfiguration(std::move(levels));
}

TEST(LevelConfiguration, TheShippedCatalogueHas26LevelsInOrder) {
    engine::Runtime rt;
    auto r = engine::Resources::Get().TryLoad<LevelConfiguration>("Config/LevelConfiguration");
    ASSERT_TRUE(r) << r.error();
    ASSERT_TRUE(r.value());
    const auto& config = *r.value();
    ASSERT_EQ(config.AllLevels().size(), 26u);
    for (int i = 0; i < 26; ++i) {
        // Position in the file, order number and declared identifier must all agree, so a new
        // level has to be added both to the asset and to LevelId, at the same place, and the
        // counts of 26 raised.
        EXPECT_EQ(config.AllLevels()[i].LevelOrder(), i);
        EXPECT_TRUE(config.AllLevels()[i].LevelName() == *LevelId::All()[i]);
    }
    EXPECT_FALSE(config.InCompleteLevelSelectionButtonBackground().empty());
    EXPECT_FALSE(config.CompletedLevelSelectionButtonBackground().empty());
    EXPECT_FALSE(config.CompletedLevelSelectionButtonRouteBackground().empty());
    EXPECT_FALSE(config.InCompleteLevelSelectionButtonRouteBackground().empty());

    std::optional<LevelId> next;
    EXPECT_TRUE(config.TryGetNextLevel(LevelId("Level003"), next));  // a new object, same text
    EXPECT_TRUE(next == LevelId::Level004);
    // Level025 is the last one. The call must also clear its output, because next still holds
    // Level004 from the look-up above.
    EXPECT_FALSE(config.TryGetNextLevel(LevelId::Level025, next));
    EXPECT_FALSE(next);
    try {
        // Orders run from 0 to 25, so 26 is the first one without an entry.
        config.GetLevelIdFromLevelOrder(26);
        ADD_FAILURE();
    } catch (const NoDataException& e) {
        EXPECT_STREQ(e.what(), "No entry found for 26 in _levelSpecifications");
    }
}

// The next level is the one whose order is the current order plus one, not the next entry in the
// list. From Level000 that is order 1, held by two entries, and the earlier one, Level001, is
// taken.
TEST(LevelConfiguration, FirstEntryWinsAndGapsEndTheRoute) {
    auto config = Catalogue({{0, "Level000"}, {1, "Level001"}, {1, "Level002"}, {3, "Level003"}});
    EXPECT_TRUE(config.GetLevelIdFromLevelOrder(1) == LevelId::Level001);
    std::optional<LevelId> next;
    ASSERT_TRUE(config.TryGetNextLevel(LevelId::Level000, next));
    EXPECT_TRUE(next == LevelId::Level001);
    // Level001 has order 1 and would need order 2. The entry with order 3 is not used to bridge
    // the gap, so the route ends here.
    EXPECT_FALSE(config.TryGetNextLevel(LevelId::Level001, next));  // no order 2
    try {
        config.GetSpecificationOfLevel(LevelId::Level009);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "No entry for LevelName [Level009] in [_levelSpecifications]");
    }
    // False means there is no next level. A starting level that the catalogue does not know is a
    // different matter and throws, even from the Try form.
    EXPECT_THROW(config.TryGetNextLevel(LevelId::Level009, next), std::invalid_argument);
    try {
        // An absent id is treated as one that is not found, and the message shows it as empty
        // brackets.
        config.GetSpecificationOfLevel(std::nullopt);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "No entry for LevelName [] in [_levelSpecifications]");
    }
}

TEST(LevelConfiguration, OrdersFromNameSuffixes) {
    auto config = Catalogue({{9, "Level007"}, {0, "Level025"}});
    // Orders come from the digits at the end of the name, read as decimal in spite of leading
    // zeros: "Level007" gives 7 and "Level025" gives 25. The old values 9 and 0 are overwritten.
    config.FillLevelOrdersFromLevelNameSuffixes();
    EXPECT_EQ(config.AllLevels()[0].LevelOrder(), 7);
    EXPECT_EQ(config.AllLevels()[1].LevelOrder(), 25);
    auto broken = Catalogue({{5, "Level001"}, {5, "Bonus"}, {5, "Level002"}});
    // Entries are changed in place, one after another, and nothing is rolled back. When "Bonus"
    // throws, Level001 already has order 1 and Level002 still has its 5.
    EXPECT_THROW(broken.FillLevelOrdersFromLevelNameSuffixes(), std::invalid_argument);
    EXPECT_EQ(broken.AllLevels()[0].LevelOrder(), 1);  // entries before the bad one keep theirs
    EXPECT_EQ(broken.AllLevels()[2].LevelOrder(), 5);
    // "L1" does end in a digit but is too short for the suffix that is read, so it is refused
    // instead of becoming 1.
    auto shortName = Catalogue({{5, "L1"}});
    EXPECT_THROW(shortName.FillLevelOrdersFromLevelNameSuffixes(), std::invalid_argument);
}

TEST(LevelConfiguration, LoaderNamesFilePlaceAndExpectation) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"_levelSpecifications":[{"levelOrder":"one"}]})",
         "Levels.json: $._levelSpecifications[0].levelOrder: expected an integer"},
        {R"({"_levelSpecifications":{}})",
         "Levels.json: $._levelSpecifications: expected an array"},
        {"{\n  \"_levelSpecifications\": [,]\n}", "Levels.json: parse error at line 2"},
        {"[]", "Levels.json: $: expected an object"},
    };
    for (const auto& [text, message] : cases) {
        auto r = LevelConfiguration::FromText("Levels.json", text);
        ASSERT_FALSE(r) << text;
        EXPECT_NE(r.error().find(message), std::string::npos) << r.error();
    }
}

}  // namespace

namespace {

TEST(LevelConfiguration, TheDesignerCommandRewritesTheCatalogueFile) {
    // The process id in the name keeps test processes running side by side from writing to the
    // same file.
    const auto file = std::filesystem::temp_directory_path() /
                      ("tw_levels_" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the command opens the file.
    std::ofstream(file)
        << R"({"_levelSpecifications":[{"levelOrder":9,"levelName":{"value":"Level004"}}],)"
           R"("completedLevelSelectionButtonBackground":"UI/Done"})";
    auto r = DesignerCommands::FillLevelOrdersInFile(file);
    ASSERT_TRUE(r) << r.error();
    // The value 1 goes with the single entry in the file.
    EXPECT_EQ(r.value(), 1);
    std::ifstream in(file);
    // The extra parentheses around the first iterator stop the line from being read as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto back = LevelConfiguration::FromText("x", text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back.value()->AllLevels()[0].LevelOrder(), 4);
    // The file is rewritten as a whole, so fields the command does not deal with have to survive
    // the round trip.
    EXPECT_EQ(back.value()->CompletedLevelSelectionButtonBackground(), "UI/Done");

    std::ofstream(file, std::ios::trunc)
        << R"({"_levelSpecifications":[{"levelOrder":9,"levelName":{"value":"Bonus"}}]})";
    // In memory a name without digits throws; the file command has to hand the failure back as a
    // result instead. The same holds below, once the file is gone.
    EXPECT_FALSE(DesignerCommands::FillLevelOrdersInFile(file));
    std::filesystem::remove(file);
    EXPECT_FALSE(DesignerCommands::FillLevelOrdersInFile(file));
}

}  // namespace
