// Starts the game: creates the game systems from "GameSystemsConfig" in their configured order,
// initialises each with its failure isolated and logged, registers every system in the three
// loops of the dispatcher, and starts and shuts down the systems that belong to one scene.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/GameSystemBase.h"
#include "framework/GameSystemConfiguration.h"

namespace engine {
class SceneObject;
}

namespace Talwick {

class GameSystemManager {
public:
    using Systems = std::vector<engine::Ref<AnyGameSystem>>;
    using Templates = GameSystemConfiguration::Templates;

    // The start-up sequence; the boot calls it once, right after the first scene has loaded.
    // Throws StartupError when "GameSystemsConfig" is missing or malformed.
    static void OnInitialize();

    static void StartCurrentSceneSystems();
    static void ShutdownCurrentSceneSystems() { ShutdownSystems(_sceneSystems); }

    static void StartSystems(const Templates& systems, Systems& referenceHolder);
    static void InitializeSystems(const Templates& systems, Systems& referenceHolder);
    static void RegisterSystemLoops(const Systems& systems);
    static void UnRegisterSystemLoops(const Systems& systems);
    static void ShutdownSystems(Systems& systems);
    // Development check: systems must use the framework hooks, not the engine's own callbacks.
    static void VerifyEngineEventLoopsDoesNotExist(const Systems& systems);
    static bool TryGetMethod(AnyGameSystem* objectToCheck, std::string_view methodName,
                             std::function<void()>& method);

    static const Systems& AlwaysOnSystems() { return _alwaysOnSystems; }
    static const Systems& SceneSystems() { return _sceneSystems; }
    static bool Initialized() { return _initialized; }
    static engine::SceneObject* Holder() { return _selfObject.Get(); }

private:
    static void Reset();

    static inline std::shared_ptr<const GameSystemConfiguration> _config;
    static inline Systems _alwaysOnSystems;
    static inline Systems _sceneSystems;
    static inline engine::Ref<engine::SceneObject> _selfObject;
    static inline bool _initialized = false;
    static const bool kResetRegistered;
};

// Start-up cannot go on: the configuration is missing or malformed.
class StartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Talwick
