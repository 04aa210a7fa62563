// A level played with the real ropes away from the game: its own runtime, the level built from its
// data, and the autoplayer's finger wired straight to the rope input (no menus, no UI). The level
// tool uses it to see that the physics follows the puzzle the checker proved, and the tests to
// play levels end to end.
#pragma once

#include "level/Autoplayer.h"
#include "level/LevelData.h"

namespace Game::Level {

// Plays until the victory request or `limitSeconds` of game time (a fixed frame of 1/60 s).
AutoplayResult PlayWithPhysics(const LevelData& level, double limitSeconds);

}  // namespace Game::Level
