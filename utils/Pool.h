// The framework's system for reusing scene objects. A system that spawns many short-lived copies
// of one template registers a pool under itself and a name, then takes copies out and releases
// them instead of creating and destroying them. Pools are keyed by (owning system, pool name), so
// two systems may use the same name without sharing. Copies are made ahead, kept inactive while
// pooled, and told through IPoolable when they leave and return. A pool never refuses a take (it
// makes a new copy) and grows to the most copies out at one time.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "framework/GameSystemBase.h"
#include "utils/IPoolable.h"
#include "utils/PoolContainer.h"

namespace Talwick::TalwickUtils {

class Pool : public GameSystemBase<Pool> {
public:
    template <class T>
    using PoolContainer = TalwickUtils::PoolContainer<T>;
    using PoolableContainer = PoolContainer<engine::Component>;

    // Makes `poolSize` inactive copies of `item` under the pool system's object. A second pool of
    // the same name for the same system is refused with an error line; the first stays.
    template <class T>
    void CreatePoolFor(const AnyGameSystem& gameSystem, const std::string& poolId,
                       std::shared_ptr<const engine::ObjectTemplate> item, int poolSize);

    // A copy, active and told OnLeavingPool; none (with an error line) when the system has no
    // pools. A pool name the system does not have throws std::out_of_range.
    template <class T>
    T* TakeFromPool(const AnyGameSystem& gameSystem, const std::string& id);

    // Deactivates the copy, tells it OnReturningToPool and queues it. None or a destroyed copy is
    // ignored silently; a system without pools logs an error; an unknown pool name throws.
    template <class T>
    void Release(const AnyGameSystem& gameSystem, const std::string& id,
                 const engine::Ref<T>& item);

    // Destroys every queued copy of every pool of the system and forgets its pools. Copies out at
    // that moment are left alone.
    void RemovePoolsOfSystem(const AnyGameSystem& gameSystem);

    std::size_t PoolCount(const AnyGameSystem& gameSystem) const;
    // Copies waiting in one pool; 0 for a pool that does not exist.
    std::size_t QueuedCount(const AnyGameSystem& gameSystem, const std::string& id) const;

    // "ObjectName (Qualified::ClassName)", as the error lines describe a system.
    static std::string Describe(const AnyGameSystem& gameSystem);

protected:
    void OnInitialize() override {}
    void OnShutdown() override {}

private:
    template <class T>
    static void CheckPoolable() {
        static_assert(std::is_base_of_v<engine::Component, T> && std::is_base_of_v<IPoolable, T>,
                      "a pooled class is a component that implements IPoolable");
    }
    PoolableContainer CreatePool(std::shared_ptr<const engine::ObjectTemplate> templ, int size,
                                 engine::SceneObject* overrideParent);
    engine::Component* MakeCopy(const PoolableContainer& pool);
    static IPoolable* AsPoolable(engine::Component* c) { return dynamic_cast<IPoolable*>(c); }
    static void LogError(const std::string& message);

    // By the owning system's identity, then by pool name.
    std::map<const AnyGameSystem*, std::map<std::string, PoolableContainer>> _mainPool;
};

template <class T>
void Pool::CreatePoolFor(const AnyGameSystem& gameSystem, const std::string& poolId,
                         std::shared_ptr<const engine::ObjectTemplate> item, int poolSize) {
    CheckPoolable<T>();
    auto& pools = _mainPool[&gameSystem];
    if (pools.contains(poolId)) {
        LogError("Trying to create a pool that already exists for " + Describe(gameSystem) +
                 " and " + poolId);
        return;
    }
    pools.emplace(poolId, CreatePool(std::move(item), poolSize, nullptr));
}

template <class T>
T* Pool::TakeFromPool(const AnyGameSystem& gameSystem, const std::string& id) {
    CheckPoolable<T>();
    auto owner = _mainPool.find(&gameSystem);
    if (owner == _mainPool.end()) {
        LogError("Create the pool first before taking from it! System: " + Describe(gameSystem) +
                 ", Id: " + id);
        return nullptr;
    }
    PoolableContainer& pool = owner->second.at(id);
    engine::Component* copy = nullptr;
    // A copy destroyed while it waited (its scene went away) is dropped, not handed out.
    while (!copy && !pool.Pool.empty()) {
        copy = pool.Pool.front().Get();
        pool.Pool.pop_front();
        if (copy && copy->Owner().DestroyPending()) copy = nullptr;
    }
    if (!copy) copy = MakeCopy(pool);
    if (!copy) return nullptr;
    copy->Owner().SetActive(true);
    if (IPoolable* p = AsPoolable(copy)) p->OnLeavingPool();
    return dynamic_cast<T*>(copy);
}

template <class T>
void Pool::Release(const AnyGameSystem& gameSystem, const std::string& id,
                   const engine::Ref<T>& item) {
    CheckPoolable<T>();
    auto owner = _mainPool.find(&gameSystem);
    if (owner == _mainPool.end()) {
        LogError("Create the pool first before releasing into it! System: " + Describe(gameSystem) +
                 ", Id: " + id);
        return;
    }
    T* copy = item.Get();
    if (!copy || copy->Owner().DestroyPending()) return;
    PoolableContainer& pool = owner->second.at(id);
    copy->Owner().SetActive(false);
    static_cast<IPoolable*>(copy)->OnReturningToPool();
    pool.Pool.push_back(engine::Ref<engine::Component>(static_cast<engine::Component*>(copy)));
}

}  // namespace Talwick::TalwickUtils
