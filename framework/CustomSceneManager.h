// The one place that changes between "MainMenuScene" and "GameScene". A change shuts down the
// systems of the scene being left, loads the other scene next to it, makes it active, unloads the
// old scene, and only then starts the new scene's systems; a change cannot begin while another is
// under way.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace Talwick {

class CustomSceneManager {
public:
    static constexpr const char* MainMenuSceneName = "MainMenuScene";
    static constexpr const char* GameSceneName = "GameScene";

    static inline engine::Event<> SceneChangeRequested;
    static inline engine::Event<> SceneChanged;

    static std::string CurrentSceneName();
    // The pending load's progress (0..1); -1 with an error line when nothing is loading.
    static float SceneLoadProgress();
    static bool IsChangingScene() { return _loadSceneOperation != nullptr; }

    static void LoadGameScene();
    static void LoadMainMenuScene();
    static void RestartScene();

private:
    static void BeginChange(const char* target, const char* refusal,
                            void (*onLoaded)(engine::AsyncOperation&));
    static void OnGameSceneLoadFinished(engine::AsyncOperation& op);
    static void OnUnloadMainMenuSceneCompleted(engine::AsyncOperation& op);
    static void OnMainMenuSceneLoadFinished(engine::AsyncOperation& op);
    static void OnUnloadGameSceneCompleted(engine::AsyncOperation& op);
    static void Reset();

    static inline std::shared_ptr<engine::AsyncOperation> _loadSceneOperation;
    static inline std::shared_ptr<engine::AsyncOperation> _unloadSceneOperation;
    static inline engine::EventToken _loadToken = 0;
    static inline engine::EventToken _unloadToken = 0;
    static const bool kResetRegistered;
};

}  // namespace Talwick
