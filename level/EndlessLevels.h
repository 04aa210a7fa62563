// Endless levels: once the campaign is done, the main menu offers levels without end, one per
// number, each made by the level generator from its number as the seed. The tangle grows with
// the number up to a cap; the generator proves each stage's par with the puzzle search, and the
// level keeps every rule of the level checker before it is offered.
#pragma once

#include <string>

#include "engine/core/Result.h"
#include "level/LevelGenerator.h"

namespace Game::Level {

// The preference key holding the number of the next endless level to play (from 1). It lives
// beside the player record, which keeps its exact form.
inline constexpr const char* kEndlessLevelKey = "EndlessLevel";
// From this number on, endless levels stop growing.
inline constexpr int kEndlessCap = 40;

LevelRecipe EndlessRecipe(int number);
// The level of `number` (1 or more), checked; always the same level for the same number.
engine::Result<LevelData> MakeEndlessLevel(int number);

// "Endless0007": the name an endless level goes by while it is played.
std::string EndlessName(int number);
// The number in such a name, or 0 when the name is not an endless level's.
int EndlessNumber(const std::string& name);

// The endless level being started or played, 0 when a campaign level is.
int CurrentEndlessNumber();
void SetCurrentEndlessNumber(int number);

}  // namespace Game::Level
