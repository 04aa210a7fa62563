// The feedback switches as stored preferences: booleans kept as the integers 1 and 0, read with a
// default for a player who never flipped them.
#pragma once

#include <string_view>

#include "engine/core/Runtime.h"
#include "engine/prefs/PreferenceStore.h"

namespace TalwickFeedback {

inline bool ReadSwitch(std::string_view key, bool defaultValue) {
    auto& store = engine::Runtime::Current().GetService<engine::PreferenceStore>();
    return store.GetInt(key, defaultValue ? 1 : 0) != 0;
}

inline void WriteSwitch(std::string_view key, bool value) {
    engine::Runtime::Current().GetService<engine::PreferenceStore>().SetInt(key, value ? 1 : 0);
}

}  // namespace TalwickFeedback
