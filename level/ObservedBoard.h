// The live stage as the planners see it: for each rope, whether the game is collecting it and
// which socket each handle rests on. The autoplayer and the hint read the board alike, so a
// handle counts as on a socket by one measure for both.
#pragma once

#include <vector>

#include "level/LearntPuzzle.h"
#include "level/LevelData.h"

namespace Game::RopeSystem::Scripts {
class RopeController;
}

namespace Game::Level {

// A handle this close to a socket (across the board, world units) rests on it.
inline constexpr float kOnSocket = 0.3f;

// The ropes in the stage's order, each handle on the nearest socket within kOnSocket.
std::vector<ObservedRope> ObserveRopes(
    const StageData& stage, const std::vector<RopeSystem::Scripts::RopeController*>& ropes);

}  // namespace Game::Level
