// Keyed pools: copies made ahead and handed out in order, growth on demand, release rules, and
// removal of a system's pools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Runtime.h"
#include "utils/Pool.h"

namespace pooltest {

using Talwick::TalwickUtils::IPoolable;
using Talwick::TalwickUtils::Pool;

// Runs a keyed object pool inside a real engine runtime. Copies made from a template become
// children of the pool's object, leave its queue when taken and rejoin it when released. Pools are
// found by system and name together, so the fixture makes two systems of the same type. Spark
// records the callbacks it receives, which lets the tests see when they run. Tests that destroy an
// object run one frame before checking the outcome.
class Spark : public engine::Component, public IPoolable {
public:
    // Each entry also records whether the object was active during the callback. The expected
    // leave(active) and return(inactive) show that the active state changes before the callback in
    // both directions.
    std::vector<std::string> heard;
    void OnLeavingPool() override {
        heard.push_back(Owner().ActiveSelf() ? "leave(active)" : "leave(inactive)");
    }
    void OnReturningToPool() override {
        heard.push_back(Owner().ActiveSelf() ? "return(active)" : "return(inactive)");
    }
};

// Does no work of its own: its instances serve as pool keys, and their object name and type appear
// in the log messages.
class Spawner : public Talwick::GameSystemBase<Spawner> {
protected:
    void OnInitialize() override {}
    void OnShutdown() override {}
};

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The misuse tests provoke log messages on purpose, so echoing is off while a test runs
        // and TearDown turns it on again. Clearing the log keeps earlier lines from satisfying a
        // Contains check.
        engine::Log::SetEcho(false);
        engine::Log::Clear();
        pool = rt.CreateObject("Pool")->AddComponent<Pool>();
        a = rt.CreateObject("SpawnerA")->AddComponent<Spawner>();
        b = rt.CreateObject("SpawnerB")->AddComponent<Spawner>();
        spark = engine::ObjectTemplate::FromBuilder(
            "Spark", [](engine::SceneObject& root) { root.AddComponent<Spark>(); });
    }
    void TearDown() override { engine::Log::SetEcho(true); }

    engine::Runtime rt;
    Pool* pool = nullptr;
    Spawner* a = nullptr;
    Spawner* b = nullptr;
    std::shared_ptr<engine::ObjectTemplate> spark;
};

TEST_F(PoolTest, HandsOutMadeCopiesInOrderThenGrows) {
    pool->CreatePoolFor<Spark>(*a, "sparks", spark, 3);
    // Held by reference, so the later size check sees the fourth child that is added while copies
    // are being taken.
    const auto& children = pool->Owner().Children();
    ASSERT_EQ(children.size(), 3u);
    for (auto* c : children) EXPECT_FALSE(c->ActiveSelf());

    std::vector<Spark*> taken;
    for (int i = 0; i < 4; ++i) taken.push_back(pool->TakeFromPool<Spark>(*a, "sparks"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(&taken[static_cast<std::size_t>(i)]->Owner(),
                  children[static_cast<std::size_t>(i)]);
    ASSERT_NE(taken[3], nullptr);
    EXPECT_EQ(children.size(), 4u);  // the fourth was made on demand
    EXPECT_EQ(taken[0]->heard, (std::vector<std::string>{"leave(active)"}));

    // Every release joins the pool, the extra copy too: it grew to four.
    for (Spark* s : taken) pool->Release<Spark>(*a, "sparks", s);
    EXPECT_EQ(pool->QueuedCount(*a, "sparks"), 4u);
    EXPECT_EQ(taken[1]->heard.back(), "return(inactive)");
}

TEST_F(PoolTest, ReleaseThenTakeReturnsTheSameCopyAndNamesArePerSystem) {
    pool->CreatePoolFor<Spark>(*a, "fx", spark, 1);
    pool->CreatePoolFor<Spark>(*b, "fx", spark, 1);
    Spark* first = pool->TakeFromPool<Spark>(*a, "fx");
    Spark* other = pool->TakeFromPool<Spark>(*b, "fx");
    EXPECT_NE(first, other);
    pool->Release<Spark>(*a, "fx", first);
    // The queue of this pool was empty before the release, so the released copy is the only one it
    // can hand out without making a new one.
    EXPECT_EQ(pool->TakeFromPool<Spark>(*a, "fx"), first);
    EXPECT_EQ(pool->QueuedCount(*b, "fx"), 0u);
}

TEST_F(PoolTest, MisuseIsLoggedOrThrownAsDocumented) {
    pool->CreatePoolFor<Spark>(*a, "fx", spark, 2);
    // The second call is logged and otherwise ignored: the pool keeps its 2 copies and does not
    // grow to 5.
    pool->CreatePoolFor<Spark>(*a, "fx", spark, 5);
    EXPECT_TRUE(engine::Log::Contains(
        "Trying to create a pool that already exists for SpawnerA (pooltest::Spawner) and fx"));
    EXPECT_EQ(pool->QueuedCount(*a, "fx"), 2u);

    EXPECT_EQ(pool->TakeFromPool<Spark>(*b, "fx"), nullptr);
    EXPECT_TRUE(
        engine::Log::Contains("Create the pool first before taking from it! System: SpawnerB "
                              "(pooltest::Spawner), Id: fx"));
    // The missing pool is reported even though the copy is null, so the pool lookup comes before
    // the check of the copy.
    pool->Release<Spark>(*b, "fx", nullptr);
    EXPECT_TRUE(
        engine::Log::Contains("Create the pool first before releasing into it! System: SpawnerB "
                              "(pooltest::Spawner), Id: fx"));
    // Unlike a system with no pools, which gets a log message and null, an unknown name on a
    // system that has pools throws.
    EXPECT_THROW(pool->TakeFromPool<Spark>(*a, "nope"), std::out_of_range);

    // A destroyed copy is ignored on release, silently.
    Spark* s = pool->TakeFromPool<Spark>(*a, "fx");
    // The Ref is taken before the destruction, so it can tell afterwards that the object is gone;
    // the raw pointer cannot.
    engine::Ref<Spark> ref = s;
    rt.Destroy(&s->Owner());
    rt.Frame(1.0f / 60.0f);
    engine::Log::Clear();
    pool->Release<Spark>(*a, "fx", ref);
    EXPECT_TRUE(engine::Log::Lines().empty());
    // One of the two copies was taken and then destroyed, so only the other one is queued.
    EXPECT_EQ(pool->QueuedCount(*a, "fx"), 1u);
}

TEST_F(PoolTest, RemovingPoolsDestroysOnlyQueuedCopies) {
    pool->CreatePoolFor<Spark>(*a, "fx", spark, 3);
    Spark* out1 = pool->TakeFromPool<Spark>(*a, "fx");
    engine::Ref<Spark> out2 = pool->TakeFromPool<Spark>(*a, "fx");
    // Two of the three copies are out, so only the single queued one is destroyed and two children
    // remain. Copies in use outlive their pool.
    pool->RemovePoolsOfSystem(*a);
    rt.Frame(1.0f / 60.0f);
    EXPECT_EQ(pool->Owner().Children().size(), 2u);
    EXPECT_TRUE(engine::IsLive(out1));
    EXPECT_TRUE(out2);
    EXPECT_EQ(pool->PoolCount(*a), 0u);
    pool->RemovePoolsOfSystem(*b);  // a system without pools: nothing happens
}

TEST_F(PoolTest, CopyDestroyedWhileQueuedIsNotHandedOut) {
    pool->CreatePoolFor<Spark>(*a, "fx", spark, 2);
    // The first child is also the first in the queue, so the next take meets the destroyed copy
    // and must pass over it to a live one.
    rt.Destroy(pool->Owner().Children()[0]);
    rt.Frame(1.0f / 60.0f);
    Spark* s = pool->TakeFromPool<Spark>(*a, "fx");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(engine::IsLive(s));
    EXPECT_TRUE(s->Owner().ActiveSelf());
}

}  // namespace pooltest
