// What counts as an "empty" key for the stored dictionaries: an empty string, a null pointer, an
// identifier without a value. Other keys are never empty.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

namespace Talwick::TalwickUtils {

template <class K>
bool IsEmptyKey(const K& key) {
    if constexpr (std::is_same_v<K, std::string>) {
        return key.empty();
    } else if constexpr (std::is_pointer_v<K>) {
        return key == nullptr;
    } else if constexpr (requires { key.HasValue(); }) {
        return !key.HasValue();
    } else {
        return false;
    }
}

}  // namespace Talwick::TalwickUtils
