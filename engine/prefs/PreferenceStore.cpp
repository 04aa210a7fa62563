// The durable preference store and its file.
#include "engine/prefs/PreferenceStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "engine/core/FileWrite.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "prefs.json";
constexpr const char* kLockName = "prefs.lock";

// The player's words for why a write failed.
std::string PlayerReason(int code) {
    switch (code) {
        case ENOSPC:
        case EDQUOT:
            return "disk full";
        case EACCES:
        case EPERM:
            return "no permission to write";
        case EROFS:
            return "the disk is read-only";
        case EIO:
            return "disk error";
        default:
            return "the file can't be written";
    }
}

std::int64_t ModifiedNs(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// UTC with one-second resolution and no separators that a file name could object to. The format
// yields 16 characters for a four-digit year, so the 32-byte buffer has room. Two calls within one
// second give the same text, which is why MoveAside adds a counter.
std::string Timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
    return buf;
}

// An entry must be an object with exactly one member, whose name gives the kind. An unknown kind,
// a value that does not fit it or a JsonError from the readers all end as nullopt, which Parse
// records as a bad key.
std::optional<PreferenceStore::Entry> ReadEntry(const json::Value& v) {
    if (!v.is_object() || v.size() != 1) return std::nullopt;
    // The iterator itself, not a proxy from items(): the proxy's key would outlive its temporary.
    const auto it = v.begin();
    const std::string& kind = it.key();
    const json::Value& value = it.value();
    try {
        if (kind == "int") {
            // The cast picks the variant alternative: the Entry must hold an int32_t or GetInt
            // would not find it.
            return static_cast<std::int32_t>(
                json::Serializer::ReadSigned(value, "", INT32_MIN, INT32_MAX));
        }
        if (kind == "float") return static_cast<float>(json::Serializer::ReadFloat(value, ""));
        if (kind == "string" && value.is_string()) return value.get<std::string>();
    } catch (const json::JsonError&) {
    }
    return std::nullopt;
}

// Hand-edited or foreign files may hold NaN, Infinity or a number beyond double range, which
// JSON has no value for, so the parse of the whole file fails at that token. Outside strings such
// tokens become null: the entry holding one is then unreadable like any other bad entry and the
// file's other entries are still loaded. Returns false when there was nothing to replace.
bool NullNonFiniteNumbers(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    bool replaced = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            // Strings are copied untouched, so a value such as "NaN" in quotes survives. An escape
            // is skipped as two characters, which keeps \" from ending the string. In text cut off
            // after a backslash this can step past the end, hence the clamp.
            const std::size_t start = i++;
            while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
            i = std::min(i + 1, text.size());
            out.append(text.substr(start, i - start));
            continue;
        }
        // The cast to unsigned char is needed because isalpha and isdigit are undefined for
        // negative values, which UTF-8 bytes can be where char is signed.
        const bool word = std::isalpha(static_cast<unsigned char>(c)) != 0;
        const bool number =
            c == '-' || c == '+' || std::isdigit(static_cast<unsigned char>(c)) != 0;
        if (!word && !number) {
            out.push_back(c);
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) != 0 ||
                                     text[end] == '.' || text[end] == '+' || text[end] == '-')) {
            ++end;
        }
        const std::string token(text.substr(i, end - i));
        // The sign is dropped only for the comparison. The replacement covers the whole token, so
        // -Infinity becomes null and not -null.
        const std::string bare = token[0] == '-' || token[0] == '+' ? token.substr(1) : token;
        bool nonFinite = bare == "NaN" || bare == "nan" || bare == "Infinity" || bare == "inf";
        // Only tokens made of number characters reach strtod, so other words pass through for the
        // parser to judge. For example 1e999 overflows to infinity and becomes null, while 1e-999
        // underflows to a finite value and is kept.
        if (!nonFinite && number &&
            bare.find_first_not_of("0123456789.eE+-") == std::string::npos) {
            nonFinite = !std::isfinite(std::strtod(token.c_str(), nullptr));
        }
        if (nonFinite) {
            out += "null";
            replaced = true;
        } else {
            out += token;
        }
        i = end;
    }
    return replaced;
}

}  // namespace

PreferenceStore::PreferenceStore(Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime_.AddHook(Phase::EndOfFrame, [this] {
        // A write that failed (a full disk) is tried again now and then, not every frame.
        if (dirty_ && (!lastWriteFailed_ || runtime_.time.unscaledTime >= nextRetry_)) Flush();
    });
}

PreferenceStore::~PreferenceStore() {
    try {
        Flush();
    } catch (const std::exception& e) {
        // Out of memory while formatting, at the very end: the last frame's changes are lost, and
        // the log says so rather than the game ending on an exception.
        Log::Error(std::string("Preferences: the last changes cannot be written: ") + e.what());
    }
    ReleaseLock();
    runtime_.RemoveHook(hook_);
}

PreferenceStore::Parsed PreferenceStore::Parse(std::string_view text) {
    Parsed out;
    json::Value root;
    try {
        root = json::Parse(text);
    } catch (const json::JsonError& e) {
        std::string lenient;
        bool read = false;
        if (NullNonFiniteNumbers(text, lenient)) {
            try {
                root = json::Parse(lenient);
                read = true;
            } catch (const json::JsonError&) {
            }
        }
        if (!read) {
            out.error = e.what();
            return out;
        }
    }
    if (!root.is_object()) {
        out.error = "expected one JSON object of keys, found " + std::string(root.type_name());
        return out;
    }
    bool generationSeen = false;
    for (const auto& [key, value] : root.items()) {
        const bool generation = key == kGenerationKey;
        // The tree keeps every occurrence of a key; the last one wins, as it always has, and the
        // caller keeps a copy of the file for the ones it drops.
        if (generation ? generationSeen : out.entries.contains(key)) {
            out.duplicateKeys.push_back(key);
        }
        auto entry = ReadEntry(value);
        if (generation) {
            generationSeen = true;
            const auto* n = entry ? std::get_if<std::int32_t>(&*entry) : nullptr;
            if (n && *n >= 0) {
                out.generation = *n;
            } else {
                out.badKeys.push_back(key);
            }
        } else if (entry) {
            out.entries.insert_or_assign(key, std::move(*entry));
        } else {
            out.badKeys.push_back(key);
        }
    }
    return out;
}

std::string PreferenceStore::Format(const Entries& entries, std::int32_t generation) {
    json::Value root = json::Value::object();
    if (generation > 0) root[kGenerationKey] = json::Value{{"int", generation}};
    for (const auto& [key, entry] : entries) {
        json::Value v = json::Value::object();
        if (auto* i = std::get_if<std::int32_t>(&entry)) {
            v["int"] = *i;
        } else if (auto* f = std::get_if<float>(&entry)) {
            v["float"] = json::Serializer::FloatValue(*f, true);
        } else {
            v["string"] = std::get<std::string>(entry);
        }
        root[key] = std::move(v);
    }
    // Text that is not UTF-8 cannot go into JSON as it is; its bad bytes become U+FFFD rather
    // than the whole store failing to save.
    return root.dump(1, '\t', false, json::Value::error_handler_t::replace) + "\n";
}

void PreferenceStore::SetFolder(const fs::path& folder, double waitSeconds) {
    Flush();
    ReleaseLock();
    folder_ = folder;
    file_ = folder / kFileName;
    entries_.clear();
    generation_ = 0;
    stamp_.reset();
    dirty_ = false;
    writeBlocked_ = false;
    readOnly_ = false;
    lastWriteFailed_ = false;
    problem_.clear();
    problemDetail_.clear();
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec)
        Log::Error("Preferences: cannot create the data folder " + folder_.string() + ": " +
                   ec.message());
    // A link named prefs.json is the player's way of keeping the file elsewhere: it is read and
    // written where it points, and the link itself is left alone.
    if (fs::is_symlink(file_, ec)) {
        const fs::path target = fs::weakly_canonical(file_, ec);
        if (!ec) {
            Log::Info("Preferences: " + file_.string() + " is a link; the preferences are read " +
                      "from and saved to " + target.string());
            file_ = target;
        }
    }
    if (!TakeLock(waitSeconds)) {
        readOnly_ = true;
        Block({"Playing in another window: progress here is not saved",
               "Preferences: another game is using the data folder " + folder_.string() + " (" +
                   (folder_ / kLockName).string() +
                   " is locked); this one plays on without saving"});
    } else {
        RemoveStaleTemporaryFiles();
    }
    Load();
}

bool PreferenceStore::TakeLock(double waitSeconds) {
    const fs::path lock = folder_ / kLockName;
    lockFd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (lockFd_ < 0) {
        // A folder the game cannot write to: the writes fail on their own, with their own message.
        Log::Warning("Preferences: cannot open the lock file " + lock.string() + ": " +
                     std::strerror(errno));
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration<double>(std::max(0.0, waitSeconds));
    bool said = false;
    for (;;) {
        if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        // A file system without locks (some network ones): play on as the only writer.
        if (errno != EWOULDBLOCK) return true;
        if (std::chrono::steady_clock::now() >= deadline) break;
        if (!said) {
            said = true;
            Log::Info("Preferences: another game is using " + folder_.string() +
                      "; waiting for it to end");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::close(lockFd_);
    lockFd_ = -1;
    return false;
}

void PreferenceStore::ReleaseLock() {
    if (lockFd_ < 0) return;
    ::close(lockFd_);  // closing the only descriptor releases the lock
    lockFd_ = -1;
}

void PreferenceStore::RemoveStaleTemporaryFiles() const {
    // Temporary files of writes that never finished (the game was killed); prefs.json itself is
    // whole. Only the lock's holder writes, so none of these belongs to a live writer. Only
    // regular files go: a folder of that name is not ours to remove.
    const std::string name = file_.filename().string();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(file_.parent_path(), ec)) {
        const std::string other = entry.path().filename().string();
        const bool temporary = other.size() >= name.size() + 4 && other.rfind(name + ".", 0) == 0 &&
                               other.compare(other.size() - 4, 4, ".tmp") == 0;
        std::error_code kind;
        if (temporary && entry.symlink_status(kind).type() == fs::file_type::regular) {
            fs::remove(entry.path(), kind);
        }
    }
}

void PreferenceStore::PlayWithoutSaving(std::string playerText, std::string detail) {
    readOnly_ = true;
    Block({std::move(playerText), std::move(detail)});
}

void PreferenceStore::Block(Trouble trouble) {
    writeBlocked_ = true;
    problem_ = std::move(trouble.player);
    problemDetail_ = std::move(trouble.detail);
    if (readOnly_) {
        Log::Warning(problemDetail_);
    } else {
        Log::Error(problemDetail_);
    }
}

void PreferenceStore::Load() {
    FileText read = ReadBoundedFile(file_, kFileLimit);
    if (read.problem == ReadProblem::Missing) return;
    if (read.problem == ReadProblem::NotRegular || read.problem == ReadProblem::Unreadable) {
        // Nothing to parse, and nothing that should be moved or written over.
        Block({std::string("Progress can't be saved: ") + kFileName + " can't be read",
               "Preferences: " + read.error + "; changes are kept in memory only"});
        return;
    }
    if (read.problem == ReadProblem::TooLarge) {
        MoveAside("cannot be read", read.reason, false);
        return;
    }
    Parsed parsed = Parse(read.text);
    if (!parsed.error.empty()) {
        MoveAside("is not readable", parsed.error, false);
        return;
    }
    entries_ = std::move(parsed.entries);
    generation_ = parsed.generation;
    struct stat st {};
    if (::stat(file_.c_str(), &st) == 0)
        stamp_ = Stamp{st.st_dev, st.st_ino, st.st_size, ModifiedNs(st)};
    auto quoted = [](const std::vector<std::string>& keys) {
        std::string out;
        for (const auto& k : keys) out += (out.empty() ? "\"" : ", \"") + k + "\"";
        return out;
    };
    // The next write drops what could not be read, and the earlier of two values under one key:
    // the whole file is kept as it was.
    if (!parsed.badKeys.empty()) {
        MoveAside("has entries that are not {\"int\"}, {\"float\"} or {\"string\"}",
                  quoted(parsed.badKeys), true);
    } else if (!parsed.duplicateKeys.empty()) {
        MoveAside("holds keys more than once (the last of each is used)",
                  quoted(parsed.duplicateKeys), true);
    }
}

void PreferenceStore::MoveAside(const char* why, std::string_view detail, bool keepOriginal) {
    if (readOnly_) {
        // The folder is another game's: its file is left as it is.
        Log::Error("Preferences: " + file_.string() + " " + why + " (" + std::string(detail) +
                   "); left as it is for the game that is using it");
        return;
    }
    fs::path aside;
    const std::string stem = file_.string() + ".corrupt-" + Timestamp();
    aside = stem;
    for (int n = 2; fs::exists(aside); ++n) aside = stem + "-" + std::to_string(n);
    std::error_code ec;
    if (keepOriginal) {
        fs::copy_file(file_, aside, ec);
    } else {
        fs::rename(file_, aside, ec);
    }
    if (ec) {
        Block({std::string("Progress can't be saved: ") + kFileName + " can't be read",
               "Preferences: " + file_.string() + " " + why + " (" + std::string(detail) +
                   ") and could not be moved aside (" + ec.message() +
                   "); changes are kept in memory only"});
        return;
    }
    Log::Error("Preferences: " + file_.string() + " " + why + " (" + std::string(detail) +
               "); it was kept as " + aside.string() +
               (keepOriginal ? " and the readable entries were loaded"
                             : " and the game goes on with empty preferences"));
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    // The new value replaces the old one whatever its kind. The store becomes dirty even when the
    // value is unchanged.
    entries_.insert_or_assign(std::string(key), value);
    MarkDirty();
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    entries_.insert_or_assign(std::string(key), value);
    MarkDirty();
}

void PreferenceStore::SetString(std::string_view key, std::string value) {
    entries_.insert_or_assign(std::string(key), std::move(value));
    MarkDirty();
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    // The map's transparent comparator lets a string_view be looked up without building a
    // std::string. Kinds are not converted: a key stored as float 3 reads here as the default.
    auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::string(defaultValue);
    auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return entries_.contains(key);
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = entries_.find(key);
    // A missing key changes nothing, so it must not cause a file write.
    if (it == entries_.end()) return;
    entries_.erase(it);
    MarkDirty();
}

void PreferenceStore::DeleteAll() {
    entries_.clear();
    MarkDirty();
}

bool PreferenceStore::FileIsNewer() {
    struct stat st {};
    if (::stat(file_.c_str(), &st) != 0) return false;  // gone: there is nothing newer to keep
    const Stamp now{st.st_dev, st.st_ino, st.st_size, ModifiedNs(st)};
    if (stamp_ && now == *stamp_) return false;  // as this store left it
    FileText read = ReadBoundedFile(file_, kFileLimit);
    if (!read) return false;
    const Parsed parsed = Parse(read.text);
    if (!parsed.error.empty() || parsed.generation <= generation_) return false;
    Block({"Progress can't be saved: another game saved since",
           "Preferences: " + file_.string() + " was saved by another game since this one read it " +
               "(generation " + std::to_string(parsed.generation) + ", this one's " +
               std::to_string(generation_) + "); this one no longer writes it, so that the " +
               "newer save is kept"});
    return true;
}

bool PreferenceStore::Flush() {
    if (!dirty_) return true;
    if (file_.empty() || writeBlocked_) return false;
    if (FileIsNewer()) return false;
    // At the top the counter stays: equal generations still never go backwards.
    const std::int32_t next = generation_ < INT32_MAX ? generation_ + 1 : generation_;
    std::string error;
    int code = 0;
    if (!WriteFile(Format(entries_, next), error, code)) {
        // Stay dirty: the end of a later frame tries again. One log line per run of failures.
        if (!lastWriteFailed_) Log::Error("Preferences: " + error);
        lastWriteFailed_ = true;
        nextRetry_ = runtime_.time.unscaledTime + kRetrySeconds;
        problem_ = "Progress can't be saved: " + PlayerReason(code);
        problemDetail_ = "Preferences: " + error;
        return false;
    }
    if (lastWriteFailed_) Log::Info("Preferences: saves reach " + file_.string() + " again");
    lastWriteFailed_ = false;
    problem_.clear();
    problemDetail_.clear();
    generation_ = next;
    struct stat st {};
    if (::stat(file_.c_str(), &st) == 0)
        stamp_ = Stamp{st.st_dev, st.st_ino, st.st_size, ModifiedNs(st)};
    dirty_ = false;
    ++writes_;
    return true;
}

bool PreferenceStore::WriteFile(const std::string& text, std::string& error, int& code) const {
    return WriteFileAtomically(file_, text, error, code);
}

}  // namespace engine
