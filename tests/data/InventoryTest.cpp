// The backpack: stacking, fresh instance ids, removal, look-up errors, the upgrade table and the
// item catalogue file.
#include <gtest/gtest.h>

#include "data/ItemConfiguration.h"
#include "data/PlayerInventory.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "utils/Exceptions.h"

using namespace Talwick::TalwickData;

namespace {

// A test-only item kind with one field of its own, showing how a specification extends the
// catalogue format. An entry without "heal" keeps the default 0, and a bad value is reported under
// the entry's path plus ".heal".
class PotionSpecification final : public ItemSpecification {
public:
    int Heal = 0;
    void ReadExtraFields(const engine::json::Value& entry, const engine::json::Serializer& s,
                         const std::string& path) override {
        if (auto it = entry.find("heal"); it != entry.end()) s.FromJson(*it, Heal, path + ".heal");
    }
};

// The initialiser runs before the tests start, so the kind is known by the time kItems is parsed.
// Without it the loader would refuse the "Potion" entry as an unknown kind.
const bool kPotionKind = [] {
    ItemSpecification::RegisterKind("Potion",
                                    [] { return std::make_shared<PotionSpecification>(); });
    return true;
}();

// The sword names no kind and so becomes a plain specification, which the cast tests rely on. The
// upgrade table stops at level 2, leaving level 3 for the missing-row test.
constexpr const char* kItems = R"({
  "_upgradeSpecifications": {"levelSpecifications": [
    {"level": 1, "requiredFragmentAmount": 5, "upgradeCost": {"type": {"value": "Coin"}, "amount": 100}},
    {"level": 2, "requiredFragmentAmount": 9, "upgradeCost": {"type": {"value": "Coin"}, "amount": 250}}]},
  "_items": [
    {"kind": "Potion", "id": {"value": "Potion"}, "icon": "Items/Potion", "isStackable": true, "heal": 30},
    {"id": {"value": "Sword"}, "icon": "Items/Sword", "isStackable": false}
  ]})";

std::shared_ptr<ItemConfiguration> Items() {
    (void)kPotionKind;
    auto r = ItemConfiguration::FromText("Items.json", kItems);
    EXPECT_TRUE(r) << r.error();
    auto config = r.take();
    // Parsing alone does not fill the look-ups; before this call IsStackable throws for an item
    // that is in the file.
    config->Initialize();
    return config;
}

TEST(PlayerInventory, StackableItemsJoinNonStackableOnesGetFreshIds) {
    engine::Runtime rt;
    auto items = Items();
    PlayerInventory inv;
    int updates = 0;
    inv.Updated.Subscribe([&] { ++updates; });

    const auto a = inv.AddItem(*items, ItemId("Potion"), 2, 1);
    // The potion is stackable, so this joins the first entry and returns its id. The amounts add
    // up to 2 + 3 = 5, while the level 4 passed here is dropped and the entry stays at 1.
    const auto b = inv.AddItem(*items, ItemId("Potion"), 3, 4);
    EXPECT_EQ(a, b);
    ASSERT_EQ(inv.Items().size(), 1u);
    EXPECT_EQ(inv.GetItem(a)->Amount(), 5);
    EXPECT_EQ(inv.GetItem(a)->Level(), 1);

    // Not stackable means a new entry for each call, not for each piece: this one entry holds all
    // five swords.
    const auto s1 = inv.AddItem(*items, ItemId("Sword"), 5, 1);
    const auto s2 = inv.AddItem(*items, ItemId("Sword"), 1, 1);
    EXPECT_EQ(s2, s1 + 1);
    // The counter holds the next id to hand out, not the last one used. With swords at s1 and s1 +
    // 1 it stands at s1 + 2.
    EXPECT_EQ(inv.CurrentInstanceId(), s1 + 2);
    EXPECT_EQ(inv.GetItemAmount(ItemId("Sword")), 6);
    EXPECT_EQ(inv.GetItemAmount(ItemId("Shield")), 0);
    // Four AddItem calls, four notifications: joining a stack raises Updated just as a new entry
    // does.
    EXPECT_EQ(updates, 4);

    // Removing the highest id does not make it available again.
    inv.RemoveItemUnsafe(s2);
    // The counter does not step back on removal, so an old id kept somewhere cannot come to mean a
    // different item.
    EXPECT_EQ(inv.AddItem(*items, ItemId("Sword"), 1, 1), s1 + 2);

    auto view = inv.GetItem(s1);
    inv.SetItemLevelUnsafe(s1, 7);
    EXPECT_EQ(view->Level(), 7);  // a live view
    EXPECT_TRUE(inv.GetItemIdOf(s1) == ItemId("Sword"));
}

TEST(PlayerInventory, RemovalTouchesTheFirstEntryOnly) {
    engine::Runtime rt;
    auto items = Items();
    PlayerInventory inv;
    inv.AddItem(*items, ItemId("Potion"), 3, 1);
    // 3 - 2 leaves one potion and the entry stays. Taking the last one below removes the entry
    // itself instead of leaving it at amount 0.
    inv.RemoveItemUnsafe(ItemId("Potion"), 2);
    EXPECT_EQ(inv.GetItemAmount(ItemId("Potion")), 1);
    inv.RemoveItemUnsafe(ItemId("Potion"), 1);
    EXPECT_TRUE(inv.Items().empty());

    inv.AddItem(*items, ItemId("Sword"), 1, 1);
    inv.AddItem(*items, ItemId("Sword"), 4, 1);
    // The first entry holds 1 and 3 are asked for. It is removed, and the missing 2 are not taken
    // from the second entry, which keeps its 4.
    inv.RemoveItemUnsafe(ItemId("Sword"), 3);  // the first entry goes; the shortfall stays
    EXPECT_EQ(inv.GetItemAmount(ItemId("Sword")), 4);
    // The potions were used up above, so no entry matches the id and the call throws.
    EXPECT_THROW(inv.RemoveItemUnsafe(ItemId("Potion"), 1),
                 Talwick::TalwickUtils::ArgumentException);
}

TEST(PlayerInventory, LookUpErrorsAndTheCurrencyRelay) {
    engine::Runtime rt;
    PlayerInventory inv;
    try {
        inv.GetItem(7);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "There is no item in inventory with instance id 7");
    }
    EXPECT_THROW(inv.SetItemLevelUnsafe(7, 1), std::invalid_argument);
    // The explicit type selects removal by instance id, as opposed to the form that takes an
    // ItemId and an amount.
    EXPECT_THROW(inv.RemoveItemUnsafe(std::uint64_t{7}), std::invalid_argument);

    int updates = 0;
    inv.Updated.Subscribe([&] { ++updates; });
    inv.Currencies().Add(Resource(ResourceType::Coin, 1));
    EXPECT_EQ(updates, 0);  // no relay before Initialize
    // Initialize connects the currencies to Updated. The earlier coin is not reported afterwards,
    // so the two additions that follow give exactly 2.
    inv.Initialize();
    inv.Currencies().Add(Resource(ResourceType::Coin, 1));
    inv.Currencies().Add(Resource(ResourceType::Wood, 1));
    EXPECT_EQ(updates, 2);
}

TEST(ItemConfiguration, CatalogueLookUpsAndUpgradeCosts) {
    auto items = Items();
    EXPECT_TRUE(items->IsStackable(ItemId("Potion")));
    EXPECT_FALSE(items->IsStackable(ItemId("Sword")));
    EXPECT_EQ(items->GetIconOf(ItemId("Sword")), "Items/Sword");
    EXPECT_EQ(items->GetSpecificationOfItem<PotionSpecification>(ItemId("Potion"))->Heal, 30);
    // The entry exists but is a plain specification, so the typed look-up fails on the cast and
    // not on the key. IsTypeOf below asks the same question without throwing.
    EXPECT_THROW(items->GetSpecificationOfItem<PotionSpecification>(ItemId("Sword")),
                 std::bad_cast);
    EXPECT_TRUE(items->IsTypeOf<PotionSpecification>(ItemId("Potion")));
    EXPECT_FALSE(items->IsTypeOf<PotionSpecification>(ItemId("Sword")));
    std::shared_ptr<PotionSpecification> potion;
    // The Try form answers false for an unknown id, where IsStackable throws KeyNotFoundException.
    EXPECT_FALSE(items->TryGetItemSpecification(ItemId("Nothing"), potion));
    EXPECT_THROW(items->IsStackable(ItemId("Nothing")),
                 Talwick::TalwickUtils::KeyNotFoundException);
    EXPECT_EQ(items->GetUpgradeCostOfLevel(2).Amount(), 250);
    try {
        // The table is not extended past its last row: a level without an entry is an error, with
        // the level in the message.
        items->GetUpgradeCostOfLevel(3);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "No entry for Level [3] in [LevelSpecifications]");
    }
    // Before Initialize the catalogue is empty.
    auto raw = ItemConfiguration::FromText("Items.json", kItems).take();
    EXPECT_THROW(raw->IsStackable(ItemId("Potion")), Talwick::TalwickUtils::KeyNotFoundException);
}

TEST(ItemConfiguration, FileErrorsAndTheShippedAsset) {
    // Expected texts are matched as parts of the message, so the last two cases can leave out the
    // file name. A repeated id is refused at load time, before look-ups could become ambiguous.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"_items":[{"kind":"Wand","id":{"value":"W"}}]})",
         "Items.json: $._items[0].kind: expected a known item kind"},
        {R"({"_items":[{"icon":"x"}]})", "Items.json: $._items[0].id: expected an item id"},
        {R"({"_items":[{"id":{"value":"A"}},{"id":{"value":"A"}}]})", "described twice"},
        {R"({"_items":[{"id":{"value":"A"},"isStackable":"yes"}]})",
         "$._items[0].isStackable: expected true or false"},
    };
    for (const auto& [text, message] : cases) {
        auto r = ItemConfiguration::FromText("Items.json", text);
        ASSERT_FALSE(r) << text;
        EXPECT_NE(r.error().find(message), std::string::npos) << r.error();
    }
    engine::Runtime rt;
    auto shipped = engine::Resources::Get().TryLoad<ItemConfiguration>("Config/ItemConfiguration");
    ASSERT_TRUE(shipped) << shipped.error();
    // Two separate checks: the load may fail with an error, or succeed and still hold a null
    // pointer.
    ASSERT_TRUE(shipped.value());
    // Tied to the shipped asset, so a new price for level 1 there has to be matched here.
    EXPECT_EQ(shipped.value()->GetUpgradeCostOfLevel(1).Amount(), 100);
}

}  // namespace
