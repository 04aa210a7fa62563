// Driver scripts: one command a line, '#' starts a comment (outside double quotes). A script is
// read whole before the first frame runs, so a malformed line stops the run before anything
// happens ("FILE:LINE: message", exit status 2).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace tanglewire::driver {

struct ScriptLine {
    int number = 0;
    std::string command;
    std::vector<std::string> args;  // words after the command, quotes removed
    std::string text;               // the line as written, for messages
};

struct Script {
    std::string file;
    std::vector<ScriptLine> lines;
};

// Splits a line into words; a word in double quotes may hold spaces and \" or \\ escapes.
engine::Result<std::vector<std::string>> SplitWords(const std::string& line);

// Reads and checks a script: every command and condition must be known and well formed.
engine::Result<Script> ReadScript(const std::string& path);
engine::Result<Script> ParseScript(const std::string& file, const std::string& text);

// Checks the words of a condition ("scene == GameScene"); "" when they fit.
std::string CheckCondition(const std::vector<std::string>& words);

}  // namespace tanglewire::driver
