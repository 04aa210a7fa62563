// The key/value preference store: 32-bit integers, 32-bit floats and strings by key, kept in
// <data folder>/prefs.json so that they survive a restart, also one that happens in the middle of
// a write. The file is one JSON object whose members are the keys, each holding {"int": n},
// {"float": x} or {"string": "s"}.
//
// Writes are cheap: they change memory and mark the store dirty; all writes of one frame become
// one file write at the end of the frame, and the store is written once more when the runtime
// goes away (the game quits). A file write goes to a temporary file in the same folder, is flushed
// to disk, renamed over prefs.json, and the folder is flushed, so prefs.json always holds either
// the old or the new content.
//
// A prefs.json that cannot be read is moved aside as prefs.json.corrupt-<timestamp> and the store
// starts empty: nothing the player had is deleted. Until a folder is given the store lives in
// memory only (tests, or a run without a data folder).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

class PreferenceStore final : public Service {
public:
    using Entry = std::variant<std::int32_t, float, std::string>;
    using Entries = std::map<std::string, Entry, std::less<>>;

    explicit PreferenceStore(Runtime& runtime);
    ~PreferenceStore() override;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Loads <folder>/prefs.json (writing first whatever is pending for an earlier folder). The
    // folder is created when missing.
    void SetFolder(const std::filesystem::path& folder);
    // Empty while the store is memory-only.
    const std::filesystem::path& FilePath() const { return file_; }

    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string value);
    // A key that holds nothing, or a value of another kind, reads as the default.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    // Wipes every key (the debug option); written at the end of the frame like any change.
    void DeleteAll();
    const Entries& All() const { return entries_; }

    // Writes now if anything changed since the last write. True when the file is current.
    bool Flush();
    bool Dirty() const { return dirty_; }
    // Completed file writes, for tests of the coalescing.
    std::size_t WriteCount() const { return writes_; }

    // The file format, shared with the fuzz target. Parse never throws: entries it cannot read
    // are named in `badKeys`; `error` is set when the text as a whole is not a store.
    struct Parsed {
        Entries entries;
        std::vector<std::string> badKeys;
        std::string error;
    };
    static Parsed Parse(std::string_view text);
    static std::string Format(const Entries& entries);

private:
    void Load();
    void MoveAside(const char* why, std::string_view detail, bool keepOriginal);
    bool WriteFile(const std::string& text, std::string& error) const;
    void MarkDirty() { dirty_ = true; }

    Runtime& runtime_;
    Runtime::HookId hook_ = 0;
    std::filesystem::path folder_;
    std::filesystem::path file_;
    Entries entries_;
    bool dirty_ = false;
    // Set when prefs.json exists but could be neither read nor moved aside: writing would destroy
    // what the player had, so the store keeps its changes in memory only.
    bool writeBlocked_ = false;
    bool lastWriteFailed_ = false;
    std::size_t writes_ = 0;
};

}  // namespace engine
