// Member names as the game's JSON texts spell them: a leading run of capitals is lowered, except
// that the last capital of the run stays upper when a lower-case letter follows it ("URLPath" ->
// "urlPath", "ID" -> "id", "LevelProgresses" -> "levelProgresses"); a name that starts with an
// underscore or a lower-case letter is left alone.
#pragma once

#include <string>
#include <string_view>

namespace engine::json {

std::string ToCamelCase(std::string_view name);

}  // namespace engine::json
