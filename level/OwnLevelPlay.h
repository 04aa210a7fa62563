// Playing a level that is not one of the game's files: a level opened from a share code, kept
// in My levels, or being made in the editor. The game scene loads it as it loads an endless
// level (built from its data, not from "Levels/<name>"), with the real ropes and the whole level
// bar; leaving it (the bar's back button or the victory card's) returns to the panel the request
// named, not to the level map.
//
// An own level is the player's, not the campaign's: winning it records no progress, no star, no
// collected rope and pays no coins (the player record is left exactly as it was), so that a
// level made to be easy never buys anything.
#pragma once

#include <memory>
#include <string>

#include "level/LevelData.h"

namespace Game::Level {

// The name an own level without one goes by while it is played.
inline constexpr const char* kOwnLevelDefaultName = "OwnLevel";
// The title shown on the level bar when the level has none.
inline constexpr const char* kOwnLevelDefaultTitle = "My level";

struct OwnLevelRequest {
    std::shared_ptr<const LevelData> level;
    // The panel opened when the level is left: "MyLevelsPanel", the editor's panel, ...
    std::string returnPanel;
    // Set when the picture lit up: the level was won in this play.
    bool won = false;
};

// Asks the game scene to play `level` next (a level that passed the level checker: it is built
// as it is) and to return to `returnPanel` afterwards. Replaces any earlier own request; the
// caller then starts the game scene (UiLinks::playOwnLevel does both).
void RequestOwnLevel(LevelData level, std::string returnPanel);
// The request being played, or none. Kept across restarts of the level.
const OwnLevelRequest* CurrentOwnRequest();
std::shared_ptr<const LevelData> CurrentOwnLevel();
// The level was won (called once its picture lights up).
void MarkOwnLevelWon();
// Whether the last own level played was won; stays readable after the request is cleared, so
// the panel returned to can tell.
bool LastOwnLevelWon();
void ClearOwnLevelRequest();

}  // namespace Game::Level
