/*
 * Takes the engine from no scene to running systems. Both scenes share one builder, which
 * instantiates the template named after the scene. The menu scene is loaded before
 * GameSystemManager starts, because that start-up reads the current scene's name to choose its
 * systems.
 */
#include "framework/GameBoot.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "framework/CustomSceneManager.h"
#include "framework/GameSystemManager.h"

namespace Talwick {
namespace {
// A function-local static is built on first use, so hooks can be added from other files' static
// initialisers, whatever order those run in.
std::vector<std::function<void()>>& Hooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

void BuildScene(engine::Scene& scene) {
    const std::string path = "Scenes/" + scene.Name();
    auto templ = engine::Resources::Get().TryLoad<engine::ObjectTemplate>(path);
    if (!templ) {
        engine::Log::Error(templ.error());
        return;
    }
    // A successful load can still hold null, and the scene then stays empty without an error.
    if (templ.value()) templ.value()->Instantiate();
}
}  // namespace

bool GameBoot::AddBeforeFirstSceneHook(std::function<void()> hook) {
    Hooks().push_back(std::move(hook));
    return true;
}

void GameBoot::RegisterScenes(engine::Runtime& runtime) {
    runtime.Scenes().Register(CustomSceneManager::MainMenuSceneName, &BuildScene);
    runtime.Scenes().Register(CustomSceneManager::GameSceneName, &BuildScene);
}

void GameBoot::Boot(engine::Runtime& runtime) {
    RegisterScenes(runtime);
    for (auto& hook : Hooks()) hook();
    runtime.Scenes().LoadScene(CustomSceneManager::MainMenuSceneName);
    GameSystemManager::OnInitialize();
}

}  // namespace Talwick
