// The game's entry into the engine: the hooks that run before the first scene loads (layer masks,
// JSON defaults), the two scenes, and start-up right after "MainMenuScene" has loaded.
#pragma once

#include <functional>

namespace engine {
class Runtime;
}

namespace Talwick {

class GameBoot {
public:
    // Runs before the first scene loads, in the order added.
    static bool AddBeforeFirstSceneHook(std::function<void()> hook);

    // Registers "MainMenuScene" and "GameScene" (each built from the template "Scenes/" + name
    // when the assets hold one), runs the hooks, loads the first scene, then runs start-up.
    // Throws StartupError when start-up cannot go on.
    static void Boot(engine::Runtime& runtime);
    static void RegisterScenes(engine::Runtime& runtime);
};

}  // namespace Talwick
