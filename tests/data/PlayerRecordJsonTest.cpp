// The saved player record's JSON form: the documented example byte for byte, reading back into an
// equal record, and the reading rules of the currency container.
#include <gtest/gtest.h>

#include "data/JsonConvertSettingsInitializer.h"
#include "data/PlayerData.h"

using namespace Talwick::TalwickData;
namespace json = engine::json;

namespace {

// Installs the default JSON settings before each test, so no test depends on another one having
// run first.
class PlayerRecordJson : public ::testing::Test {
protected:
    void SetUp() override { JsonConvertSettingsInitializer::SetDefaultSettings(); }
};

// The adjacent literals join into one text without breaks. Both the order of the members and the
// repeated "currencies" copy belong to the format, since the comparison is exact.
constexpr const char* kExample =
    R"({"backpack":{"_currencies":{"Coin":25},"_items":[],"_currentInstanceId":0,)"
    R"("currencies":{"Coin":25}},"levelProgresses":[{"levelName":{"value":"Level000"}}],)"
    R"("selectedLevelToPlay":{"value":"Level001"},"collectedRopes":[{"value":"Rope01"},)"
    R"({"value":"Rope02"}]})";

// Builds in code the record that kExample spells out. The backpack has to be created first,
// because a new record has none; the ropes are listed in the order in which they are written.
PlayerData Example() {
    PlayerData record;
    record.Backpack = std::make_shared<PlayerInventory>();
    record.Backpack->Currencies().Add(Resource(ResourceType::Coin, 25));
    record.LevelProgresses.emplace_back(LevelId::Level000);
    record.SelectedLevelToPlay = LevelId::Level001;
    record.CollectedRopes = {RopeId::Rope01, RopeId::Rope02};
    return record;
}

TEST_F(PlayerRecordJson, TheExampleIsWrittenByteForByte) {
    // An exact comparison also pins down the member order and the absence of whitespace, which a
    // comparison of parsed values would miss.
    EXPECT_EQ(json::SerializeObject(Example()), kExample);
}

TEST_F(PlayerRecordJson, ARecordReadsBackEqualIdentifiersIncluded) {
    auto back = json::DeserializeShared<PlayerData>(kExample);
    // Both pointers are checked before use, as a record can be read successfully and still have no
    // backpack.
    ASSERT_TRUE(back && back->Backpack);
    EXPECT_EQ(back->Backpack->Currencies()[ResourceType::Coin], 25);
    ASSERT_EQ(back->LevelProgresses.size(), 1u);
    EXPECT_TRUE(back->LevelProgresses[0].LevelName == LevelId::Level000);
    EXPECT_TRUE(back->SelectedLevelToPlay == LevelId::Level001);
    EXPECT_EQ(back->CollectedRopes, (std::vector<RopeId>{RopeId::Rope01, RopeId::Rope02}));
    // Writing the record again covers the members that are not compared one by one above.
    EXPECT_EQ(json::SerializeObject(*back), kExample);

    // A richer record: items, several currencies in their first-added order, no selected level.
    PlayerData rich = Example();
    // An unset level is written as an explicit null further down; the key is not left out.
    rich.SelectedLevelToPlay.reset();
    // Wood comes after Coin because it was added later, and a negative amount has to survive the
    // round trip as well.
    rich.Backpack->Currencies().Add(Resource(ResourceType::Wood, -3));
    auto lampItem = ItemSpecification::Create("Item");
    lampItem->Id = ItemId("Lamp");
    ItemConfiguration withLamp({}, {lampItem});
    withLamp.Initialize();
    // Amount 2 and level 3, in that order, as the expected text below shows. The first item takes
    // instance id 0.
    rich.Backpack->AddItem(withLamp, ItemId("Lamp"), 2, 3);
    // A second item with the same id but another level draws a further instance id, so the counter
    // goes from 0 to 2 over the two calls.
    rich.Backpack->AddItem(withLamp, ItemId("Lamp"), 1, 1);
    const std::string text = json::SerializeObject(rich);
    EXPECT_NE(text.find(R"("_currencies":{"Coin":25,"Wood":-3})"), std::string::npos);
    EXPECT_NE(text.find(R"({"itemId":{"value":"Lamp"},"instanceId":0,"level":3,"amount":2})"),
              std::string::npos);
    EXPECT_NE(text.find(R"("_currentInstanceId":2)"), std::string::npos);
    EXPECT_NE(text.find(R"("selectedLevelToPlay":null)"), std::string::npos);
    auto again = json::DeserializeShared<PlayerData>(text);
    ASSERT_TRUE(again);
    // The texts are compared because they cover the whole record at once, including orders and
    // nulls.
    EXPECT_EQ(json::SerializeObject(*again), text);
}

TEST_F(PlayerRecordJson, ReadingRules) {
    // One input text with the coin amount and the item count it must give.
    struct Case {
        const char* text;
        int coins;          // -1: no Coin entry
        std::size_t items;  // entries of the backpack
    };
    const Case cases[] = {
        // Duplicate names add up; null amounts are 0; the "currencies" copy is ignored.
        {R"({"backpack":{"_currencies":{"Coin":5,"Coin":7}}})", 12, 0},
        {R"({"backpack":{"_currencies":{"Coin":null}}})", 0, 0},
        {R"({"backpack":{"_currencies":{},"currencies":{"Coin":99}}})", -1, 0},
        // A missing item list stays the constructor's empty one; unknown keys are ignored.
        {R"({"backpack":{"_currencies":{"Coin":1}},"extra":[1,2,3]})", 1, 0},
        {R"({"backpack":{"_currencies":{"Coin":1},"_items":[{"itemId":{"value":"A"},"instanceId":9,"level":1,"amount":4}]}})",
         1, 1},
    };
    // Each check prints its input text, so a failure shows which row it belongs to.
    for (const auto& c : cases) {
        auto record = json::DeserializeShared<PlayerData>(c.text);
        ASSERT_TRUE(record && record->Backpack) << c.text;
        // The starting value does not survive a failed look-up, because TryGetAmount sets the
        // amount to 0 when there is no entry. The -1 is therefore put back by hand; otherwise a
        // missing Coin would look like the row whose null amount reads as 0.
        std::int32_t coins = -1;
        if (!record->Backpack->Currencies().TryGetAmount(ResourceType::Coin, coins)) coins = -1;
        EXPECT_EQ(coins, c.coins) << c.text;
        EXPECT_EQ(record->Backpack->Items().size(), c.items) << c.text;
    }
    // Members that are missing stay as constructed.
    auto bare = json::DeserializeShared<PlayerData>("{}");
    ASSERT_TRUE(bare);
    // Here the missing backpack stays null. Supplying one is the controller's task at start-up,
    // not the reader's.
    EXPECT_FALSE(bare->Backpack);
    EXPECT_FALSE(bare->SelectedLevelToPlay);
    // The empty text is no record at all.
    EXPECT_FALSE(json::DeserializeShared<PlayerData>(""));
}

// The container itself must be an object holding whole numbers. A null container fails the whole
// record, whereas a null amount inside one is accepted as 0.
TEST_F(PlayerRecordJson, ACurrencyContainerThatIsNotAnObjectFailsTheRecord) {
    for (const char* text :
         {R"({"backpack":{"_currencies":null}})", R"({"backpack":{"_currencies":[1]}})",
          R"({"backpack":{"_currencies":{"Coin":1.5}}})",
          R"({"backpack":{"_currencies":{"Coin":"many"}}})"}) {
        EXPECT_THROW(json::DeserializeShared<PlayerData>(text), json::JsonError) << text;
    }
    // Caught by hand because the message matters, not only the type. ADD_FAILURE is reached only
    // if nothing was thrown.
    try {
        json::DeserializeShared<PlayerData>(R"({"collectedRopes":[{"value":1}]})");
        ADD_FAILURE();
    } catch (const json::JsonError& e) {
        // The path starts at the root "$" and leads through the list index to the faulty member,
        // so an unreadable save can be traced to one value.
        EXPECT_STREQ(e.what(), "$.collectedRopes[0].value: expected a string, found the number 1");
    }
}

}  // namespace
