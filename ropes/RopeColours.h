// The "Rope colours" setting: while it is on, each board rope is tinted a deep, unlit shade of
// the cable colour it will take in the picture, so that a player who wants it can tell the ropes
// of a tangle apart by hue and sees which cable each becomes. Off by default: the board's look
// is black ropes (or the board theme's rope colour). A setting of the player's, kept under a
// preference key of its own; read when a level's ropes are set up.
#pragma once

#include <glm/glm.hpp>

namespace Game::RopeSystem::Scripts {

struct RopeColours {
    static constexpr const char* kKey = "tw_rope_colors";
    // How much of the cable colour a board rope keeps: deep enough that the board still reads as
    // dark ropes on a light board and the lit picture still outshines it, enough for the hue.
    static constexpr float kBoardShade = 0.32f;

    static bool Enabled();
    static void SetEnabled(bool enabled);
    // The board rope's colour for a cable of `cable` colour: the same hue, deep, opaque.
    static glm::vec4 BoardShadeOf(const glm::vec4& cable);
};

}  // namespace Game::RopeSystem::Scripts
