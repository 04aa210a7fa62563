// Identifier equality: by value, class-sensitive for == and the comparer, class-blind for the
// typed Equals; null identifiers and identifiers without text.
#include <gtest/gtest.h>

#include <unordered_set>

#include "data/ItemId.h"
#include "data/LevelId.h"
#include "data/NoDataException.h"
#include "data/ResourceType.h"
#include "data/RopeId.h"

using namespace Talwick::TalwickData;

namespace {

// An identifier without text, as a record read from {"value": null} holds it.
template <class Id>
Id NoText() {
    return engine::json::Access::Make<Id>();
}

TEST(GameId, ComparesByValueAndClass) {
    const LevelId fresh("Level003");
    const RopeId rope("Level003");
    EXPECT_TRUE(LevelId::Level003 == fresh);
    // Equal identifiers must hash alike, or the unordered set further down would miss a key built
    // from the same text.
    EXPECT_EQ(LevelId::Level003.GetHashCode(), fresh.GetHashCode());
    EXPECT_FALSE(LevelId::Level003 == LevelId::Level004);
    EXPECT_TRUE(LevelId::Level003 != LevelId::Level004);

    // Same text, different classes.
    EXPECT_FALSE(fresh == rope);
    // EqualsObject and ValueComparer agree with == in telling a level from a rope. Equals compares
    // the text alone, so swapping one for another changes the result for mixed classes.
    EXPECT_FALSE(fresh.EqualsObject(rope));
    EXPECT_FALSE(GameId::ValueComparer(fresh, rope));
    EXPECT_TRUE(fresh.Equals(rope));

    // Null identifiers (held by pointer or optional) and identifiers without text.
    EXPECT_TRUE(GameId::Same(nullptr, nullptr));
    // Same takes pointers, so null is a legal argument: two nulls match, and a null never matches
    // a real identifier.
    EXPECT_FALSE(GameId::Same(&fresh, nullptr));
    std::optional<LevelId> none;
    EXPECT_TRUE(none == std::optional<LevelId>());
    EXPECT_FALSE(none == std::optional<LevelId>(fresh));
    const LevelId a = NoText<LevelId>(), b = NoText<LevelId>();
    // Without text the hash is 0 and not an error, and two such identifiers are equal, which keeps
    // hash and equality in step.
    EXPECT_EQ(a.GetHashCode(), 0u);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == fresh);

    const std::string text = fresh;
    EXPECT_EQ(text, "Level003");
    EXPECT_EQ(fresh.ToString(), "Level003");

    // The one comparer type is passed twice, as hasher and as equality, so it must be callable
    // with one identifier for the hash and with two for the comparison.
    std::unordered_set<LevelId, GameId::ValueComparerType, GameId::ValueComparerType> set;
    set.insert(LevelId::Level001);
    EXPECT_TRUE(set.contains(LevelId("Level001")));
}

TEST(GameId, NamedIdentifiersInDeclarationOrder) {
    const auto levels = LevelId::GetAllIds();
    // Levels count from 000, so index and number agree and 26 entries end at Level025. Ropes count
    // from 01, so index 0 is Rope01 and ten entries end at Rope10.
    ASSERT_EQ(levels.size(), 26u);
    EXPECT_EQ(levels.front(), "Level000");
    EXPECT_EQ(levels[7], "Level007");
    EXPECT_EQ(levels.back(), "Level025");
    const auto ropes = RopeId::GetAllIds();
    ASSERT_EQ(ropes.size(), 10u);
    EXPECT_EQ(ropes.front(), "Rope01");
    EXPECT_EQ(ropes.back(), "Rope10");
    EXPECT_EQ(ResourceType::GetAllResourceTypes().size(), 9u);
    // No item identifiers are declared by name, unlike levels and ropes; the tests build them from
    // text.
    EXPECT_TRUE(ItemId::GetAllItemIds().empty());
}

TEST(ValueIdentifiers, ResourceTypesAndItemIdsCompareByText) {
    EXPECT_TRUE(ResourceType("Coin") == ResourceType::Coin);
    // The comparison is case-sensitive, so "coin" in a data file would not be the Coin resource.
    EXPECT_FALSE(ResourceType("coin") == ResourceType::Coin);
    EXPECT_TRUE(ResourceType() == ResourceType());
    EXPECT_EQ(ResourceType().GetHashCode(), 0u);
    EXPECT_TRUE(ItemId::ValueComparer(ItemId("Sword"), ItemId("Sword")));
    EXPECT_FALSE(ItemId("Sword") == ItemId());
    // With one argument ValueComparer returns the hash, with two it compares.
    EXPECT_EQ(ItemId::ValueComparer(ItemId()), 0u);
}

TEST(NoDataException, Message) {
    // The key and the collection name are placed in the sentence as given. The level catalogue's
    // look-up by order is expected to produce this same text.
    EXPECT_STREQ(NoDataException("26", "_levelSpecifications").what(),
                 "No entry found for 26 in _levelSpecifications");
}

}  // namespace
