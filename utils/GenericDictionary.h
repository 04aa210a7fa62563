// A dictionary that also keeps its entries as an insertion-ordered list of pairs, which is what a
// saved asset stores. Loading rebuilds the map from that list and flags (keyCollision) a key that
// occurs twice or is empty: such a pair stays in the list but not in the map.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "utils/DictionaryKeys.h"
#include "utils/Exceptions.h"
#include "utils/OrderedHashMap.h"

namespace Talwick::TalwickUtils {

// Three members describe the same entries: dict_ answers lookups and enumeration, list_ is the
// stored form, and indexByKey_ gives the position in list_ of a key's pair. A change to one must
// be carried to the others, as Set, Add, Remove and Clear do. Loading instead derives the map and
// the index from the list.
template <class TKey, class TValue, class Hash = std::hash<TKey>, class Eq = std::equal_to<TKey>>
class GenericDictionary {
public:
    struct KeyValuePair {
        TKey Key{};
        TValue Value{};
        KeyValuePair() = default;
        KeyValuePair(TKey key, TValue value) : Key(std::move(key)), Value(std::move(value)) {}
    };

    bool IsReadOnly = false;

    // An absent key throws KeyNotFoundException and inserts nothing, unlike std::map; write
    // through Set.
    const TValue& operator[](const TKey& key) const { return dict_.at(key); }
    void Set(const TKey& key, TValue value) {
        // The map gets a copy, because the value itself is moved into the list below.
        dict_.set(key, value);
        if (auto it = indexByKey_.find(key); it != indexByKey_.end()) {
            list_[it->second] = KeyValuePair(key, std::move(value));
        } else {
            list_.emplace_back(key, std::move(value));
            indexByKey_[key] = list_.size() - 1;
        }
    }

    void Add(const TKey& key, TValue value) {
        // The map goes first: it throws on a key it already holds, before the list and the index
        // are touched.
        dict_.add(key, value);
        list_.emplace_back(key, std::move(value));
        indexByKey_[key] = list_.size() - 1;
    }
    void Add(const KeyValuePair& pair) { Add(pair.Key, pair.Value); }

    bool ContainsKey(const TKey& key) const { return dict_.contains(key); }
    bool TryGetValue(const TKey& key, TValue& value) const {
        if (const TValue* v = dict_.find(key)) {
            value = *v;
            return true;
        }
        // A miss overwrites the caller's variable too, so a fallback put there beforehand does not
        // survive.
        value = TValue{};
        return false;
    }
    bool Contains(const KeyValuePair& pair) const {
        const TValue* v = dict_.find(pair.Key);
        return v && *v == pair.Value;
    }

    bool Remove(const TKey& key) {
        if (!dict_.erase(key)) return false;
        auto it = indexByKey_.find(key);
        if (it != indexByKey_.end()) {
            const std::size_t p = it->second;
            list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(p));
            UpdateIndexes(p);
            indexByKey_.erase(key);
        }
        return true;
    }
    bool Remove(const KeyValuePair& pair) {
        if (!Contains(pair)) return false;
        return Remove(pair.Key);
    }

    int Count() const { return static_cast<int>(dict_.size()); }
    void Clear() {
        dict_.clear();
        list_.clear();
        indexByKey_.clear();
    }

    // Copies the pairs, in the map's order, to `array` from `arrayIndex`.
    void CopyTo(std::vector<KeyValuePair>* array, int arrayIndex) const {
        if (!array) throw ArgumentException("The array cannot be null.", "array");
        if (arrayIndex < 0) {
            throw ArgumentOutOfRangeException("The starting array index cannot be negative.");
        }
        // Checked before the first write, so a refused call leaves the array as it was. With 5
        // slots, index 3 and 3 entries, 5 - 3 = 2 is less than 3 and it throws.
        if (static_cast<int>(array->size()) - arrayIndex < Count()) {
            throw ArgumentException("The destination array has fewer elements than the collection.",
                                    "array");
        }
        std::size_t i = static_cast<std::size_t>(arrayIndex);
        for (const auto& [k, v] : dict_) (*array)[i++] = KeyValuePair(k, v);
    }

    std::vector<TKey> Keys() const {
        std::vector<TKey> out;
        for (const auto& e : dict_) out.push_back(e.first);
        return out;
    }
    std::vector<TValue> Values() const {
        std::vector<TValue> out;
        for (const auto& e : dict_) out.push_back(e.second);
        return out;
    }
    auto begin() const { return dict_.begin(); }
    auto end() const { return dict_.end(); }

    // Before the owner is stored: the list is always current.
    void OnBeforeSerialize() {}
    // After the owner was loaded with a new list.
    void OnAfterDeserialize() {
        dict_.clear();
        indexByKey_.clear();
        keyCollision_ = false;
        for (std::size_t i = 0; i < list_.size(); ++i) {
            const TKey& key = list_[i].Key;
            // The first pair with a key wins: the list (a,1), (b,2), (a,3) gives a=1 and b=2 at
            // positions 0 and 1, and the third pair sets the flag.
            if (IsEmptyKey(key) || dict_.contains(key)) {
                keyCollision_ = true;
                continue;
            }
            dict_.set(key, list_[i].Value);
            indexByKey_[key] = i;
        }
    }

    // The stored form, as the asset holds it.
    const std::vector<KeyValuePair>& List() const { return list_; }
    // Edits made here reach neither the map nor the index until OnAfterDeserialize runs.
    std::vector<KeyValuePair>& MutableList() { return list_; }
    bool KeyCollision() const { return keyCollision_; }
    // The position in List(), which can differ from the place in the map's enumeration when
    // loading skipped an earlier pair.
    std::optional<std::size_t> IndexOf(const TKey& key) const {
        auto it = indexByKey_.find(key);
        if (it == indexByKey_.end()) return std::nullopt;
        return it->second;
    }

private:
    // Call it after the pair is erased from the list: the next pair has then already moved into
    // removedIndex, so the loop starts there. Removing a from a, b, c lowers the entries of b and
    // c from 1 and 2 to 0 and 1.
    void UpdateIndexes(std::size_t removedIndex) {
        for (std::size_t i = removedIndex; i < list_.size(); ++i) {
            auto it = indexByKey_.find(list_[i].Key);
            if (it != indexByKey_.end()) it->second -= 1;
        }
    }

    std::vector<KeyValuePair> list_;
    std::unordered_map<TKey, std::size_t, Hash, Eq> indexByKey_;
    OrderedHashMap<TKey, TValue, Hash, Eq> dict_;
    bool keyCollision_ = false;
};

}  // namespace Talwick::TalwickUtils
