// The one gateway between the game and the preference store: bool, int, float and string values
// by key, each read with a default for keys never written, each access with two optional
// callbacks around it. Booleans are stored as the integers 1 and 0 and read back as "not 0".
// Structured data is stored as JSON text built by the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/prefs/PreferenceStore.h"
#include "framework/TalLogger.h"

namespace Talwick::TalwickData {

// Typed static wrappers feed two private templates, one for reading and one for writing, which
// pick the store call at compile time from the value type. Each access runs the optional first
// callback, fetches the store from the current runtime, reads or writes, then runs the optional
// second callback. The class keeps no state of its own, so values live only in the store. An
// exception from the first callback or the store skips the steps after it.
class TalPlayerDataManager {
public:
    using Callback = std::function<void()>;

    // Shares the store's integer values with the int accessors: a key set to 7 through
    // SetIntPlayerPref reads as true here.
    static bool GetBooleanPlayerPref(std::string_view key, bool defaultValue = false,
                                     const Callback& doBeforeGetting = {},
                                     const Callback& doAfterGetting = {}) {
        return GetPlayerPref<bool>(key, defaultValue, doBeforeGetting, doAfterGetting);
    }
    // The private setter takes the value before the key, the reverse of the public order.
    static void SetBooleanPlayerPref(std::string_view key, bool value,
                                     const Callback& doBeforeSetting = {},
                                     const Callback& doAfterSetting = {}) {
        SetPlayerPref<bool>(value, key, doBeforeSetting, doAfterSetting);
    }
    static std::int32_t GetIntPlayerPref(std::string_view key, std::int32_t defaultValue = 0,
                                         const Callback& doBeforeGetting = {},
                                         const Callback& doAfterGetting = {}) {
        return GetPlayerPref<std::int32_t>(key, defaultValue, doBeforeGetting, doAfterGetting);
    }
    static void SetIntPlayerPref(std::string_view key, std::int32_t value,
                                 const Callback& doBeforeSetting = {},
                                 const Callback& doAfterSetting = {}) {
        SetPlayerPref<std::int32_t>(value, key, doBeforeSetting, doAfterSetting);
    }
    static float GetFloatPlayerPref(std::string_view key, float defaultValue = 0.0f,
                                    const Callback& doBeforeGetting = {},
                                    const Callback& doAfterGetting = {}) {
        return GetPlayerPref<float>(key, defaultValue, doBeforeGetting, doAfterGetting);
    }
    static void SetFloatPlayerPref(std::string_view key, float value,
                                   const Callback& doBeforeSetting = {},
                                   const Callback& doAfterSetting = {}) {
        SetPlayerPref<float>(value, key, doBeforeSetting, doAfterSetting);
    }
    // A key never written, without a default, reads as "".
    static std::string GetStringPlayerPref(std::string_view key, std::string_view defaultValue = {},
                                           const Callback& doBeforeGetting = {},
                                           const Callback& doAfterGetting = {}) {
        // The view is copied into a string because the template takes its default as the value
        // type itself.
        return GetPlayerPref<std::string>(key, std::string(defaultValue), doBeforeGetting,
                                          doAfterGetting);
    }
    // Takes the text by value and moves it along, so a caller passing a temporary avoids a copy.
    static void SetStringPlayerPref(std::string_view key, std::string value,
                                    const Callback& doBeforeSetting = {},
                                    const Callback& doAfterSetting = {}) {
        SetPlayerPref<std::string>(std::move(value), key, doBeforeSetting, doAfterSetting);
    }

    // The store of the current runtime.
    static engine::PreferenceStore& Store() {
        // Looked up on each call rather than cached, so that a change of runtime also changes the
        // store in use.
        return engine::Runtime::Current().GetService<engine::PreferenceStore>();
    }

private:
    // Matches exact types only: double or a 64-bit integer is not converted but counts as
    // unsupported.
    template <class T>
    static constexpr bool kSupported = std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t> ||
                                       std::is_same_v<T, float> || std::is_same_v<T, std::string>;

    template <class T>
    static T GetPlayerPref(std::string_view key, T defaultValue, const Callback& doBeforeGetting,
                           const Callback& doAfterGetting) {
        // An unsupported type still compiles and fails when called. The public wrappers pass only
        // the four supported types.
        if constexpr (!kSupported<T>) {
            TalwickLogger::TalLogger::LogError("Unsupported type for player prefs detected!");
            throw std::out_of_range("Unsupported type for player prefs");
        } else {
            // Runs before the store is fetched, so what this callback writes to the key is already
            // seen by the read.
            if (doBeforeGetting) doBeforeGetting();
            engine::PreferenceStore& store = Store();
            T value{};
            if constexpr (std::is_same_v<T, bool>) {
                // The default goes through the same encoding as a stored value: true is passed as
                // 1 and comes back as "not 0".
                value = store.GetInt(key, defaultValue ? 1 : 0) != 0;
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                value = store.GetInt(key, defaultValue);
            } else if constexpr (std::is_same_v<T, float>) {
                value = store.GetFloat(key, defaultValue);
            } else {
                value = store.GetString(key, defaultValue);
            }
            // The value is already held locally, so a callback that rewrites the key does not
            // alter what this call returns.
            if (doAfterGetting) doAfterGetting();
            return value;
        }
    }

    // Mirrors GetPlayerPref, with the value in front of the key.
    template <class T>
    static void SetPlayerPref(T value, std::string_view key, const Callback& doBeforeSetting,
                              const Callback& doAfterSetting) {
        if constexpr (!kSupported<T>) {
            throw std::out_of_range("Unsupported type for player prefs");
        } else {
            // An empty std::function throws when called, so both callbacks are tested first; the
            // default argument {} is such an empty one.
            if (doBeforeSetting) doBeforeSetting();
            engine::PreferenceStore& store = Store();
            if constexpr (std::is_same_v<T, bool>) {
                store.SetInt(key, value ? 1 : 0);
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                store.SetInt(key, value);
            } else if constexpr (std::is_same_v<T, float>) {
                store.SetFloat(key, value);
            } else {
                // Moving is fine as the value is not used again; the second callback receives no
                // arguments.
                store.SetString(key, std::move(value));
            }
            // Runs after the store call has returned, so a callback that reads the key back does
            // so after the write.
            if (doAfterSetting) doAfterSetting();
        }
    }
};

}  // namespace Talwick::TalwickData
