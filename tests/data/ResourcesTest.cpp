// The currency container: arithmetic, notifications in order, the shared empty container, and
// the resource configuration.
#include <gtest/gtest.h>

#include "data/NoDataException.h"
#include "data/ResourceConfiguration.h"
#include "data/ResourceContainer.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "utils/Exceptions.h"

using namespace Talwick::TalwickData;

namespace {

// Collects both kinds of notification in a single list, which makes their order relative to each
// other visible. The callbacks hold a pointer to the recorder, so it must not be moved and must
// outlive the last change to the containers it watches.
struct Recorder {
    std::vector<std::string> events;
    void Watch(ResourceContainer& c, const ResourceType& type) {
        // The type is captured by copy, since the callback runs long after the reference passed in
        // may have ended.
        c.RegisterForUpdate(type, [this, type](int amount) {
            events.push_back(type.Value() + "=" + std::to_string(amount));
        });
    }
    void WatchUpdated(ResourceContainer& c) {
        c.Updated.Subscribe([this] { events.push_back("updated"); });
    }
};

// Copies the entries in iteration order into a plain vector, so a comparison checks the order as
// well as the amounts.
std::vector<std::pair<std::string, int>> Pairs(const ResourceContainer& c) {
    std::vector<std::pair<std::string, int>> out;
    for (const auto& [type, amount] : c) out.emplace_back(type.Value(), amount);
    return out;
}

TEST(ResourceContainer, AddSubtractMultiplyNotifyInOrder) {
    engine::Runtime rt;
    ResourceContainer c;
    Recorder r;
    r.Watch(c, ResourceType::Coin);
    r.WatchUpdated(c);
    c.Add(Resource(ResourceType::Coin, 5));
    // The listener for the one type is called before the general update.
    EXPECT_EQ(r.events, (std::vector<std::string>{"Coin=5", "updated"}));
    // The balance is not checked: 5 - 7 gives -2.
    c.SubtractUnsafe(Resource(ResourceType::Coin, 7));
    EXPECT_EQ(c[ResourceType::Coin], -2);
    // A type without an entry counts as 0, so the subtraction creates the entry with -7.
    c.SubtractUnsafe(Resource(ResourceType::Wood, 7));
    EXPECT_EQ(c[ResourceType::Wood], -7);

    ResourceContainer m;
    m.Add(Resource(ResourceType::Coin, 2));
    m.Add(Resource(ResourceType::Wood, 4));
    Recorder mr;
    // Subscribed only after the two additions, so the list holds just the updates caused by
    // Multiply.
    mr.WatchUpdated(m);
    m.Multiply(3);
    EXPECT_EQ(Pairs(m), (std::vector<std::pair<std::string, int>>{{"Coin", 6}, {"Wood", 12}}));
    // Two entries were multiplied, and each one fires its own update.
    EXPECT_EQ(mr.events.size(), 2u);

    // Adding a container goes pair by pair in the source's order, each firing its own update.
    ResourceContainer target;
    Recorder tr;
    // Wood is watched before Coin on purpose. The events still arrive with Coin first, which shows
    // that the order comes from the source container and not from the registrations.
    tr.Watch(target, ResourceType::Wood);
    tr.Watch(target, ResourceType::Coin);
    tr.WatchUpdated(target);
    target.Add(m);
    EXPECT_EQ(tr.events, (std::vector<std::string>{"Coin=6", "updated", "Wood=12", "updated"}));

    // 32-bit wrap-around, as nothing checks it.
    ResourceContainer big;
    big.Add(Resource(ResourceType::Coin, 2147483647));
    big.Add(Resource(ResourceType::Coin, 1));
    // The smallest 32-bit value is written as a difference because 2147483648 does not fit an int,
    // and the minus sign would be applied to that literal only afterwards.
    EXPECT_EQ(big[ResourceType::Coin], -2147483647 - 1);
}

TEST(ResourceContainer, MultiplyAndRoundFloor) {
    // Rounding goes down, not towards zero: 5 x 1.5 = 7.5 gives 7, 9 x 0.1 = 0.9 gives 0, and -7 x
    // 0.5 = -3.5 gives -4, where cutting off the fraction would give -3.
    const std::tuple<int, double, int> cases[] = {
        {5, 1.5, 7}, {9, 0.1, 0}, {7, 0.5, 3}, {-7, 0.5, -4}, {4, 0.0, 0}};
    for (const auto& [start, factor, expected] : cases) {
        ResourceContainer c;
        c.Add(Resource(ResourceType::Coin, start));
        c.MultiplyAndRoundFloor(factor);
        EXPECT_EQ(c[ResourceType::Coin], expected) << start << " x " << factor;
    }
}

TEST(ResourceContainer, HasEnoughTryGetAndMissingEntries) {
    ResourceContainer c;
    c.Add(Resource(ResourceType::Coin, 3));
    // Having exactly the required amount is enough.
    EXPECT_TRUE(c.HasEnough(Resource(ResourceType::Coin, 3)));
    EXPECT_FALSE(c.HasEnough(Resource(ResourceType::Coin, 4)));
    // Asking about a type without an entry throws. It is not treated as an amount of 0, unlike in
    // SubtractUnsafe.
    EXPECT_THROW(c.HasEnough(Resource(ResourceType::Wood, 1)),
                 Talwick::TalwickUtils::KeyNotFoundException);
    EXPECT_THROW((void)c[ResourceType::Wood], Talwick::TalwickUtils::KeyNotFoundException);
    // An empty requirement is met by any container, as there is no pair to check.
    EXPECT_TRUE(c.HasEnough(ResourceContainer()));
    ResourceContainer need;
    need.Add(Resource(ResourceType::Coin, 5));
    need.Add(Resource(ResourceType::Wood, 1));  // never reached: the walk stops at Coin
    // Coin needs 5 and only 3 are there, so the answer is false before Wood is looked at. Had Wood
    // come first, the missing entry would have thrown instead.
    EXPECT_FALSE(c.HasEnough(need));
    // Starts at 9 so that the reset to 0 on a failed look-up can be seen.
    std::int32_t amount = 9;
    EXPECT_FALSE(c.TryGetAmount(ResourceType::Wood, amount));
    EXPECT_EQ(amount, 0);
    EXPECT_TRUE(c.TryGetAmount(ResourceType::Coin, amount));
    EXPECT_EQ(amount, 3);
}

TEST(ResourceContainer, CloneEmptyAndListeners) {
    engine::Runtime rt;
    ResourceContainer empty;
    EXPECT_TRUE(empty.IsEmpty());
    // Clone returns a pointer, so this compares identity: cloning an empty container yields the
    // one shared empty container, not a new object.
    EXPECT_EQ(empty.Clone(), ResourceContainer::Empty());
    ResourceContainer zero;
    zero.Add(Resource(ResourceType::Coin, 0));
    // Being empty means having no entries; an entry with the amount 0 already counts as content.
    EXPECT_FALSE(zero.IsEmpty());

    ResourceContainer source;
    source.Add(Resource(ResourceType::Coin, 1));
    int heard = 0;
    source.Updated.Subscribe([&] { ++heard; });
    auto copy = source.Clone();
    // A container with entries gets a real copy, and the following checks rely on the two being
    // separate objects.
    ASSERT_NE(copy.get(), &source);
    EXPECT_EQ((*copy)[ResourceType::Coin], 1);
    source.Add(Resource(ResourceType::Coin, 1));
    // The source now holds 2, while the copy keeps the 1 it had when it was cloned.
    EXPECT_EQ((*copy)[ResourceType::Coin], 1);
    copy->Add(Resource(ResourceType::Coin, 1));
    EXPECT_EQ(heard, 1);  // subscribers are not copied

    // A listener registered twice is called twice; unregistering removes one registration.
    ResourceContainer c;
    int calls = 0;
    auto listener = [&](int) { ++calls; };
    // The returned value identifies this one registration and is needed to remove it later. The
    // same callable is registered again in the next line.
    auto first = c.RegisterForUpdate(ResourceType::Coin, listener);
    c.RegisterForUpdate(ResourceType::Coin, listener);
    c.Add(Resource(ResourceType::Coin, 1));
    EXPECT_EQ(calls, 2);
    c.UnRegister(ResourceType::Coin, first);
    c.UnRegister(ResourceType::Wood, first);  // nothing registered there: nothing happens
    c.Add(Resource(ResourceType::Coin, 1));
    // The first change made 2 calls; with one registration removed the second makes 1 more, 3 in
    // total.
    EXPECT_EQ(calls, 3);
}

// Loads the configuration through the resource system, so the test fails if the asset is missing,
// cannot be read or lacks one of the entries looked up.
TEST(ResourceConfiguration, ShippedAssetAndLookups) {
    engine::Runtime rt;
    auto r =
        engine::Resources::Get().TryLoad<ResourceConfiguration>("Config/ResourceConfiguration");
    // Two separate checks: first that loading succeeded, with its error printed otherwise, then
    // that the result holds an asset.
    ASSERT_TRUE(r) << r.error();
    ASSERT_TRUE(r.value());
    const auto& coin = r.value()->GetSpecificationOf(ResourceType::Coin);
    EXPECT_EQ(coin.DisplayName, "Coins");
    EXPECT_FALSE(coin.OccupyBackpackSpace);
    EXPECT_TRUE(r.value()->GetSpecificationOf(ResourceType::Wood).SellPrice.Type() ==
                ResourceType::Coin);
    try {
        // An unknown type throws instead of returning a default specification. The message names
        // both the type and the list that was searched.
        r.value()->GetSpecificationOf(ResourceType("Gold"));
        ADD_FAILURE();
    } catch (const NoDataException& e) {
        EXPECT_STREQ(e.what(), "No entry found for Gold in _resourceSpecifications");
    }
}

}  // namespace
