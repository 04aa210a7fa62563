/*
 * Moves the game between the main menu and the game scene by loading the new scene beside the old
 * one, making it active and then unloading the old one. BeginChange announces the change and shuts
 * the scene systems down; the load callback starts the unload, and the unload callback starts the
 * systems again and raises SceneChanged. The stored load operation doubles as the busy mark: it is
 * held until the unload has finished, and a further change is refused meanwhile. RestartScene
 * works apart from this, reloading the active scene without raising either event.
 */
#include "framework/CustomSceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/BootLinks.h"
#include "framework/GameSystemManager.h"

namespace Talwick {
namespace {
engine::SceneManager& Scenes() {
    return engine::Runtime::Current().Scenes();
}
}  // namespace

// The value itself carries nothing; initialising it registers Reset with the runtime.
const bool CustomSceneManager::kResetRegistered = [] {
    engine::Runtime::AddStaticReset(&CustomSceneManager::Reset);
    return true;
}();

// Also drops the subscribers of both events, so listeners have to subscribe again after a reset.
void CustomSceneManager::Reset() {
    _loadSceneOperation.reset();
    _unloadSceneOperation.reset();
    _loadToken = _unloadToken = 0;
    SceneChangeRequested.Clear();
    SceneChanged.Clear();
}

std::string CustomSceneManager::CurrentSceneName() {
    engine::Scene* active = Scenes().ActiveScene();
    return active ? active->Name() : std::string();
}

// Returns -1 when no change is under way, which callers must tell apart from real progress. During
// the unload it still reports the finished load.
float CustomSceneManager::SceneLoadProgress() {
    if (!_loadSceneOperation) {
        engine::Log::Error("There is no scene load operation..");
        return -1.0f;
    }
    return _loadSceneOperation->Progress();
}

void CustomSceneManager::BeginChange(const char* target, const char* refusal,
                                     void (*onLoaded)(engine::AsyncOperation&)) {
    if (_loadSceneOperation) {
        engine::Log::Error(refusal);
        return;
    }
    // Raised before the shutdown, so listeners can still reach the systems of the scene being
    // left.
    SceneChangeRequested.Raise();
    GameSystemManager::ShutdownCurrentSceneSystems();
    auto op = Scenes().LoadSceneAsync(target, engine::LoadSceneMode::Additive);
    if (!op) return;  // not registered: the engine has logged it
    op->allowSceneActivation = true;
    _loadSceneOperation = op;
    _loadToken = op->completed.Subscribe([onLoaded](engine::AsyncOperation& o) { onLoaded(o); });
}

void CustomSceneManager::LoadGameScene() {
    BeginChange(GameSceneName, "Already loading game scene...", &OnGameSceneLoadFinished);
}

void CustomSceneManager::LoadMainMenuScene() {
    BeginChange(MainMenuSceneName, "Already loading main menu scene...",
                &OnMainMenuSceneLoadFinished);
}

void CustomSceneManager::OnGameSceneLoadFinished(engine::AsyncOperation& op) {
    op.completed.Unsubscribe(_loadToken);
    // The new scene becomes active before the old one is unloaded, so the active scene is never
    // the one being removed.
    Scenes().SetActiveScene(Scenes().GetSceneByName(GameSceneName));
    _unloadSceneOperation = Scenes().UnloadSceneAsync(MainMenuSceneName);
    if (!_unloadSceneOperation) {
        // With no unload to wait for, the change is completed at once, passing the load operation
        // in place of the unload.
        OnUnloadMainMenuSceneCompleted(op);
        return;
    }
    _unloadToken = _unloadSceneOperation->completed.Subscribe(&OnUnloadMainMenuSceneCompleted);
}

void CustomSceneManager::OnUnloadMainMenuSceneCompleted(engine::AsyncOperation& op) {
    op.completed.Unsubscribe(_unloadToken);
    // Cleared before the systems start, so a game system may request the next scene change while
    // it comes up. After this the operation passed in must not be used, as these may have been its
    // last references.
    _loadSceneOperation.reset();
    _unloadSceneOperation.reset();
    GameSystemManager::StartCurrentSceneSystems();
    SceneChanged.Raise();
}

void CustomSceneManager::OnMainMenuSceneLoadFinished(engine::AsyncOperation& op) {
    op.completed.Unsubscribe(_loadToken);
    Scenes().SetActiveScene(Scenes().GetSceneByName(MainMenuSceneName));
    _unloadSceneOperation = Scenes().UnloadSceneAsync(GameSceneName);
    if (!_unloadSceneOperation) {
        OnUnloadGameSceneCompleted(op);
        return;
    }
    _unloadToken = _unloadSceneOperation->completed.Subscribe(&OnUnloadGameSceneCompleted);
}

void CustomSceneManager::OnUnloadGameSceneCompleted(engine::AsyncOperation& op) {
    op.completed.Unsubscribe(_unloadToken);
    // Here the systems start before the change is cleared: while the main menu's systems come
    // up, a new change request is still refused.
    GameSystemManager::StartCurrentSceneSystems();
    _loadSceneOperation.reset();
    _unloadSceneOperation.reset();
    // Raised last, when no operation is held, so a handler can begin another change.
    SceneChanged.Raise();
}

void CustomSceneManager::RestartScene() {
    engine::Scene* active = Scenes().ActiveScene();
    if (!active) return;
    // Copied before the reload, because a load in Single mode replaces the scene that owns the
    // name.
    const std::string name = active->Name();
    GameSystemManager::ShutdownCurrentSceneSystems();
    auto op = Scenes().LoadSceneAsync(name, engine::LoadSceneMode::Single);
    if (!op) return;
    op->completed.Subscribe([](engine::AsyncOperation&) {
        GameSystemManager::StartCurrentSceneSystems();
        // The panel is opened after the systems have started, and skipped if the link has not been
        // set.
        if (BootLinks::openPanel) BootLinks::openPanel("LevelPanel");
    });
}

}  // namespace Talwick
