// A hash map that enumerates its entries in the order their keys were first added (a removal
// closes the gap, the others keep their order). The currency container lists its types in that
// order, in memory and in the saved record, so the order must not depend on hashing.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "utils/Exceptions.h"

namespace Talwick::TalwickUtils {

template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class OrderedHashMap {
public:
    using value_type = std::pair<K, V>;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    bool contains(const K& key) const { return index_.contains(key); }
    const V* find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    V* find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    // The map's key-not-found error when absent.
    const V& at(const K& key) const {
        if (const V* v = find(key)) return *v;
        throw KeyNotFoundException("The given key was not present in the dictionary.");
    }
    V& at(const K& key) {
        if (V* v = find(key)) return *v;
        throw KeyNotFoundException("The given key was not present in the dictionary.");
    }
    // Inserts or replaces; a replaced entry keeps its place.
    void set(const K& key, V value) {
        if (V* v = find(key)) {
            *v = std::move(value);
            return;
        }
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
    }
    // The map's duplicate-key error when the key is there already; nothing changes then.
    void add(const K& key, V value) {
        if (contains(key)) {
            throw ArgumentException("An item with the same key has already been added.", "key");
        }
        set(key, std::move(value));
    }
    bool erase(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        const std::size_t at = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        for (std::size_t i = at; i < entries_.size(); ++i) index_[entries_[i].first] = i;
        return true;
    }
    void clear() {
        entries_.clear();
        index_.clear();
    }

private:
    std::vector<value_type> entries_;
    std::unordered_map<K, std::size_t, Hash, Eq> index_;
};

}  // namespace Talwick::TalwickUtils
