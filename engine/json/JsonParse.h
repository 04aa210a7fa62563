// Parsing of JSON text into a tree that keeps members in their written order and keeps every
// occurrence of a repeated member name (a reader that adds amounts, like the currency container's,
// must see both). Nesting deeper than kMaxDepth is refused, so hostile text cannot exhaust the
// stack of the readers that walk the tree.
#pragma once

#include <string_view>

#include "engine/json/JsonValue.h"

namespace engine::json {

inline constexpr int kMaxDepth = 256;

// Throws JsonError naming the line, the column and what was expected.
Value Parse(std::string_view text);

// True for text that holds nothing but white space: it reads as "no value".
bool IsBlank(std::string_view text);

}  // namespace engine::json
