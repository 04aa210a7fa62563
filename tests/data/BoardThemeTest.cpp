// Board themes bought and chosen through the backpack: a purchase takes the whole price or
// nothing, a theme must be owned to be chosen, a chosen theme the backpack no longer holds gives
// the levels' own look back, and a catalogue entry with a bad colour or price is refused with
// its place named.
#include <gtest/gtest.h>

#include "data/BoardTheme.h"
#include "data/ItemConfiguration.h"
#include "data/PlayerInventory.h"
#include "data/TalPlayerDataManager.h"
#include "engine/core/Runtime.h"

using namespace Talwick::TalwickData;

namespace {

// Drives the buying, choosing and parsing of board themes against small catalogues written as JSON
// text. The purchase and choice tests load this one through Themes(), put coins in a backpack and
// check what Buy, Choose and Chosen answer together with what the backpack then holds. The chosen
// id is kept apart from the backpack, so Chosen needs both the catalogue and a backpack to decide
// whether the id still gives a theme. The parsing test builds its own one-entry catalogue for each
// case and looks only at the error text.
constexpr const char* kThemes = R"({"_items": [
  {"kind": "BoardTheme", "id": {"value": "Classic"}, "displayName": "Classic",
   "price": {"type": {"value": "Coin"}, "amount": 0}},
  {"kind": "BoardTheme", "id": {"value": "Sand"}, "displayName": "Sand",
   "price": {"type": {"value": "Coin"}, "amount": 20},
   "boardColor": [0.8, 0.7, 0.6, 1], "ropeColor": [0.2, 0.1, 0.0, 1]},
  {"id": {"value": "Sword"}}
]})";

// A parse error is reported with EXPECT_ because the fatal ASSERT_ macros return without a value,
// which a function returning a pointer cannot do.
std::shared_ptr<ItemConfiguration> Themes() {
    auto r = ItemConfiguration::FromText("Items.json", kThemes);
    EXPECT_TRUE(r) << r.error();
    auto config = r.take();
    config->Initialize();
    return config;
}

TEST(BoardThemes, APurchaseTakesTheWholePriceOrChangesNothing) {
    // Declared before the catalogue and the backpacks, so it is destroyed after them.
    engine::Runtime rt;
    auto items = Themes();
    struct Case {
        const char* theme;
        int coins;
        BoardThemes::Purchase result;
        int coinsAfter;
        std::size_t itemsAfter;
    };
    // Sand costs 20, so 19 coins are one short and stay 19, 20 leave 0, and 45 leave 25. Classic
    // costs 0 and counts as owned without ever being put in the backpack, hence 0 items after.
    const Case cases[] = {
        {"Sand", 19, BoardThemes::Purchase::NotEnoughCoins, 19, 0},
        {"Sand", 20, BoardThemes::Purchase::Bought, 0, 1},
        {"Sand", 45, BoardThemes::Purchase::Bought, 25, 1},
        {"Classic", 5, BoardThemes::Purchase::AlreadyOwned, 5, 0},  // free: everyone's
        {"Sword", 50, BoardThemes::Purchase::UnknownTheme, 50, 0},  // an item, not a theme
        {"Nope", 50, BoardThemes::Purchase::UnknownTheme, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.theme) + " with " + std::to_string(c.coins));
        // A new backpack for each case, so coins and themes do not carry over from the case
        // before.
        PlayerInventory backpack;
        backpack.Currencies().Add(Resource(ResourceType::Coin, c.coins));
        EXPECT_EQ(BoardThemes::Buy(backpack, *items, ItemId(c.theme)), c.result);
        EXPECT_EQ(backpack.Currencies()[ResourceType::Coin], c.coinsAfter);
        EXPECT_EQ(backpack.Items().size(), c.itemsAfter);
        // After 45 coins the 25 left would still pay for Sand, so only ownership can refuse the
        // second purchase. After 20 coins nothing is left, and the answer must still be
        // AlreadyOwned, not NotEnoughCoins.
        if (c.result == BoardThemes::Purchase::Bought) {
            EXPECT_EQ(backpack.GetItemAmount(ItemId(c.theme)), 1);
            // Bought once: a second time is refused and costs nothing.
            EXPECT_EQ(BoardThemes::Buy(backpack, *items, ItemId(c.theme)),
                      BoardThemes::Purchase::AlreadyOwned);
            EXPECT_EQ(backpack.Currencies()[ResourceType::Coin], c.coinsAfter);
            EXPECT_EQ(backpack.Items().size(), 1u);
        }
    }
}

TEST(BoardThemes, OnlyAnOwnedThemeIsChosenAndOneNoLongerHeldGivesTheLevelsLookBack) {
    engine::Runtime rt;
    auto items = Themes();
    PlayerInventory backpack;
    backpack.Currencies().Add(Resource(ResourceType::Coin, 20));
    EXPECT_EQ(BoardThemes::Chosen(*items, backpack), nullptr);

    // The backpack holds the full price of Sand, but being able to pay is not owning. A refused
    // choice must also leave the stored id as it was, here empty.
    EXPECT_FALSE(BoardThemes::Choose(*items, backpack, ItemId("Sand")));
    EXPECT_EQ(BoardThemes::ChosenId(), "");
    EXPECT_FALSE(BoardThemes::Choose(*items, backpack, ItemId("Sword")));
    EXPECT_TRUE(BoardThemes::Choose(*items, backpack, ItemId("Classic")));
    // Classic is a real choice and gives an entry, unlike the nullptr of no choice, though that
    // entry carries no colour.
    ASSERT_NE(BoardThemes::Chosen(*items, backpack), nullptr);
    EXPECT_FALSE(BoardThemes::Chosen(*items, backpack)->BoardColor);  // the level's own

    ASSERT_EQ(BoardThemes::Buy(backpack, *items, ItemId("Sand")), BoardThemes::Purchase::Bought);
    EXPECT_TRUE(BoardThemes::Choose(*items, backpack, ItemId("Sand")));
    auto chosen = BoardThemes::Chosen(*items, backpack);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(*chosen->BoardColor, glm::vec4(0.8f, 0.7f, 0.6f, 1.0f));

    // A record started again (or edited) without the theme: the preference alone gives nothing.
    PlayerInventory fresh;
    EXPECT_EQ(BoardThemes::ChosenId(), "Sand");
    // Ownership is checked at the look-up, not only when choosing: the same stored id gives Sand
    // with one backpack and nothing with the other.
    EXPECT_EQ(BoardThemes::Chosen(*items, fresh), nullptr);
}

TEST(BoardThemes, ACatalogueEntryWithABadColourOrPriceNamesItsPlace) {
    struct Case {
        const char* field;
        const char* expected;
    };
    // A colour needs four numbers, so three are refused at the field itself, while a single number
    // out of range is named by its index from zero: 1.5 is the second, so [1].
    const Case cases[] = {
        {R"("boardColor": [0.5, 0.5, 0.5])", "$._items[0].boardColor: expected a colour"},
        {R"("ropeColor": [0.5, 1.5, 0.5, 1])", "$._items[0].ropeColor[1]: expected a number"},
        {R"("ropeColor": "black")", "$._items[0].ropeColor: expected a colour"},
        {R"("price": {"type": {"value": "Coin"}, "amount": -5})", "$._items[0].price"},
        {R"("price": {"type": {"value": "Wood"}, "amount": 5})", "$._items[0].price"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The case's field is spliced in after a valid kind and id, so it is the only thing in the
        // entry that can be refused.
        const std::string text =
            std::string(R"({"_items": [{"kind": "BoardTheme", "id": {"value": "T"}, )") + c.field +
            "}]}";
        auto r = ItemConfiguration::FromText("Items.json", text);
        ASSERT_FALSE(r);
        EXPECT_NE(r.error().find("Items.json"), std::string::npos) << r.error();
        EXPECT_NE(r.error().find(c.expected), std::string::npos) << r.error();
    }
}

}  // namespace
