// The durable preference store and its file.
#include "engine/prefs/PreferenceStore.h"

#include <fcntl.h>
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
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/json/Json.h"

namespace engine {
namespace {

constexpr const char* kFileName = "prefs.json";
// The temporary file sits in the same folder as the real one because rename cannot replace a file
// across file systems.
constexpr const char* kTempName = "prefs.json.tmp";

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

// write may accept only part of the buffer, so the loop advances by what was taken until nothing
// is left. EINTR means that no byte was taken, and the same range is tried again. On any other
// error errno is left as it was for WriteFile to report.
bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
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
    // The hook captures this, so the destructor has to remove it. A failed Flush leaves dirty_
    // set, and the hook then tries again at the end of the next frame.
    hook_ = runtime_.AddHook(Phase::EndOfFrame, [this] {
        if (dirty_) Flush();
    });
}

PreferenceStore::~PreferenceStore() {
    Flush();
    runtime_.RemoveHook(hook_);
}

// The text is parsed strictly first; only if that fails is it parsed again with non-finite numbers
// replaced. Bad entries do not stop the loop, so one text can yield both entries and badKeys, but
// a set error always comes with no entries.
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
            // The message comes from the first, strict parse, so it refers to the text as it
            // stands in the file.
            out.error = e.what();
            return out;
        }
    }
    if (!root.is_object()) {
        out.error = "expected one JSON object of keys, found " + std::string(root.type_name());
        return out;
    }
    for (const auto& [key, value] : root.items()) {
        if (auto entry = ReadEntry(value)) {
            out.entries.insert_or_assign(key, std::move(*entry));
        } else {
            out.badKeys.push_back(key);
        }
    }
    return out;
}

// Writes the form that ReadEntry accepts, so a float 0.5 under the key volume becomes {"volume":
// {"float": 0.5}}. A new kind must be added in both places.
std::string PreferenceStore::Format(const Entries& entries) {
    json::Value root = json::Value::object();
    for (const auto& [key, entry] : entries) {
        json::Value v = json::Value::object();
        if (auto* i = std::get_if<std::int32_t>(&entry)) {
            v["int"] = *i;
        } else if (auto* f = std::get_if<float>(&entry)) {
            v["float"] = json::Serializer::FloatValue(*f, true);
        } else {
            // This branch takes whatever is neither int nor float; with a fourth alternative in
            // Entry, std::get would throw here.
            v["string"] = std::get<std::string>(entry);
        }
        root[key] = std::move(v);
    }
    // Text that is not UTF-8 cannot go into JSON as it is; its bad bytes become U+FFFD rather
    // than the whole store failing to save.
    return root.dump(1, '\t', false, json::Value::error_handler_t::replace) + "\n";
}

void PreferenceStore::SetFolder(const std::filesystem::path& folder) {
    // This must come before file_ changes, so that pending values go to the earlier folder. Values
    // set while there was no folder have no file to go to and are dropped by the clear below.
    Flush();
    folder_ = folder;
    file_ = folder / kFileName;
    entries_.clear();
    dirty_ = false;
    // A block or a failure belongs to the previous file and must not carry over; Load sets the
    // block again if the new file calls for it.
    writeBlocked_ = false;
    lastWriteFailed_ = false;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec)
        Log::Error("Preferences: cannot create the data folder " + folder_.string() + ": " +
                   ec.message());
    Load();
}

void PreferenceStore::Load() {
    std::error_code ec;
    // A temporary file left by a write that never finished; prefs.json itself is whole.
    std::filesystem::remove(folder_ / kTempName, ec);
    // With no file yet the store stays empty and clean, so prefs.json first appears after a
    // change.
    if (!std::filesystem::exists(file_, ec)) return;
    if (std::filesystem::is_directory(file_, ec)) {
        // Nothing to parse and nothing to move aside; writing would fail on every flush.
        Log::Error("Preferences: " + file_.string() +
                   " is a folder, not a file; changes are kept in memory only");
        writeBlocked_ = true;
        return;
    }

    std::ifstream in(file_, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    if (!in.good() && !in.eof()) {
        Log::Error("Preferences: cannot read " + file_.string() +
                   "; changes are kept in memory only");
        writeBlocked_ = true;
        return;
    }
    Parsed parsed = Parse(buf.str());
    if (!parsed.error.empty()) {
        MoveAside("is not readable", parsed.error, false);
        return;
    }
    // The readable entries are taken over before the file is set aside, so they are available even
    // if the copy fails.
    entries_ = std::move(parsed.entries);
    if (!parsed.badKeys.empty()) {
        std::string keys;
        for (const auto& k : parsed.badKeys) keys += (keys.empty() ? "\"" : ", \"") + k + "\"";
        // The next write would drop the unreadable entries; keep the whole file as it was.
        MoveAside("has entries that are not {\"int\"}, {\"float\"} or {\"string\"}", keys, true);
    }
}

// With keepOriginal the file is copied and prefs.json stays in place until the next change
// rewrites it; otherwise it is renamed away and the next write creates a new one.
void PreferenceStore::MoveAside(const char* why, std::string_view detail, bool keepOriginal) {
    std::filesystem::path aside;
    const std::string stem = file_.string() + ".corrupt-" + Timestamp();
    aside = stem;
    // rename would replace an existing target, so a free name is looked for first: the plain stem,
    // then the stem with -2, -3 and so on.
    for (int n = 2; std::filesystem::exists(aside); ++n) aside = stem + "-" + std::to_string(n);
    std::error_code ec;
    if (keepOriginal) {
        std::filesystem::copy_file(file_, aside, ec);
    } else {
        std::filesystem::rename(file_, aside, ec);
    }
    if (ec) {
        // Without a kept copy, the next Flush would overwrite the only one, so writing stays off
        // until SetFolder is called again.
        writeBlocked_ = true;
        Log::Error("Preferences: " + file_.string() + " " + why + " (" + std::string(detail) +
                   ") and could not be moved aside (" + ec.message() +
                   "); changes are kept in memory only");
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

bool PreferenceStore::Flush() {
    if (!dirty_) return true;
    // dirty_ stays set here, so the changes still count as pending while they live in memory only.
    if (file_.empty() || writeBlocked_) return false;
    std::string error;
    if (!WriteFile(Format(entries_), error)) {
        // Stay dirty: the next frame tries again. One log line per run of failures.
        if (!lastWriteFailed_)
            Log::Error("Preferences: cannot write " + file_.string() + ": " + error);
        lastWriteFailed_ = true;
        return false;
    }
    lastWriteFailed_ = false;
    dirty_ = false;
    ++writes_;
    return true;
}

bool PreferenceStore::WriteFile(const std::string& text, std::string& error) const {
    const std::filesystem::path temp = folder_ / kTempName;
    auto fail = [&](const char* step) {
        // errno is read here, so nothing that may change it can run between the failing call and
        // fail; the close calls below save and restore it for this reason.
        error = std::string(step) + ": " + std::strerror(errno);
        return false;
    };
    // O_TRUNC clears what an earlier failed attempt left in the temporary file.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("open");
    if (!WriteAll(fd, text)) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return fail("write");
    }
    // The content must be on disk before the rename, or a power cut could leave the new name
    // pointing at incomplete data.
    if (::fsync(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return fail("fsync");
    }
    // close can still report a delayed write error, so it is checked while the old file is in
    // place.
    if (::close(fd) != 0) return fail("close");
    if (::rename(temp.c_str(), file_.c_str()) != 0) return fail("rename");
    // The rename itself must reach the disk, or a power cut could bring the old name back.
    const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure from here on is not reported, since prefs.json already has the new content.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace engine
