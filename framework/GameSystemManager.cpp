/*
 * Brings sets of game systems up and down: one always-on set, and one that belongs to the current
 * scene. A set is instantiated and initialised system by system, gets a second round of
 * OnAllSystemInitialized, and is then registered in the frame loops; shutting it down unregisters
 * it before its objects are destroyed. Sets hold references that turn null when a system is gone,
 * so the walks over them skip null entries. BootLinks supplies optional callbacks to the rest of
 * the game, each tested before it is called.
 */
#include "framework/GameSystemManager.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "framework/BootLinks.h"
#include "framework/CustomSceneManager.h"
#include "framework/LoopHelper.h"

namespace Talwick {

const bool GameSystemManager::kResetRegistered = [] {
    engine::Runtime::AddStaticReset(&GameSystemManager::Reset);
    return true;
}();

// Forgets the state without calling Shutdown or destroying objects. The BootLinks callbacks are
// cleared too and must be set again before the next OnInitialize, which would otherwise pass over
// them.
void GameSystemManager::Reset() {
    _config.reset();
    _alwaysOnSystems.clear();
    _sceneSystems.clear();
    _selfObject.Reset();
    _initialized = false;
    BootLinks::publisherSetUp = nullptr;
    BootLinks::firstLevelCompleted = nullptr;
    BootLinks::openPanel = nullptr;
    BootLinks::closeCurrentPanel = nullptr;
    BootLinks::initializeAndStartLevel = nullptr;
}

void GameSystemManager::OnInitialize() {
    engine::Runtime& rt = engine::Runtime::Current();
    if (BootLinks::publisherSetUp) BootLinks::publisherSetUp();
    rt.time.targetFrameRate = rt.screen.refreshRate;

    if (!_initialized) {
        // The dispatcher must exist before RegisterSystemLoops below, because registering without
        // it fails.
        Loop::Initialize();
        engine::SceneObject* holder = rt.CreateObject("GameSystemManagerGO");
        // Systems are created under this holder, so a scene change does not remove them; scene
        // systems go only when ShutdownSystems destroys them.
        holder->MarkSurvivesSceneLoads();
        _selfObject = holder;

        auto loaded =
            engine::Resources::Get().TryLoad<GameSystemConfiguration>("GameSystemsConfig");
        // A failed result carries the loader's own error, while a successful one holding null
        // means the asset was not found; each gets its own message.
        if (!loaded) throw StartupError(loaded.error());
        if (!loaded.value()) {
            throw StartupError(
                engine::Resources::Get().FileOf("GameSystemsConfig").string() +
                ": missing (the game's list of systems must be shipped with its assets)");
        }
        _config = loaded.value();

        InitializeSystems(_config->AlwaysOnSystems(), _alwaysOnSystems);
        RegisterSystemLoops(_alwaysOnSystems);
        // Set only after the always-on systems are up. A later call then skips this block and
        // starts just the current scene's systems.
        _initialized = true;
    }

    StartCurrentSceneSystems();

    // Until the first level is completed, or when that link is not set, the menu is passed over
    // and the game scene loads at once. The menu systems have already started by then.
    if (BootLinks::firstLevelCompleted && BootLinks::firstLevelCompleted()) {
        if (BootLinks::openPanel) BootLinks::openPanel("MainMenuPanel");
    } else {
        if (BootLinks::closeCurrentPanel) BootLinks::closeCurrentPanel();
        CustomSceneManager::LoadGameScene();
    }
}

void GameSystemManager::StartCurrentSceneSystems() {
    const std::string scene = CustomSceneManager::CurrentSceneName();
    if (scene == CustomSceneManager::MainMenuSceneName) {
        InitializeSystems(_config->MainSceneSystems(), _sceneSystems);
        RegisterSystemLoops(_sceneSystems);
    } else if (scene == CustomSceneManager::GameSceneName) {
        InitializeSystems(_config->GameSceneSystem(), _sceneSystems);
        RegisterSystemLoops(_sceneSystems);
        // The level starts last, when the game scene's systems are initialised and registered.
        if (BootLinks::initializeAndStartLevel) BootLinks::initializeAndStartLevel();
    } else {
        throw std::invalid_argument("Unknown scene name: " + scene);
    }
}

void GameSystemManager::StartSystems(const Templates& systems, Systems& referenceHolder) {
    InitializeSystems(systems, referenceHolder);
    RegisterSystemLoops(referenceHolder);
}

void GameSystemManager::InitializeSystems(const Templates& systems, Systems& referenceHolder) {
    // The old references are dropped without a shutdown, so a set still running must go through
    // ShutdownSystems before its holder is reused.
    referenceHolder = Systems();
    referenceHolder.reserve(systems.size());
    for (const auto& templ : systems) {
        // An entry that cannot be copied stops the sequence here, with the engine's error.
        if (!templ) throw std::invalid_argument("A system template entry is empty");
        engine::SceneObject* copy = templ->Instantiate(_selfObject.Get());
        AnyGameSystem* system = copy->GetComponent<AnyGameSystem>();
        if (!system)
            throw std::invalid_argument("The template " + templ->Name() +
                                        " carries no game system on its root");
        // Stored before Initialize runs, so a system whose initialisation throws stays in the set:
        // it still gets the second round, its loop calls and its Shutdown.
        referenceHolder.emplace_back(system);
        std::function<void()> initialize;
        if (!TryGetMethod(system, "Initialize", initialize)) continue;
        try {
            initialize();
        } catch (const std::exception& e) {
            engine::Log::Error("Initialization of " + std::string(system->Name()) + " failed");
            engine::Log::Exception(e);
        } catch (...) {
            engine::Log::Error("Initialization of " + std::string(system->Name()) + " failed");
            engine::Log::Exception(std::current_exception());
        }
    }
    // This round begins only after Initialize has been tried on the whole set, so a hook here can
    // reach systems that come later in the list.
    for (const auto& ref : referenceHolder) {
        AnyGameSystem* system = ref.Get();
        std::function<void()> hook;
        if (!system || !TryGetMethod(system, "OnAllSystemInitialized", hook)) continue;
        try {
            hook();
        } catch (...) {
            engine::Log::Exception(std::current_exception());
        }
    }
#ifndef NDEBUG
    VerifyEngineEventLoopsDoesNotExist(referenceHolder);
#endif
}

// Entries are appended in set order, which makes the configured order the call order within each
// loop.
void GameSystemManager::RegisterSystemLoops(const Systems& systems) {
    for (const auto& ref : systems) {
        AnyGameSystem* system = ref.Get();
        if (!system) continue;
        const std::string name(system->Name());
        std::function<void()> hook;
        if (TryGetMethod(system, "OnUpdate", hook)) Loop::RegisterUpdate(hook, name);
        if (TryGetMethod(system, "OnFixedUpdate", hook)) Loop::RegisterFixedUpdate(hook, name);
        if (TryGetMethod(system, "OnLateUpdate", hook)) Loop::RegisterLateUpdate(hook, name);
    }
}

void GameSystemManager::UnRegisterSystemLoops(const Systems& systems) {
    for (const auto& ref : systems) {
        AnyGameSystem* system = ref.Get();
        if (!system) continue;
        const std::string name(system->Name());
        std::function<void()> hook;
        // The hook is looked up only to learn whether the system was registered in this loop;
        // removal itself goes by name.
        if (TryGetMethod(system, "OnUpdate", hook)) Loop::UnRegisterUpdate(name);
        if (TryGetMethod(system, "OnFixedUpdate", hook)) Loop::UnRegisterFixedUpdate(name);
        if (TryGetMethod(system, "OnLateUpdate", hook)) Loop::UnRegisterLateUpdate(name);
    }
}

void GameSystemManager::ShutdownSystems(Systems& systems) {
    // Unregistering comes first because the loop callables hold bare pointers to the systems.
    // Shutdown then runs while the object still exists, in order of creation.
    UnRegisterSystemLoops(systems);
    for (const auto& ref : systems) {
        AnyGameSystem* system = ref.Get();
        if (!system) continue;
        system->Shutdown();
        engine::Runtime::Current().Destroy(&system->Owner());
    }
    systems.clear();
}

void GameSystemManager::VerifyEngineEventLoopsDoesNotExist(const Systems& systems) {
    struct Check {
        engine::EngineCallback callback;
        const char* engineName;
        const char* hook;
    };
    static const Check kChecks[] = {
        {engine::EngineCallback::Update, "Update", "OnUpdate"},
        {engine::EngineCallback::FixedUpdate, "FixedUpdate", "OnFixedUpdate"},
        {engine::EngineCallback::LateUpdate, "LateUpdate", "OnLateUpdate"},
    };
    // The throw waits until the whole set is checked, so one run logs every offending callback.
    bool failed = false;
    for (const auto& ref : systems) {
        AnyGameSystem* system = ref.Get();
        if (!system) continue;
        for (const Check& c : kChecks) {
            if (!system->DeclaresEngineCallback(c.callback)) continue;
            engine::Log::Error(system->QualifiedClassName() + " implements the engine callback " +
                               c.engineName + "; game systems must use " + c.hook + " instead.");
            failed = true;
        }
    }
    if (failed) throw std::runtime_error("System initialization failed see logs.");
}

bool GameSystemManager::TryGetMethod(AnyGameSystem* objectToCheck, std::string_view methodName,
                                     std::function<void()>& method) {
    // Cleared first, so that a null system cannot leave the caller with a callable from an earlier
    // lookup.
    method = nullptr;
    return objectToCheck && objectToCheck->TryGetHook(methodName, method);
}

}  // namespace Talwick
