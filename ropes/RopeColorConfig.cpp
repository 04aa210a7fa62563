// The colour table of the ropes and picture nodes.
#include "ropes/RopeColorConfig.h"

#include <stdexcept>
#include <string>

namespace Game::RopeSystem::Scripts {
namespace {

// Turns a rope colour into its RGBA value or its name, and a name back into the colour. The enum's
// number is the key to both tables: half of it picks the entry here and the whole of it picks the
// name, so both must stay in enum order. A number outside the range throws when the colour is
// asked for, but gives "?" when the name is.
constexpr std::array<glm::vec3, 8> kPairs = {
    glm::vec3(0.56f, 0.0f, 1.0f),  // Purple
    glm::vec3(1.0f, 0.0f, 0.96f),  // Pink
    glm::vec3(0.0f, 1.0f, 1.0f),   // Cyan
    glm::vec3(0.0f, 0.04f, 1.0f),  // Blue
    glm::vec3(0.08f, 1.0f, 0.0f),  // Green
    glm::vec3(1.0f, 0.96f, 0.0f),  // Yellow
    glm::vec3(1.0f, 0.48f, 0.0f),  // Orange
    glm::vec3(1.0f, 0.0f, 0.0f),   // Red
};

constexpr std::array<std::string_view, RopeColorConfig::kCount> kNames = {
    "Purple", "Purple2", "Pink",   "Pink2",   "Cyan",   "Cyan2",   "Blue", "Blue2",
    "Green",  "Green2",  "Yellow", "Yellow2", "Orange", "Orange2", "Red",  "Red2"};

}  // namespace

glm::vec4 RopeColorConfig::GetColorOf(RopeColors ropeColor) {
    const int v = static_cast<int>(ropeColor);
    if (v < 0 || v >= kCount) {
        throw std::out_of_range(
            "Specified argument was out of the range of valid values. (Parameter "
            "'ropeColor')\nActual value was " +
            std::to_string(v) + ".");
    }
    // Integer division brings both names of a colour to one entry: Cyan is 4 and Cyan2 is 5, and
    // both give 2.
    return glm::vec4(kPairs[static_cast<std::size_t>(v / 2)], 1.0f);
}

std::string_view RopeColorConfig::NameOf(RopeColors ropeColor) {
    const int v = static_cast<int>(ropeColor);
    if (v < 0 || v >= kCount) return "?";
    return kNames[static_cast<std::size_t>(v)];
}

// The match is exact, including case; "?" from NameOf is no colour's name and gives nullopt.
std::optional<RopeColors> RopeColorConfig::FromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<RopeColors>(i);
    }
    return std::nullopt;
}

const std::array<std::string_view, RopeColorConfig::kCount>& RopeColorConfig::Names() {
    return kNames;
}

// Alpha counts as well. A difference of 0.001 in one channel squares to 1e-6 and is already
// another colour.
bool RopeColorConfig::SameColor(const glm::vec4& a, const glm::vec4& b) {
    const glm::vec4 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

}  // namespace Game::RopeSystem::Scripts
