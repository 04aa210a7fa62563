/*
 * Does the pool work that does not depend on the pooled type: filling a new pool, copying its
 * template, destroying a system's waiting copies and counting. CreatePool fills through MakeCopy,
 * which TakeFromPool also uses once its queue yields no live copy. Removal and counting find a
 * system's pools in _mainPool by the system's address.
 */
#include "utils/Pool.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "framework/TalLogger.h"

namespace Talwick::TalwickUtils {

TW_REGISTER_COMPONENT(Pool)

void Pool::LogError(const std::string& message) {
    TalwickLogger::TalLogger::LogError(message);
}

std::string Pool::Describe(const AnyGameSystem& gameSystem) {
    return gameSystem.Owner().Name() + " (" + gameSystem.QualifiedClassName() + ")";
}

Pool::PoolableContainer Pool::CreatePool(std::shared_ptr<const engine::ObjectTemplate> templ,
                                         int size, engine::SceneObject* overrideParent) {
    PoolableContainer pool;
    pool.Template = std::move(templ);
    pool.Parent = overrideParent;
    for (int i = 0; i < size; ++i) {
        engine::Component* copy = MakeCopy(pool);
        // Stopping at the first failure means a template without a poolable component logs one
        // error, not one per copy.
        if (!copy) break;
        // Copies made ahead are not told OnReturningToPool; the first call they get from the pool
        // is OnLeavingPool.
        copy->Owner().SetActive(false);
        pool.Pool.emplace_back(copy);
    }
    return pool;
}

engine::Component* Pool::MakeCopy(const PoolableContainer& pool) {
    if (!pool.Template) return nullptr;
    engine::SceneObject* parent = pool.OverrideParent() ? pool.Parent.Get() : &Owner();
    engine::SceneObject* object = pool.Template->Instantiate(parent);
    if (!object) return nullptr;
    // The first poolable component found stands for the whole object in the queue.
    for (const auto& c : object->Components()) {
        if (AsPoolable(c.get())) return c.get();
    }
    LogError("The pooled template " + pool.Template->Name() + " has no poolable component");
    return nullptr;
}

void Pool::RemovePoolsOfSystem(const AnyGameSystem& gameSystem) {
    auto owner = _mainPool.find(&gameSystem);
    if (owner == _mainPool.end()) return;
    engine::Runtime& rt = Owner().GetRuntime();
    for (auto& [name, pool] : owner->second) {
        for (const auto& copy : pool.Pool) {
            // A copy already destroyed while waiting gives null here and is skipped.
            if (engine::Component* c = copy.Get()) rt.Destroy(&c->Owner());
        }
    }
    _mainPool.erase(owner);
}

std::size_t Pool::PoolCount(const AnyGameSystem& gameSystem) const {
    auto owner = _mainPool.find(&gameSystem);
    return owner == _mainPool.end() ? 0 : owner->second.size();
}

std::size_t Pool::QueuedCount(const AnyGameSystem& gameSystem, const std::string& id) const {
    auto owner = _mainPool.find(&gameSystem);
    if (owner == _mainPool.end()) return 0;
    auto pool = owner->second.find(id);
    return pool == owner->second.end() ? 0 : pool->second.Pool.size();
}

}  // namespace Talwick::TalwickUtils
