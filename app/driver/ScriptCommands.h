// The driver's built-in script commands and their checks.
//   frames N                     advance N frames
//   seconds S                    advance S seconds of game time
//   until CONDITION [within S]   advance frame by frame until it holds (default within 60 s)
//   press X Y | move X Y | release   the finger, viewport 0..1 with the origin bottom left
//   expect CONDITION             fail unless it holds now
//   dump FILE                    write the state dump now
//   quit                         end the run (successfully)
// Subsystems add commands and conditions through DriverExtensions.h.
#pragma once

#include <string>
#include <vector>

namespace tanglewire::driver {

std::string CheckCommand(const std::string& command, const std::vector<std::string>& args);

// Parses a number word; false when it is not one (nan and inf are not numbers here).
bool ParseNumber(const std::string& word, double& out);

// Bounds of the numbers a script may give, so that every one converts to the integer types the
// runner counts in: about nineteen days of frames at 60 fps, and four months of game time.
inline constexpr double kMaxScriptFrames = 1e8;
inline constexpr double kMaxScriptSeconds = 1e7;
inline constexpr double kMaxScriptCount = 1e9;
// A number within [low, high]; `whole` asks for an integer.
bool ParseNumberIn(const std::string& word, double low, double high, bool whole, double& out);

}  // namespace tanglewire::driver
