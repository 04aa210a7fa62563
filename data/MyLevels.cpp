// My levels and their file; see MyLevels.h.
#include "data/MyLevels.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <system_error>
#include <utility>

#include "engine/core/FileRead.h"
#include "engine/core/FileWrite.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/json/JsonParse.h"
#include "engine/prefs/PreferenceStore.h"
#include "level/LevelCode.h"

namespace Talwick::TalwickData {
namespace {

namespace fs = std::filesystem;

// UTC in the form of eight date digits, a dash and six time digits: 15 characters that sort by
// time and suit a file name.
std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
}

// What the list shows of a level, read from its code; false when the code is not one.
bool Describe(std::string_view code, MyLevel& out, std::string& error) {
    auto level = Game::Level::DecodeLevelCode(code);
    if (!level.ok()) {
        error = level.error();
        return false;
    }
    out.code = std::string(code);
    // A level without a title is listed under the name of its figure.
    out.title = level.value().title.empty() ? level.value().picture.figure : level.value().title;
    out.figure = level.value().picture.figure;
    out.stages = static_cast<int>(level.value().stages.size());
    out.ropes = level.value().RopeCount();
    return true;
}

// Another game holds the data folder: what it keeps there is not this one's to write.
bool FolderHeldElsewhere() {
    // Without a running game there is no preference store to ask, so the folder counts as free.
    // Otherwise the store being read-only is taken as the sign that another game holds it.
    if (!engine::Runtime::HasCurrent()) return false;
    return engine::Runtime::Current().GetService<engine::PreferenceStore>().ReadOnly();
}

}  // namespace

// An empty folder leaves file_ empty, which Load and Write both take to mean a list kept in memory
// only.
MyLevels::MyLevels(fs::path folder) : folder_(std::move(folder)) {
    if (!folder_.empty()) file_ = folder_ / kFileName;
    Load();
}

// Only the code of each level is stored. Title, figure, stages and ropes are worked out from it
// again by Describe on reading, so they can't disagree with the level.
std::string MyLevels::Format(const std::vector<MyLevel>& levels) {
    engine::json::Value root = engine::json::Value::object();
    root["version"] = kFileVersion;
    root["levels"] = engine::json::Value::array();
    for (const MyLevel& level : levels) root["levels"].push_back({{"code", level.code}});
    return root.dump(2) + "\n";
}

// Sorts trouble into two grades. A fault in the outer structure sets fatal and yields no levels; a
// bad entry only adds a line to problems, and the entries after it are still read. Load treats the
// two differently.
MyLevels::Parsed MyLevels::Parse(std::string_view text) {
    Parsed out;
    engine::json::Value root;
    try {
        root = engine::json::Parse(text);
    } catch (const engine::json::JsonError& e) {
        out.fatal = e.what();
        return out;
    }
    if (!root.is_object()) {
        out.fatal = "expected an object with \"version\" and \"levels\"";
        return out;
    }
    const auto version = root.find("version");
    // The checks run left to right, so the number is read only once it is known to be there and
    // whole. A version of 0 or the text "1" is refused.
    if (version == root.end() || !version->is_number_integer() || version->get<long long>() < 1) {
        out.fatal = "/version: expected a whole number from 1";
        return out;
    }
    if (version->get<long long>() > kFileVersion) {
        // Flagged apart from other fatal errors so that Load leaves the file in place instead of
        // moving it aside: it is intact, just not readable here.
        out.newer = true;
        out.fatal = "/version: it is " + std::to_string(version->get<long long>()) +
                    ", made by a newer game; this one reads version " +
                    std::to_string(kFileVersion);
        return out;
    }
    const auto levels = root.find("levels");
    if (levels == root.end() || !levels->is_array()) {
        out.fatal = "/levels: expected a list of levels";
        return out;
    }
    for (std::size_t i = 0; i < levels->size(); ++i) {
        const auto& entry = (*levels)[i];
        const std::string place = "/levels/" + std::to_string(i);
        // An entry that is not an object gets end() as a placeholder; the next condition tests
        // is_object first, so the placeholder is not dereferenced.
        const auto code = entry.is_object() ? entry.find("code") : entry.end();
        if (!entry.is_object() || code == entry.end() || !code->is_string()) {
            out.problems.push_back(place + ": expected an object with a \"code\" string");
            continue;
        }
        MyLevel level;
        std::string error;
        if (!Describe(code->get<std::string>(), level, error)) {
            out.problems.push_back(place + "/code: " + error);
            continue;
        }
        const bool twice = std::any_of(out.levels.begin(), out.levels.end(),
                                       [&](const MyLevel& l) { return l.code == level.code; });
        // Repeats and entries beyond kMaxLevels are dropped without a line in problems, so they
        // alone don't make Load put a copy aside.
        if (!twice && out.levels.size() < kMaxLevels) out.levels.push_back(std::move(level));
    }
    return out;
}

void MyLevels::Load() {
    levels_.clear();
    if (file_.empty()) return;
    const engine::FileText read = engine::ReadBoundedFile(file_, kFileLimit);
    // Has to precede the general failure test: no file yet is the ordinary first start, with an
    // empty list that may be written, not a blocked one.
    if (read.problem == engine::ReadProblem::Missing) return;
    if (!read) {
        // Not a file to move (a FIFO, a folder) or too large to be ours: left where it is, and
        // nothing is written over it.
        blocked_ = true;
        problem_ = "My levels: " + read.error + "; levels kept now stay until the game closes";
        engine::Log::Error(problem_);
        return;
    }
    Parsed parsed = Parse(read.text);
    // Parse sets fatal for a newer file too, so this test must come first; the other way round,
    // the newer game's file would be renamed away.
    if (parsed.newer) {
        blocked_ = true;
        problem_ = "My levels: " + file_.string() + ": " + parsed.fatal +
                   "; it is left as it is and levels kept now stay until the game closes";
        engine::Log::Error(problem_);
        return;
    }
    if (!parsed.fatal.empty()) {
        // Nothing in the file could be used, so it is renamed, which frees the name for the next
        // Write.
        MoveAside(parsed.fatal, false);
        return;
    }
    // The readable levels are taken over while the file is only copied. The copy preserves the bad
    // entries, which the next Write, knowing just levels_, would drop from the original.
    levels_ = std::move(parsed.levels);
    if (!parsed.problems.empty()) {
        std::string why = parsed.problems.front();
        // Three problems read as the first one followed by "(and 2 more)".
        if (parsed.problems.size() > 1)
            why += " (and " + std::to_string(parsed.problems.size() - 1) + " more)";
        MoveAside(why, true);
    }
}

void MyLevels::MoveAside(const std::string& why, bool keepOriginal) {
    const std::string stem = file_.string() + ".corrupt-" + Timestamp();
    fs::path aside = stem;
    // A second file put aside within the same second gets "-2", the next "-3", so an earlier one
    // is not overwritten.
    for (int n = 2; fs::exists(aside); ++n) aside = stem + "-" + std::to_string(n);
    std::error_code ec;
    if (FolderHeldElsewhere()) {
        // A folder held by another game is treated like a failed copy, so both end in the same
        // blocked state below.
        ec = std::make_error_code(std::errc::device_or_resource_busy);
    } else if (keepOriginal) {
        fs::copy_file(file_, aside, ec);
    } else {
        fs::rename(file_, aside, ec);
    }
    if (ec) {
        // The original is now the sole copy of its content, so Write is barred for the life of
        // this object.
        blocked_ = true;
        problem_ = "My levels: " + file_.string() + ": " + why + "; it could not be kept aside (" +
                   ec.message() + "), so it is left as it is and nothing is written over it";
    } else {
        problem_ =
            "My levels: " + file_.string() + ": " + why + "; it was kept as " + aside.string() +
            (keepOriginal ? " and the readable levels were loaded" : " and My levels starts empty");
    }
    engine::Log::Error(problem_);
}

// Writes the whole list anew after each change. With no file there is nothing to do, which counts
// as success; when blocked, problem_ keeps the reason that loading gave. A false result leaves
// levels_ as it is in memory.
bool MyLevels::Write() {
    if (file_.empty()) return true;
    if (blocked_) return false;
    if (FolderHeldElsewhere()) {
        problem_ = "My levels: another game is using " + folder_.string() +
                   "; levels kept here stay until the game closes";
        return false;
    }
    std::error_code ec;
    // The error is not examined: if the folder could not be made, the write below fails and
    // reports it.
    fs::create_directories(folder_, ec);
    std::string error;
    int code = 0;
    if (!engine::WriteFileAtomically(file_, Format(levels_), error, code)) {
        problem_ = "My levels could not be saved: " + error;
        engine::Log::Error(problem_);
        return false;
    }
    // A successful save also clears the message left by loading, such as the one naming the file
    // put aside.
    problem_.clear();
    return true;
}

// Compares the exact text, so a code still wrapped in a link or blanks is not found; KeepCode asks
// with the re-encoded form.
bool MyLevels::Contains(std::string_view code) const {
    return std::any_of(levels_.begin(), levels_.end(),
                       [&](const MyLevel& l) { return l.code == code; });
}

engine::Result<std::string> MyLevels::KeepCode(std::string_view code) {
    using R = engine::Result<std::string>;
    auto level = Game::Level::OpenLevelCode(code);
    if (!level.ok()) return R::Fail(level.error());
    // The code as this game writes it: a pasted link or blanks round it are not kept.
    auto clean = Game::Level::EncodeLevelCode(level.value());
    if (!clean.ok()) return R::Fail("level code: " + clean.error());
    // Comes before the limit test, so keeping a level already in a full list still succeeds and
    // returns its code.
    if (Contains(clean.value())) return clean;
    if (levels_.size() >= kMaxLevels) {
        return R::Fail("My levels is full (" + std::to_string(kMaxLevels) +
                       " levels): delete one first");
    }
    MyLevel kept;
    std::string error;
    // The entry is built from the encoded text, just as Parse builds it from the file, so the list
    // looks the same after a restart.
    if (!Describe(clean.value(), kept, error)) return R::Fail(error);
    levels_.push_back(std::move(kept));
    Write();  // a failed write keeps the level for this visit; Problem() says so
    return clean;
}

// Going through KeepCode gives a level from the game the same duplicate, limit and saving rules as
// a pasted code.
engine::Result<std::string> MyLevels::Keep(const Game::Level::LevelData& level) {
    auto code = Game::Level::EncodeLevelCode(level);
    if (!code.ok()) return engine::Result<std::string>::Fail("level code: " + code.error());
    return KeepCode(code.value());
}

// The result tells whether the level was in the list, not whether the file was updated: after a
// failed write it is still true, and the level returns on the next start.
bool MyLevels::Delete(std::string_view code) {
    const auto it = std::find_if(levels_.begin(), levels_.end(),
                                 [&](const MyLevel& l) { return l.code == code; });
    if (it == levels_.end()) return false;
    levels_.erase(it);
    Write();
    return true;
}

// Created on the first call, which also loads the file. The data folder is read at that moment;
// with no runtime yet, the list works in memory and is not saved.
MyLevels& MyLevels::Get() {
    auto& current = engine::ResettableStatic<std::shared_ptr<MyLevels>, struct MyLevelsOwner>();
    if (!current) {
        current = std::make_shared<MyLevels>(engine::Runtime::HasCurrent()
                                                 ? fs::path(engine::Runtime::Current().dataFolder)
                                                 : fs::path());
    }
    return *current;
}

}  // namespace Talwick::TalwickData
