// The JSON tree the game writes and reads (members keep their order) and the error every JSON
// read reports: where in the text or the tree it went wrong and what was expected there.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace engine::json {

using Value = nlohmann::ordered_json;

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine::json
