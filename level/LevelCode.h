// A level's share code: the puzzle of a level (its stages' sockets and ropes) and the figure of
// its picture in at most 200 characters of A-Z a-z 0-9 - _, so that it fits a link
// (`#level=CODE`) and a paste field. Everything else a level file holds (boards, cameras, the
// picture's nodes, light, sky) is laid out from those as the generator lays out its levels.
// The layout is in docs/levels.md ("Share codes"); a code is versioned, so that codes of levels
// with mechanics added later carry a higher version, and checksummed, so that a mistyped
// character is reported rather than played as another level.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "level/LevelChecker.h"
#include "level/LevelData.h"

namespace Game::Level {

// Version 2 carries pinned rope ends, version 3 posts and ropes of their own lengths; a code of a
// level without them keeps the version it had before.
inline constexpr int kLevelCodeVersion = 3;
inline constexpr std::size_t kMaxLevelCodeLength = 200;

// The code of a level, or why the level has none: a rope setting the code does not carry, a
// figure outside the library, sockets off the board's reach of the code, or more than 200
// characters.
engine::Result<std::string> EncodeLevelCode(const LevelData& level);

// The level a code stands for, read as its file would be (so every rule of the file format
// holds). Accepts a whole link: whatever precedes "#level=" and surrounding blanks are dropped.
// Malformed, cut short, damaged (checksum) or newer codes give one message each.
engine::Result<LevelData> DecodeLevelCode(std::string_view code);

// DecodeLevelCode and the level checker: a level that cannot be played (unsolvable, a rope that
// starts free, a figure without a stroke per rope, ...) is refused with the checker's first
// problem. This is what a player's code goes through before it is played or kept.
engine::Result<LevelData> OpenLevelCode(std::string_view code, const CheckOptions& options = {});

// The bytes of a code before its checksum, and a code made of such bytes: for tools and tests
// that make codes this game would not write (another version, a record unknown to it).
engine::Result<std::vector<std::uint8_t>> LevelCodeBytes(std::string_view code);
std::string SealLevelCode(std::vector<std::uint8_t> bytes);

}  // namespace Game::Level
