// Start-up: creation order, failure isolation, loop registration and the scene systems.
#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "framework/BootLinks.h"
#include "framework/CustomSceneManager.h"
#include "framework/FrameworkFixture.h"
#include "framework/GameBoot.h"
#include "framework/GameSystemManager.h"
#include "framework/LoopHelper.h"

namespace fwtest {
// Starts the framework from small configs and checks, through the trace, the log and the loop's
// callback lists, which systems ran, in what order, and what was refused. These registrations let
// the class names in a config find the fixture's recording systems. A test either calls
// GameBoot::Boot or registers the scenes, loads the menu and calls GameSystemManager::OnInitialize
// itself. Scene changes are only requested at first; the frames run afterwards complete them.
TW_REGISTER_COMPONENT(AlphaSystem)
TW_REGISTER_COMPONENT(BetaSystem)
TW_REGISTER_COMPONENT(MenuSystem)
TW_REGISTER_COMPONENT(PlaySystem)

namespace {

using Talwick::GameSystemManager;
using Talwick::Loop;

std::vector<std::string> Names(const std::vector<Talwick::LoopHelper::UpdateCallback>& list) {
    std::vector<std::string> out;
    for (const auto& c : list) out.push_back(c.SystemName);
    return out;
}

// BetaSystem fails in the middle, with AlphaSystem before it and a scene system after it, so a
// start-up that stopped at the failure would show as missing entries.
const char* kConfig = R"({
  "_alwaysOnSystems": [ {"class": "AlphaSystem"}, {"class": "BetaSystem", "fields": {"_fail": true}} ],
  "_mainSceneSystems": [ {"class": "MenuSystem"} ],
  "_gameSceneSystems": [ {"class": "PlaySystem"} ]
})";

TEST_F(FrameworkTest, StartUpIsolatesAFailedSystemAndRegistersEveryOne) {
    WriteConfig(kConfig);
    Talwick::BootLinks::firstLevelCompleted = [] { return true; };  // a later run: stay in the menu
    Talwick::GameBoot::RegisterScenes(rt);
    rt.Scenes().LoadScene("MainMenuScene");
    GameSystemManager::OnInitialize();

    // The always-on systems go through both phases before the menu's system begins, and BetaSystem
    // gets its second call although its first one threw.
    const std::vector<std::string> init(Trace().begin(), Trace().begin() + 6);
    EXPECT_EQ(init, (std::vector<std::string>{
                        "AlphaSystem.OnInitialize", "BetaSystem.OnInitialize",
                        "AlphaSystem.OnAllSystemInitialized", "BetaSystem.OnAllSystemInitialized",
                        "MenuSystem.OnInitialize", "MenuSystem.OnAllSystemInitialized"}));
    const std::size_t failed = IndexOf("Initialization of BetaSystem failed");
    ASSERT_LT(failed, engine::Log::Lines().size());
    EXPECT_NE(engine::Log::Lines()[failed + 1].text.find("boom"), std::string::npos)
        << "the exception follows the line";
    EXPECT_EQ(Talwick::GameSystemBase<BetaSystem>::Instance(),
              GameSystemManager::AlwaysOnSystems()[1].Get())
        << "the failed system keeps its Instance and its place";

    // Every system, the failed one included, is in all three loops; always-on first.
    const std::vector<std::string> expected{"AlphaSystem", "BetaSystem", "MenuSystem"};
    EXPECT_EQ(Names(Loop::Helper()->UpdateCallbacks()), expected);
    EXPECT_EQ(Names(Loop::Helper()->FixedUpdateCallbacks()), expected);
    EXPECT_EQ(Names(Loop::Helper()->LateUpdateCallbacks()), expected);

    Trace().clear();
    // One frame is 1/60 = 0.0167 s, short of a step; two make 0.0333 s, enough for one step with
    // 0.0133 s left over. That step runs before the second frame's updates.
    Frames(2);  // the second frame holds the first 0.02 s physics step
    EXPECT_EQ(
        Trace(),
        (std::vector<std::string>{
            "AlphaSystem.OnUpdate", "BetaSystem.OnUpdate", "MenuSystem.OnUpdate",
            "AlphaSystem.OnLateUpdate", "BetaSystem.OnLateUpdate", "MenuSystem.OnLateUpdate",
            "AlphaSystem.OnFixedUpdate", "BetaSystem.OnFixedUpdate", "MenuSystem.OnFixedUpdate",
            "AlphaSystem.OnUpdate", "BetaSystem.OnUpdate", "MenuSystem.OnUpdate",
            "AlphaSystem.OnLateUpdate", "BetaSystem.OnLateUpdate", "MenuSystem.OnLateUpdate"}));
}

TEST_F(FrameworkTest, FirstRunGoesStraightIntoTheGameScene) {
    WriteConfig(kConfig);
    Talwick::GameBoot::Boot(rt);  // no player record link: counts as a first run
    std::vector<std::string> events;
    // Subscribed after Boot has asked for the game scene, yet still in time: the change is
    // announced only when the frames below finish the load.
    Talwick::CustomSceneManager::SceneChanged.Subscribe([&] { events.push_back("changed"); });
    EXPECT_TRUE(std::find(Trace().begin(), Trace().end(), "MenuSystem.OnShutdown") != Trace().end())
        << "the menu's systems are shut down before the load begins";
    // The old scene stays current until the load is done; a progress of zero or more means that
    // one is under way.
    EXPECT_EQ(Talwick::CustomSceneManager::CurrentSceneName(), "MainMenuScene");
    EXPECT_GE(Talwick::CustomSceneManager::SceneLoadProgress(), 0.0f);

    Frames(4);
    EXPECT_EQ(Talwick::CustomSceneManager::CurrentSceneName(), "GameScene");
    EXPECT_EQ(events, (std::vector<std::string>{"changed"}));
    // The menu scene has been unloaded, not left beneath the game scene.
    EXPECT_EQ(rt.Scenes().LoadedScenes().size(), 1u);
    EXPECT_EQ(Names(Loop::Helper()->UpdateCallbacks()),
              (std::vector<std::string>{"AlphaSystem", "BetaSystem", "PlaySystem"}));
    // With no load under way this returns -1 and logs the line checked next, so nothing that logs
    // may come between the two.
    EXPECT_EQ(Talwick::CustomSceneManager::SceneLoadProgress(), -1.0f);
    EXPECT_EQ(engine::Log::Lines().back().text, "There is no scene load operation..");
}

TEST_F(FrameworkTest, SceneChangesAreRefusedWhileOneIsUnderWay) {
    WriteConfig(kConfig);
    Talwick::GameBoot::Boot(rt);
    std::size_t requested = 0;
    Talwick::CustomSceneManager::SceneChangeRequested.Subscribe([&] { ++requested; });
    // No frame has run since Boot, so its load is still open. Both requests are refused, even the
    // one for the menu, which is still the current scene.
    Talwick::CustomSceneManager::LoadGameScene();
    Talwick::CustomSceneManager::LoadMainMenuScene();
    EXPECT_EQ(requested, 0u);
    EXPECT_LT(IndexOf("Already loading game scene..."), engine::Log::Lines().size());
    EXPECT_LT(IndexOf("Already loading main menu scene..."), engine::Log::Lines().size());
    // Lets the load from Boot finish; otherwise the next request would be refused too.
    Frames(4);

    // Back to the menu: while its systems start, the change still counts as under way.
    Talwick::CustomSceneManager::LoadMainMenuScene();
    EXPECT_EQ(requested, 1u);
    // The scene's systems go at the request itself, before any frame; the menu's come only with
    // the load.
    EXPECT_TRUE(GameSystemManager::SceneSystems().empty());
    Frames(4);
    EXPECT_EQ(Talwick::CustomSceneManager::CurrentSceneName(), "MainMenuScene");
    EXPECT_EQ(Names(Loop::Helper()->UpdateCallbacks()),
              (std::vector<std::string>{"AlphaSystem", "BetaSystem", "MenuSystem"}));
}

TEST_F(FrameworkTest, ConfigurationErrorsNameTheFileAndPlace) {
    struct Case {
        const char* text;
        const char* message;
    };
    // An unknown class, a null entry, an object in place of an array, and text cut short. Places
    // count from zero, so the null is /1; text that does not parse has no such path and gets a
    // line number instead. The second case faults the game scene's list while the menu is loaded:
    // lists not needed yet are checked as well.
    const Case cases[] = {
        {R"({"_alwaysOnSystems": [ {"class": "NoSuchSystem"} ]})",
         "GameSystemsConfig.json: /_alwaysOnSystems/0/class: unknown system class "
         "\"NoSuchSystem\""},
        {R"({"_gameSceneSystems": [ {"class": "AlphaSystem"}, null ]})",
         "GameSystemsConfig.json: /_gameSceneSystems/1: expected a system template object"},
        {R"({"_alwaysOnSystems": {}})",
         "GameSystemsConfig.json: /_alwaysOnSystems: expected an array"},
        {R"({"_alwaysOnSystems": [] )", "GameSystemsConfig.json:1:"},
    };
    for (const Case& c : cases) {
        // Also drops the cached assets, without which every pass would see the first text under
        // the same file name.
        WriteConfig(c.text);
        Talwick::GameBoot::RegisterScenes(rt);
        rt.Scenes().LoadScene("MainMenuScene");
        try {
            GameSystemManager::OnInitialize();
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const Talwick::StartupError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(FrameworkTest, UnknownActiveSceneStartsNothing) {
    WriteConfig(kConfig);
    Talwick::GameBoot::Boot(rt);
    rt.Scenes().Register("Elsewhere", [](engine::Scene&) {});
    // Additive keeps the scene from Boot loaded, so it is the active scene, not the loaded ones,
    // that decides the outcome.
    rt.Scenes().SetActiveScene(rt.Scenes().LoadScene("Elsewhere", engine::LoadSceneMode::Additive));
    // Removes what Boot recorded, so that the final check speaks only of the refused start.
    Trace().clear();
    EXPECT_THROW(
        {
            try {
                GameSystemManager::StartCurrentSceneSystems();
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "Unknown scene name: Elsewhere");
                // The inner catch is there to read the message; without the rethrow EXPECT_THROW
                // would see no exception.
                throw;
            }
        },
        std::invalid_argument);
    EXPECT_TRUE(Trace().empty());
}

// Overrides the engine's own Update, which the check refuses even with an empty body.
class EngineLoopSystem : public Talwick::GameSystemBase<EngineLoopSystem> {
public:
    void Update() override {}

protected:
    void OnInitialize() override {}
    void OnShutdown() override {}
};

TEST_F(FrameworkTest, DevelopmentCheckRejectsEngineCallbacksOnSystems) {
    auto* system = rt.CreateObject("S")->AddComponent<EngineLoopSystem>();
    auto* fine = rt.CreateObject("F")->AddComponent<AlphaSystem>();
    // One offender and one system that keeps to the rules: the single log line expected below
    // shows that only the first is reported.
    GameSystemManager::Systems list{system, fine};
    EXPECT_THROW(GameSystemManager::VerifyEngineEventLoopsDoesNotExist(list), std::runtime_error);
    EXPECT_EQ(engine::Log::Lines().size(), 1u);
    EXPECT_NE(engine::Log::Lines()[0].text.find("EngineLoopSystem implements the engine callback "
                                                "Update; game systems must use OnUpdate"),
              std::string::npos);
}

}  // namespace
}  // namespace fwtest
