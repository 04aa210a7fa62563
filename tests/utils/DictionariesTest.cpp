// The stored dictionaries: list and positions kept in step, collisions flagged on load, and the
// parallel lists of the list-backed map.
#include <gtest/gtest.h>

#include <string>

#include "utils/GenericDictionary.h"
#include "utils/ListBackedDictionary.h"

using namespace Talwick::TalwickUtils;

namespace {

using Pair = GenericDictionary<std::string, int>::KeyValuePair;

// Tests two dictionaries that can be stored as plain lists. GenericDictionary keeps a list of
// pairs beside a key-to-position lookup, so each removal or load has to bring the two back into
// step. ListBackedDictionary writes two parallel lists before storing and rebuilds its entries
// from them afterwards. They treat a repeated key differently on load: the first keeps the earlier
// value, the second the later one.
TEST(GenericDictionary, RemovalRenumbersLaterPositions) {
    GenericDictionary<std::string, int> d;
    d.Add("a", 1);
    d.Add("b", 2);
    d.Add("c", 3);
    EXPECT_TRUE(d.Remove("b"));
    EXPECT_FALSE(d.Remove("b"));
    ASSERT_EQ(d.List().size(), 2u);
    EXPECT_EQ(d.List()[1].Key, "c");
    EXPECT_EQ(d.IndexOf("c"), 1u);
    d.Set("a", 10);  // replaced in place
    d.Set("d", 4);   // appended
    EXPECT_EQ(d.List()[0].Value, 10);
    EXPECT_EQ(d.IndexOf("d"), 2u);
    EXPECT_THROW(d.Add("a", 0), ArgumentException);
    EXPECT_EQ(d.Count(), 3);
    // Removing by pair needs both key and value to match. The stored value of c is 3, so a pair
    // with 99 removes nothing and c is still found on the next line.
    EXPECT_FALSE(d.Remove(Pair("c", 99)));
    EXPECT_TRUE(d.Contains(Pair("c", 3)));
    EXPECT_THROW((void)d["zz"], KeyNotFoundException);
}

TEST(GenericDictionary, LoadFlagsRepeatedAndEmptyKeysAndKeepsTheFirstValue) {
    GenericDictionary<std::string, int> d;
    d.MutableList() = {{"a", 1}, {"b", 2}, {"a", 3}, {"", 4}};
    // The load builds the lookup from the list but leaves the list itself alone: four pairs stay
    // listed while only two keys count.
    d.OnAfterDeserialize();
    EXPECT_TRUE(d.KeyCollision());
    EXPECT_EQ(d.Count(), 2);
    EXPECT_EQ(d["a"], 1);
    EXPECT_EQ(d.List().size(), 4u);

    GenericDictionary<std::string, int> clean;
    clean.MutableList() = {{"x", 1}};
    clean.OnAfterDeserialize();
    EXPECT_FALSE(clean.KeyCollision());
}

TEST(GenericDictionary, CopyToChecksItsArgumentsInOrder) {
    GenericDictionary<std::string, int> d;
    d.Add("a", 1);
    d.Add("b", 2);
    std::vector<Pair> small(2);
    auto message = [&](auto f) -> std::string {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    };
    EXPECT_EQ(message([&] { d.CopyTo(nullptr, 0); }), "The array cannot be null.");
    EXPECT_EQ(message([&] { d.CopyTo(&small, -1); }),
              "The starting array index cannot be negative.");
    // Two elements written from index 1 need three slots, and this array has two. The array of
    // three below fits exactly, with its slot 0 left out of the copy.
    EXPECT_EQ(message([&] { d.CopyTo(&small, 1); }),
              "The destination array has fewer elements than the collection.");
    std::vector<Pair> big(3);
    d.CopyTo(&big, 1);
    EXPECT_EQ(big[1].Key, "a");
    EXPECT_EQ(big[2].Value, 2);
}

class Amounts final : public ListBackedDictionary<std::string, int> {};

TEST(ListBackedDictionary, StoresAndRebuildsThroughParallelLists) {
    Amounts m;
    m.set("Coin", 5);
    m.set("Wood", 2);
    // The parallel lists are filled by this call, so it must come before they are read.
    m.OnBeforeSerialize();
    EXPECT_EQ(m.keyData, (std::vector<std::string>{"Coin", "Wood"}));
    EXPECT_EQ(m.valueData, (std::vector<int>{5, 2}));

    Amounts loaded;
    loaded.keyData = {"a", "b", "a"};
    loaded.valueData = {1, 2};  // the third key has no value: ignored
    loaded.OnAfterDeserialize();
    EXPECT_EQ(loaded.size(), 2u);
    loaded.valueData = {1, 2, 3};
    loaded.OnAfterDeserialize();
    EXPECT_EQ(*loaded.find("a"), 3);  // a repeated key keeps the later value
}

}  // namespace
