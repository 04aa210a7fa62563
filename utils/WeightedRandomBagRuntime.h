// A weighted bag filled by code. Its storage is rented from the shared array pool and given back
// by Dispose, so that frequent short-lived bags do not allocate.
#pragma once

#include <utility>
#include <vector>

#include "utils/TalArrayPool.h"
#include "utils/WeightedRandomBag.h"

namespace Talwick::TalwickUtils {

template <class T>
class WeightedRandomBagRuntime {
public:
    struct WeightedRandomEntry {
        T Entry{};
        float Weight = 0.0f;
        WeightedRandomEntry() = default;
        WeightedRandomEntry(T entry, float weight) : Entry(std::move(entry)), Weight(weight) {}
    };

    explicit WeightedRandomBagRuntime(int entryCount)
        : _entries(TalArrayPool<WeightedRandomEntry>::Rent(entryCount)) {}
    WeightedRandomBagRuntime(const WeightedRandomBagRuntime&) = delete;
    WeightedRandomBagRuntime& operator=(const WeightedRandomBagRuntime&) = delete;

    // At most the constructor's entryCount entries; nothing checks it.
    void AddEntryUnsafe(T entry, float weight) {
        ++_idx;
        _entries[static_cast<std::size_t>(_idx)] = WeightedRandomEntry(std::move(entry), weight);
    }

    const T& GetOne() const { return DrawWeighted<T>(_entries.data(), Count()); }
    void GetMany(int count, std::vector<T>& entries) const {
        for (int i = 0; i < count; ++i) entries[static_cast<std::size_t>(i)] = GetOne();
    }
    std::vector<T> GetAllEntries() const {
        std::vector<T> out;
        for (int i = 0; i < Count(); ++i)
            out.push_back(_entries[static_cast<std::size_t>(i)].Entry);
        return out;
    }
    // Gives the storage back to the pool; the bag must not be used afterwards.
    void Dispose() {
        TalArrayPool<WeightedRandomEntry>::Return(std::move(_entries));
        _entries = {};
        _idx = -1;
    }
    std::size_t StorageLength() const { return _entries.size(); }

private:
    int Count() const { return _idx + 1; }

    std::vector<WeightedRandomEntry> _entries;
    int _idx = -1;
};

}  // namespace Talwick::TalwickUtils
