// Where start-up and the scene flow reach the player record, the UI manager and the game
// controller. Those classes live in later layers of the game (data/, ui/, gamecycle/), which set
// these links when their systems come up; until a link is set, its step is skipped.
#pragma once

#include <functional>
#include <string>

namespace Talwick {

struct BootLinks {
    // The publisher services' set-up call.
    static inline std::function<void()> publisherSetUp;
    // PlayerDataController.Instance.TryGetProgressOfLevel(LevelId.Level000).
    static inline std::function<bool()> firstLevelCompleted;
    // TalUIManager.Instance.OpenPanelWithName / CloseCurrentPanel.
    static inline std::function<void(const std::string&)> openPanel;
    static inline std::function<void()> closeCurrentPanel;
    // TalGameController.Instance.InitializeAndStartLevel().
    static inline std::function<void()> initializeAndStartLevel;
};

}  // namespace Talwick
