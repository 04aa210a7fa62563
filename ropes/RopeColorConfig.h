// The sixteen rope colours: eight colours, each under two names (the plain name and the name with
// a "2") so that a picture can hold two nodes of one colour that a designer tells apart by key.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include <glm/glm.hpp>

namespace Game::RopeSystem::Scripts {

enum class RopeColors : int {
    Purple = 0,
    Purple2 = 1,
    Pink = 2,
    Pink2 = 3,
    Cyan = 4,
    Cyan2 = 5,
    Blue = 6,
    Blue2 = 7,
    Green = 8,
    Green2 = 9,
    Yellow = 10,
    Yellow2 = 11,
    Orange = 12,
    Orange2 = 13,
    Red = 14,
    Red2 = 15,
};

class RopeColorConfig {
public:
    static constexpr int kCount = 16;

    // Throws std::out_of_range naming the parameter "ropeColor" and the value for a value outside
    // 0..15.
    static glm::vec4 GetColorOf(RopeColors ropeColor);

    static std::string_view NameOf(RopeColors ropeColor);
    static std::optional<RopeColors> FromName(std::string_view name);
    static const std::array<std::string_view, kCount>& Names();

    // Colours compare as RGBA vectors: equal when the squared distance is below 1e-10, so the two
    // names of a pair are the same colour.
    static bool SameColor(const glm::vec4& a, const glm::vec4& b);

    // The plugging rule: a cable plugs into a node of its colour, whichever name of the pair each
    // has (Purple and Purple2 are one colour). The game's drop, the hint and the autoplayer all
    // ask this one function, so what the player may do and what the aids suggest cannot drift.
    static constexpr bool PlugsInto(RopeColors cable, RopeColors node) {
        return static_cast<int>(cable) / 2 == static_cast<int>(node) / 2;
    }
};

}  // namespace Game::RopeSystem::Scripts
