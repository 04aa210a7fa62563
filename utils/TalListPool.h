// A pool of reusable lists per element type: Get hands out the spare list released longest ago
// (or a new one), Release empties a list and keeps it, with its grown capacity, for the next user.
// Emptied when a new engine runtime starts.
#pragma once

#include <deque>
#include <vector>

#include "engine/core/Runtime.h"

namespace Talwick::TalwickUtils {

template <class T>
class TalListPool {
public:
    // `capacity` is ignored: a spare list keeps whatever capacity it grew to.
    static std::vector<T> Get(int capacity) {
        (void)capacity;
        return GetNextList();
    }
    // A null list is ignored. The list must not be released twice or used after release.
    static void Release(std::vector<T>* list) {
        if (!list) return;
        list->clear();
        AddListToPool(std::move(*list));
    }
    static void Release(std::vector<T>&& list) { Release(&list); }
    static std::size_t SpareCount() { return Pool().size(); }

private:
    static std::vector<T> GetNextList() {
        auto& pool = Pool();
        if (pool.empty()) return {};
        std::vector<T> out = std::move(pool.front());
        pool.pop_front();
        return out;
    }
    static void AddListToPool(std::vector<T>&& list) { Pool().push_back(std::move(list)); }
    static std::deque<std::vector<T>>& Pool() {
        return engine::ResettableStatic<std::deque<std::vector<T>>, TalListPool>();
    }
};

}  // namespace Talwick::TalwickUtils
