// Where the UI reaches the player record, the level catalogue, the game controller, the level
// manager, sound, haptics and the main camera. The defaults go to those systems when they run and
// otherwise keep their state in memory, so that the screens and their tests also run on their
// own; a test or a system may replace any link.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/ui/Sprite.h"

namespace Game::Level {
struct LevelData;
}

namespace Talwick::TalwickUi {

struct UiLinks {
    // PlayerDataController: order of the furthest level the player may play, and the selection
    // (stores it and saves the player record).
    std::function<int()> maxReachedLevelId;
    std::function<void(const std::string&)> setSelectedLevelToPlay;
    // LevelConfiguration through GameConfiguration: the number of levels and the identifier of
    // a level order (throws the missing-data error when there is none).
    std::function<int()> levelCount;
    std::function<std::string(int)> levelIdFromOrder;
    // TalGameController.StartSelectedLevel and LevelManager.EndLevelWithSuccess.
    std::function<void()> startSelectedLevel;
    std::function<void()> endLevelWithSuccess;
    // Endless levels: open once the last level of the campaign is completed; the number of the
    // next one to play (its own preference key); starting it instead of the selected level.
    std::function<bool()> endlessUnlocked;
    std::function<int()> nextEndlessNumber;
    std::function<void()> startEndless;
    // The day's puzzle: always open; the streak of days won in a row as it stands today.
    std::function<void()> startDaily;
    std::function<int()> dailyStreak;
    // The play button: the selected campaign level, whatever made level was asked for before.
    std::function<void()> startCampaign;
    // Plays a level that is not one of the game's files (a share code's, My levels', the
    // editor's; it must have passed the level checker) in the game scene with the whole level
    // bar, then opens `returnPanel` when it is left or won (Game::Level::OwnLevelPlay.h). No
    // progress, star or coin is recorded for it. Asked for while a scene change is running, it
    // starts once that change is done, so no caller needs to wait for one.
    std::function<void(const Game::Level::LevelData& level, const std::string& returnPanel)>
        playOwnLevel;
    // TalSoundManager and HapticController.
    std::function<bool()> soundEffectsEnabled;
    std::function<void(bool)> toggleSoundEffects;
    std::function<bool()> hapticEnabled;
    std::function<void(bool)> toggleHaptic;
    std::function<void(const std::string& clip, bool useRandomizedPitchValue)> playSoundEffect;
    // The player's coins (Backpack.Currencies[Coin]) and the currencies' Updated event.
    std::function<int()> coinAmount;
    std::function<engine::Event<>*()> currenciesUpdated;
    // TalCameraManager.MainCamera: world point to screen point (pixels, z = depth).
    std::function<glm::vec3(glm::vec3)> worldToScreenPoint;

    // The four level-map sprites named by the level configuration.
    enum class MapSprite { ButtonReached, ButtonLocked, RouteCompleted, RouteOpen };
    std::function<engine::ui::SpriteRef(MapSprite)> levelMapSprite;

    // What the links keep while their systems are not running, alive while any link is.
    std::shared_ptr<void> fallbackState;

    // The links of the running game; a new Runtime starts from ToGameSystems() again.
    static UiLinks& Get();
    // The links the game runs with: each goes to its system when that system runs, and otherwise
    // to state of its own (26 levels "Level000".."Level025", nothing reached, both switches on).
    static UiLinks ToGameSystems();
};

}  // namespace Talwick::TalwickUi
