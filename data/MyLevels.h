// My levels: the player's own levels (made in the editor, or opened from a share code and kept),
// in a file of their own, <data folder>/mylevels.json, never in the player record. Each level is
// kept as its share code, which is the level (versioned and checksummed), so the file holds
// nothing a code could not:
//
//     { "version": 1, "levels": [ { "code": "AQ..." }, ... ] }
//
// A level is kept only once it has passed the level checker (Keep runs it), so a malformed code,
// one of a newer game or an unsolvable level is never kept. Writes are atomic (FileWrite.h).
// Reading validates every entry: a file that cannot be read as a whole is moved aside
// (mylevels.json.corrupt-<time>) and My levels starts empty; entries that cannot be read are
// left out, and the file as it was is copied aside first, so that the next write never drops
// them for good; a file of a newer version is left as it is and nothing is written over it.
// Each of these gives one message naming the file, the place and what was expected.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "level/LevelData.h"

namespace Talwick::TalwickData {

struct MyLevel {
    std::string code;
    // Read from the code, for the list: the title (the figure's name when it has none), the
    // figure, stages and ropes.
    std::string title;
    std::string figure;
    int stages = 0;
    int ropes = 0;
};

class MyLevels {
public:
    static constexpr const char* kFileName = "mylevels.json";
    static constexpr int kFileVersion = 1;
    // A full list is a few tens of kilobytes; anything much larger is not a file this game
    // wrote.
    static constexpr std::size_t kFileLimit = 1024 * 1024;
    static constexpr std::size_t kMaxLevels = 200;

    // Kept in `folder` (created when missing); an empty folder keeps them in memory only.
    explicit MyLevels(std::filesystem::path folder);

    const std::vector<MyLevel>& Levels() const { return levels_; }
    bool Contains(std::string_view code) const;

    // Keeps the level a code stands for, after the checker (LevelCode's OpenLevelCode): its code
    // as this game writes it, or the one message why it is not kept. A level kept already is not
    // kept twice (its code is returned).
    engine::Result<std::string> KeepCode(std::string_view code);
    // The editor's Save: the level's share code, checked and kept the same way.
    engine::Result<std::string> Keep(const Game::Level::LevelData& level);
    // False when no kept level has that code.
    bool Delete(std::string_view code);

    // The last problem with the file, in one line for the page ("" when there is none), and
    // whether changes stop at memory (a newer file, a folder another game holds, a failed
    // write).
    const std::string& Problem() const { return problem_; }
    bool WritesBlocked() const { return blocked_; }
    const std::filesystem::path& FilePath() const { return file_; }

    // The file's text for `levels`, and the levels read from a file's text: the shared format
    // (tests and the fuzz target). `problems` gets one line per entry left out; `fatal` is set
    // when the text as a whole is not My levels (then `levels` is empty).
    static std::string Format(const std::vector<MyLevel>& levels);
    struct Parsed {
        std::vector<MyLevel> levels;
        std::vector<std::string> problems;
        std::string fatal;
        bool newer = false;  // of a version after kFileVersion
    };
    static Parsed Parse(std::string_view text);

    // The running game's, in the runtime's data folder (read on first use; a new runtime starts
    // again).
    static MyLevels& Get();

private:
    void Load();
    bool Write();
    void MoveAside(const std::string& why, bool keepOriginal);

    std::filesystem::path folder_;
    std::filesystem::path file_;
    std::vector<MyLevel> levels_;
    std::string problem_;
    bool blocked_ = false;
};

}  // namespace Talwick::TalwickData
