// A bag of entries with designer-set weights: GetOne draws an entry with a chance proportional to
// its weight, through the engine's seeded random source, so a seeded run draws the same entries.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"
#include "utils/Exceptions.h"

namespace Talwick::TalwickUtils {

// Shared by both bags: walk the entries subtracting weights from a draw in [0, total].
template <class T, class Entry>
const T& DrawWeighted(const Entry* entries, int count) {
    float total = 0.0f;
    for (int i = 0; i < count; ++i) total += entries[i].Weight;
    float r = engine::Runtime::Current().random.Range(0.0f, total);
    for (int i = 0; i < count; ++i) {
        r -= entries[i].Weight;
        if (r <= 0.0f) return entries[i].Entry;
    }
    throw InvalidOperationException("Weighted random bag has no entry.");
}

template <class T>
class WeightedRandomBag {
public:
    struct WeightedRandomEntry {
        T Entry{};
        float Weight = 0.0f;  // the designer's input is 0 to 100
        std::string Chance;   // share of the total weight, as shown by the editing tool
        WeightedRandomEntry() = default;
        WeightedRandomEntry(T entry, float weight) : Entry(std::move(entry)), Weight(weight) {}
    };

    WeightedRandomBag() = default;
    explicit WeightedRandomBag(std::vector<WeightedRandomEntry> entries)
        : _entries(std::move(entries)) {}

    bool HasEntry() const { return !_entries.empty(); }
    const T& GetOne() const {
        return DrawWeighted<T>(_entries.data(), static_cast<int>(_entries.size()));
    }
    // `count` independent draws into entries[0 .. count-1]; the caller sizes the array.
    void GetMany(int count, std::vector<T>& entries) const {
        for (int i = 0; i < count; ++i) entries[static_cast<std::size_t>(i)] = GetOne();
    }
    std::vector<T> GetAllEntries() const {
        std::vector<T> out;
        for (const auto& e : _entries) out.push_back(e.Entry);
        return out;
    }
    // The entries belong to the bag's owner: nothing to give back.
    void Dispose() {}

    // For the editing tool: each entry's Chance as "{0}%".
    void RefreshChances() {
        const float total = GetTotalWeight();
        for (auto& e : _entries) {
            e.Chance = FormatPercent(total > 0.0f ? e.Weight / total * 100.0f : 0.0f);
        }
    }
    const std::vector<WeightedRandomEntry>& Entries() const { return _entries; }

private:
    static std::string FormatPercent(float value) {
        std::string s = std::to_string(value);
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s + "%";
    }
    float GetTotalWeight() const {
        float total = 0.0f;
        for (const auto& e : _entries) total += e.Weight;
        return total;
    }

    std::vector<WeightedRandomEntry> _entries;
};

}  // namespace Talwick::TalwickUtils
