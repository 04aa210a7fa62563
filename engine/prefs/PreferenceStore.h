// The key/value preference store: 32-bit integers, 32-bit floats and strings by key, kept in
// <data folder>/prefs.json so that they survive a restart, also one that happens in the middle of
// a write. The file is one JSON object whose members are the keys, each holding {"int": n},
// {"float": x} or {"string": "s"}, and the store's own "SaveGeneration" (below).
//
// Writes are cheap: they change memory and mark the store dirty; all writes of one frame become
// one file write at the end of the frame, and the store is written once more when the runtime
// goes away (the game quits). A file write goes to a temporary file of this process in the same
// folder (prefs.json.<pid>.tmp), is flushed to disk, renamed over prefs.json, and the folder is
// flushed, so prefs.json always holds either the old or the new content.
//
// One writer: the store holds a lock on the data folder (prefs.lock) for as long as it uses the
// folder. A second game on the same folder waits for it, or plays on without saving and says so.
// Every file write counts up "SaveGeneration"; a store never writes over a file whose generation
// is newer than the one it read, so a save never replaces a newer one.
//
// prefs.json is read only when it is a regular file of at most kFileLimit bytes. A symbolic link
// is followed on purpose: saves go to the file it names, and the link stays. A prefs.json that
// cannot be read is moved aside as prefs.json.corrupt-<timestamp> and the store starts empty:
// nothing the player had is deleted. Until a folder is given the store lives in memory only
// (tests, or a run without a data folder).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/FileRead.h"
#include "engine/core/Runtime.h"

namespace engine {

class PreferenceStore final : public Service {
public:
    using Entry = std::variant<std::int32_t, float, std::string>;
    using Entries = std::map<std::string, Entry, std::less<>>;

    // The largest prefs.json read: a player record of ten thousand levels' worth of ropes is a
    // fraction of it.
    static constexpr std::size_t kFileLimit = 8 * kMiB;
    static constexpr const char* kGenerationKey = "SaveGeneration";
    // Seconds between tries of a write that failed (a full disk): often enough that progress
    // reaches the disk soon after room is made, rarely enough not to hammer it.
    static constexpr double kRetrySeconds = 1.0;

    explicit PreferenceStore(Runtime& runtime);
    ~PreferenceStore() override;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Loads <folder>/prefs.json (writing first whatever is pending for an earlier folder). The
    // folder is created when missing. When another game holds the folder's lock the store waits
    // up to `waitSeconds` of real time for it, then plays on without saving.
    void SetFolder(const std::filesystem::path& folder, double waitSeconds = 0.0);
    // The file read and written (the one a link named prefs.json points to); empty while the
    // store is memory-only.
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

    // Writes now if anything changed since the last write. True when the file is current (or
    // there is no file to keep current).
    bool Flush();
    bool Dirty() const { return dirty_; }
    // Completed file writes, for tests of the coalescing.
    std::size_t WriteCount() const { return writes_; }
    // The generation of the file as this store last read or wrote it.
    std::int32_t Generation() const { return generation_; }

    // Why changes do not reach the file, in the player's words ("Progress can't be saved: disk
    // full"); empty while saves work or the store is memory-only by choice. `SaveProblemDetail`
    // is the log's version, naming the path.
    const std::string& SaveProblem() const { return problem_; }
    const std::string& SaveProblemDetail() const { return problemDetail_; }
    // True while another game holds the data folder and this one plays without saving.
    bool ReadOnly() const { return readOnly_; }
    // From now on the store writes nothing (another game, a browser tab, holds the saves): the
    // game plays on in memory and SaveProblem says `playerText`; `detail` goes to the log.
    void PlayWithoutSaving(std::string playerText, std::string detail);

    // The file format, shared with the fuzz target. Parse never throws: entries it cannot read
    // are named in `badKeys`, keys written twice (the later one is kept) in `duplicateKeys`;
    // `error` is set when the text as a whole is not a store.
    struct Parsed {
        Entries entries;
        std::int32_t generation = 0;
        std::vector<std::string> badKeys;
        std::vector<std::string> duplicateKeys;
        std::string error;
    };
    static Parsed Parse(std::string_view text);
    static std::string Format(const Entries& entries, std::int32_t generation = 0);

private:
    void Load();
    bool TakeLock(double waitSeconds);
    void ReleaseLock();
    void RemoveStaleTemporaryFiles() const;
    void MoveAside(const char* why, std::string_view detail, bool keepOriginal);
    // Refuses the write (and says so) when the file on disk is newer than the one this store
    // read or last wrote.
    bool FileIsNewer();
    bool WriteFile(const std::string& text, std::string& error, int& code) const;
    // Why changes stay in memory: in the player's words, and the log's naming the path.
    struct Trouble {
        std::string player;
        std::string detail;
    };
    void Block(Trouble trouble);
    void MarkDirty() { dirty_ = true; }

    Runtime& runtime_;
    Runtime::HookId hook_ = 0;
    std::filesystem::path folder_;
    std::filesystem::path file_;
    Entries entries_;
    std::int32_t generation_ = 0;
    // What the file looked like after this store's last read or write, to tell a file some other
    // program wrote since without reading it back every time.
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        std::int64_t modifiedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::optional<Stamp> stamp_;
    bool dirty_ = false;
    // Set when prefs.json exists but could be neither read nor moved aside, when another game
    // holds the folder, or when the file on disk is newer: writing would destroy what the player
    // had, so the store keeps its changes in memory only.
    bool writeBlocked_ = false;
    bool readOnly_ = false;
    bool lastWriteFailed_ = false;
    double nextRetry_ = 0.0;
    int lockFd_ = -1;
    std::string problem_;
    std::string problemDetail_;
    std::size_t writes_ = 0;
};

}  // namespace engine
