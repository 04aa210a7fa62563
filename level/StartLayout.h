// Where a stage's ropes are laid before the first physics step. Every plug holds its rope's end at
// handle height and a taut rope lies straight between its plugs, so left to themselves all ropes
// of a stage lie at one height, and where two cross, which ends up on top is decided by the first
// contact. The level file says it: where two ropes cross, the higher layer lies on top, and the
// puzzle's rules (which rope may move) rest on that. So the ropes start bent as ropes pressed
// against each other at their crossings would be: at every crossing the upper rope a clear gap
// above the lower, also next to a plug, where the upper rope cannot rise and the lower one is
// pressed down towards the board; and a rope that passes right beside another rope's plug without
// crossing it starts pushed aside, so that it is caught neither under nor over the plug.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "level/LevelData.h"

namespace Game::Level {

struct StartLayoutRules {
    float handleHeight = 0.25f;   // plugs hold the rope ends this far above their sockets
    float crossingGap = 0.16f;    // centre lines at a crossing: two radii and some room
    float floorHeight = 0.07f;    // a pressed-down rope stays this far above the board
    float plugClearance = 0.15f;  // a rope passing a plug is pushed this far from it
};

// For each rope of the stage, one offset per particle from the straight line between its two
// handles (particle i at i / (particles - 1) along it); `particles[r]` is rope r's count.
std::vector<std::vector<glm::vec3>> StartOffsets(const StageData& stage,
                                                 const std::vector<int>& particles,
                                                 StartLayoutRules rules = {});

}  // namespace Game::Level
