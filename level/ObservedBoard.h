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

// The puzzle's pick-up rule on the board as it stands: the ropes that cross `rope` and lie above
// it (a higher layer), each rope a straight line between its handles where they are now. A rope
// held down by none may be carried; collected and hanging ropes hold nothing down.
std::vector<RopeSystem::Scripts::RopeController*> RopesHoldingDown(
    const std::vector<RopeSystem::Scripts::RopeController*>& ropes,
    const RopeSystem::Scripts::RopeController& rope);

}  // namespace Game::Level
