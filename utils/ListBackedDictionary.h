// A hash map that copies itself into two parallel lists (keys, values) before its owner is stored
// and rebuilds itself from them after loading. Entries enumerate in the order their keys were
// first added. Declare a concrete subclass for each use (the currency map is one).
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "utils/OrderedHashMap.h"

namespace Talwick::TalwickUtils {

template <class TKey, class TValue, class Hash = std::hash<TKey>, class Eq = std::equal_to<TKey>>
class ListBackedDictionary : public OrderedHashMap<TKey, TValue, Hash, Eq> {
public:
    void OnBeforeSerialize() {
        keyData.clear();
        valueData.clear();
        for (const auto& [k, v] : *this) {
            keyData.push_back(k);
            valueData.push_back(v);
        }
    }
    // A key that occurs twice keeps the later value; entries of the longer list beyond the
    // shorter one are ignored.
    void OnAfterDeserialize() {
        this->clear();
        for (std::size_t i = 0; i < keyData.size() && i < valueData.size(); ++i) {
            this->set(keyData[i], valueData[i]);
        }
    }

    std::vector<TKey> keyData;
    std::vector<TValue> valueData;

protected:
    ListBackedDictionary() = default;
};

}  // namespace Talwick::TalwickUtils
