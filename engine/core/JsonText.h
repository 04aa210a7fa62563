// Parsing of JSON text from files a person edits: a syntax error becomes one message with the
// file, line and column, as a text editor shows them.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

Result<nlohmann::json> ParseJsonText(const std::string& file, const std::string& text);
// Reads and parses a file; a missing or unreadable file is an error too.
Result<nlohmann::json> ReadJsonFile(const std::string& path);
// Line and column (1-based) of a byte offset.
std::pair<int, int> LineAndColumn(std::string_view text, std::size_t offset);

}  // namespace engine
