// Reading a level file (assets/Levels/LevelNNN.json, format in docs/levels.md). A malformed file
// gives one message naming the file, the field (as a JSON pointer) and what was expected; the
// loader never throws. Content rules that need the puzzle model (reach, solvability, node
// colours) are the level checker's.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"
#include "level/LevelData.h"

namespace Game::Level {

// What one level may hold. A file beyond them is refused by name: the shipped levels use a
// fraction of each, and a level past them would take seconds a frame and hundreds of megabytes.
inline constexpr std::size_t kMaxLevelFileBytes = 1 << 20;
inline constexpr std::size_t kMaxStages = 16;
inline constexpr std::size_t kMaxRopesPerStage = 10;  // the rope ids Rope01 ... Rope10
inline constexpr std::size_t kMaxSocketsPerStage = 64;
inline constexpr std::size_t kMaxPostsPerStage = 16;
// Each lock and its key rope share a colour of their own (ropes/Padlock.h has four).
inline constexpr std::size_t kMaxLocksPerStage = 4;
// Particles per rope are bounded by the rope settings (4 to 200).

engine::Result<LevelData> ParseLevel(const nlohmann::json& json, const std::string& file);
// Parses the text of a file (syntax errors with line and column).
engine::Result<LevelData> ParseLevelText(const std::string& text, const std::string& file);
engine::Result<LevelData> ReadLevelFile(const std::string& path);

// The file form of a level, members in reading order; ParseLevel of it gives the level back
// (numbers rounded to a thousandth).
nlohmann::ordered_json WriteLevel(const LevelData& level);
// Text as the level files are written: two-space indent, short arrays of numbers on one line.
std::string FormatLevelText(const nlohmann::ordered_json& json);

}  // namespace Game::Level
