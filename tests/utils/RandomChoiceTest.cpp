// Weighted bags, the list pool and the random list operations, all drawn from the engine's seeded
// generator.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "utils/CollectionExtensions.h"
#include "utils/TalListPool.h"
#include "utils/WeightedRandomBag.h"
#include "utils/WeightedRandomBagRuntime.h"

using namespace Talwick::TalwickUtils;

namespace {

// Tests random selection whose numbers come from the runtime's generator, so each test creates a
// Runtime before it draws. The weighted bags are checked by frequency or by membership, and one
// test compares two runs with the same seed exactly. The pools of arrays and lists are checked
// through their spare counts before and after a release.
TEST(WeightedRandomBag, DrawsInProportionToWeights) {
    engine::Runtime rt;
    WeightedRandomBag<char> bag({{'a', 1.0f}, {'b', 3.0f}});
    int b = 0;
    for (int i = 0; i < 4000; ++i) b += bag.GetOne() == 'b';
    // The share of b is 3 / (1 + 3) = 0.75. Over 4000 draws the standard deviation is about 0.007,
    // so the tolerance of 0.03 leaves more than four deviations.
    EXPECT_NEAR(b / 4000.0, 0.75, 0.03);

    WeightedRandomBag<char> zero({{'z', 0.0f}, {'y', 5.0f}});
    int z = 0;
    for (int i = 0; i < 2000; ++i) z += zero.GetOne() == 'z';
    EXPECT_LE(z, 1);  // only a draw of exactly 0 picks it

    std::vector<char> many(3);
    bag.GetMany(3, many);
    for (char c : many) EXPECT_TRUE(c == 'a' || c == 'b');
    EXPECT_EQ(bag.GetAllEntries(), (std::vector<char>{'a', 'b'}));
    // The chance texts are derived from the weights by this call, so it comes before the text is
    // read.
    bag.RefreshChances();
    EXPECT_EQ(bag.Entries()[1].Chance, "75%");

    WeightedRandomBag<char> empty;
    EXPECT_FALSE(empty.HasEntry());
    try {
        empty.GetOne();
        ADD_FAILURE();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Weighted random bag has no entry.");
    }
}

TEST(WeightedRandomBag, SameSeedSameDraws) {
    // Each call creates and seeds its own runtime, so both runs start from the same generator
    // state. The shuffle follows the twenty draws, so it also depends on how many numbers they
    // used.
    auto draws = [] {
        engine::Runtime rt;
        rt.random.Seed(77);
        WeightedRandomBag<int> bag({{1, 1.0f}, {2, 1.0f}, {3, 1.0f}});
        std::vector<int> v;
        for (int i = 0; i < 20; ++i) v.push_back(bag.GetOne());
        std::vector<int> list{1, 2, 3, 4, 5, 6};
        CollectionExtensions::Shuffle(list);
        v.insert(v.end(), list.begin(), list.end());
        return v;
    };
    EXPECT_EQ(draws(), draws());
}

TEST(WeightedRandomBagRuntime, ChoosesOnlyAmongAddedEntriesAndReturnsItsStorage) {
    engine::Runtime rt;
    WeightedRandomBagRuntime<int> bag(4);
    // Only two of at least four slots are filled. A draw must stay within the added entries and
    // not reach the unused rest of the array.
    bag.AddEntryUnsafe(10, 1.0f);
    bag.AddEntryUnsafe(20, 1.0f);
    EXPECT_GE(bag.StorageLength(), 4u);
    EXPECT_EQ(bag.GetAllEntries(), (std::vector<int>{10, 20}));
    for (int i = 0; i < 200; ++i) {
        const int v = bag.GetOne();
        EXPECT_TRUE(v == 10 || v == 20);
    }
    // Other bags may already have returned arrays to this shared pool, so the count is taken just
    // before Dispose and compared as a difference.
    const auto pooled =
        TalArrayPool<WeightedRandomBagRuntime<int>::WeightedRandomEntry>::PooledCount();
    bag.Dispose();
    EXPECT_EQ(TalArrayPool<WeightedRandomBagRuntime<int>::WeightedRandomEntry>::PooledCount(),
              pooled + 1);
    WeightedRandomBagRuntime<int> none(2);
    EXPECT_THROW(none.GetOne(), InvalidOperationException);
}

TEST(TalListPool, HandsOutTheListReleasedLongestAgoEmptied) {
    engine::Runtime rt;
    std::vector<int> first{1, 2, 3};
    // The large capacity marks this list, so it can be recognised later although its elements have
    // been cleared.
    first.reserve(100);
    std::vector<int> second{4};
    TalListPool<int>::Release(&first);
    TalListPool<int>::Release(&second);
    // A null release is ignored, and the spare count stays at 2.
    TalListPool<int>::Release(nullptr);
    EXPECT_EQ(TalListPool<int>::SpareCount(), 2u);
    std::vector<int> got = TalListPool<int>::Get(1);
    EXPECT_TRUE(got.empty());
    EXPECT_GE(got.capacity(), 100u);  // the first list released, with its grown capacity
    EXPECT_EQ(TalListPool<int>::SpareCount(), 1u);
}

TEST(CollectionExtensions, RandomPicksAndShuffle) {
    engine::Runtime rt;
    const std::vector<int> none;
    // An empty list gives index 0 and a default value instead of an error. Callers must check for
    // emptiness themselves, because index 0 is not valid there.
    EXPECT_EQ(CollectionExtensions::GetRandomIndex(none), 0);
    EXPECT_EQ(CollectionExtensions::GetRandomElement(none), 0);
    const std::vector<std::string> ab{"a", "b"};
    // Asking for more elements than the list holds returns them all in their original order, while
    // asking for exactly two below can give either order.
    EXPECT_EQ(CollectionExtensions::GetUniqueRandomElements(ab, 3), ab);
    bool sawBA = false;
    for (int i = 0; i < 50; ++i) {
        auto two = CollectionExtensions::GetUniqueRandomElements(ab, 2);
        ASSERT_EQ(two.size(), 2u);
        EXPECT_NE(two[0], two[1]);
        sawBA |= two[0] == "b";
    }
    EXPECT_TRUE(sawBA);
    std::vector<int> one{5}, empty;
    EXPECT_EQ(CollectionExtensions::Shuffle(one), std::vector<int>{5});
    EXPECT_TRUE(CollectionExtensions::Shuffle(empty).empty());
    std::vector<int> many{1, 2, 3, 4, 5, 6, 7, 8};
    auto sorted = many;
    CollectionExtensions::Shuffle(many);
    // Sorting the shuffled list and comparing it with the original shows that no element was lost
    // or duplicated; the shuffled order itself is not checked.
    std::sort(many.begin(), many.end());
    EXPECT_EQ(many, sorted);
}

}  // namespace
