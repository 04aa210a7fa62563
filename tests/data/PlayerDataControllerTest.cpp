// The player data controller over a real preference store in a temporary folder: first and later
// starts, every save trigger, the furthest reachable level, and the recovery of a saved record
// that is missing or unreadable.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "data/ExistingPlayerDataModifier.h"
#include "data/GameConfiguration.h"
#include "data/PlayerDataController.h"
#include "data/TalPlayerDataManager.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/BootLinks.h"

using namespace Talwick::TalwickData;
namespace fs = std::filesystem;

namespace {

// Runs the player data controller over a real Runtime and preference store, one folder for each
// test. Start() builds a new Runtime on that folder, lets the test plant stored values, then
// creates the configuration and the controller and calls their Initialize hooks through Init.
// Calling it again plays a later start of the game, so earlier pointers and Store() references are
// then dead. Saves are checked by the text under "PlayerData" or by Wrote(). A missing hook ends
// only Init, not the calling test.
void Init(Talwick::AnyGameSystem& system) {
    std::function<void()> hook;
    ASSERT_TRUE(system.TryGetHook("Initialize", hook));
    hook();
}

class PlayerDataControllerTest : public ::testing::Test {
protected:
    // The process id and test name keep tests running at the same time out of each other's
    // folders. No Runtime is made here: each test calls Start() when it is ready.
    void SetUp() override {
        engine::Log::SetEcho(false);
        dir_ = fs::temp_directory_path() /
               ("tw_pdc_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
    }
    // The Runtime goes before the folder is removed, so no store is still using it. The controller
    // lives inside the Runtime, so its pointer is cleared first.
    void TearDown() override {
        controller_ = nullptr;
        rt_.reset();
        fs::remove_all(dir_);
        engine::Log::SetEcho(true);
    }

    // A new run of the game over the same data folder: the store, the configuration, and the
    // controller. `prepare` runs on the store before the controller starts.
    void Start(const std::function<void(engine::PreferenceStore&)>& prepare = {},
               std::shared_ptr<const PlayerData> templateRecord = nullptr) {
        controller_ = nullptr;
        // Without this reset the assignment below would construct the new Runtime while the old
        // one still lived, and the two runs would overlap.
        rt_.reset();
        rt_ = std::make_unique<engine::Runtime>();
        // The folder must be set before `prepare` and the hooks, since all of them work on the
        // stored values.
        Store().SetFolder(dir_);
        if (prepare) prepare(Store());
        // Created and initialized before the controller, so the configuration is already in place
        // when the controller starts.
        auto* config = rt_->CreateObject("GameConfiguration")->AddComponent<GameConfiguration>();
        Init(*config);
        controller_ =
            rt_->CreateObject("PlayerDataController")->AddComponent<PlayerDataController>();
        // Must come before Init, because a first start adopts the template there. Without a
        // template the controller uses its own default.
        if (templateRecord) controller_->SetNewPlayerDataTemplate(std::move(templateRecord));
        Init(*controller_);
    }

    engine::PreferenceStore& Store() { return rt_->GetService<engine::PreferenceStore>(); }

    // Whether `change` wrote the record.
    template <class F>
    bool Wrote(F change) {
        // Flushing first clears what earlier steps left unsaved, so Dirty() afterwards speaks for
        // `change` alone.
        Store().Flush();
        change();
        return Store().Dirty();
    }

    fs::path dir_;
    std::unique_ptr<engine::Runtime> rt_;
    // Not owned: it points to a component of the current Runtime and is replaced at each Start().
    PlayerDataController* controller_ = nullptr;
};

TEST_F(PlayerDataControllerTest, FirstStartAdoptsTheTemplateAndLaterStartsReadTheRecordBack) {
    // Runs before the controller exists, so it sees the store as a new player has it: no record,
    // and a flag that falls back to its default.
    Start([](engine::PreferenceStore& store) {
        EXPECT_TRUE(TalPlayerDataManager::GetBooleanPlayerPref("IsFreshSave", true));
        EXPECT_FALSE(store.HasKey("PlayerData"));
    });
    // The default of 5 tells a stored 0 from a missing key.
    EXPECT_EQ(Store().GetInt("IsFreshSave", 5), 0);
    EXPECT_EQ(Store().GetString("PlayerData"), controller_->RecordJson());
    // Compared as whole text, so the names and order of the fields count too. The currencies
    // appear twice, under "_currencies" and "currencies".
    EXPECT_EQ(controller_->RecordJson(),
              R"({"backpack":{"_currencies":{"Coin":0},"_items":[],"_currentInstanceId":0,)"
              R"("currencies":{"Coin":0}},"levelProgresses":[],)"
              R"("selectedLevelToPlay":{"value":"Level000"},"collectedRopes":[]})");
    EXPECT_FALSE(controller_->TryGetProgressOfLevel(LevelId::Level000));
    // Start-up asks through its link: a first run goes straight into the game.
    ASSERT_TRUE(Talwick::BootLinks::firstLevelCompleted);
    EXPECT_FALSE(Talwick::BootLinks::firstLevelCompleted());
    // Every configuration asset is reachable through the configuration system.
    const GameConfiguration* config = GameConfiguration::Instance();
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->LevelConfiguration() && config->ResourceConfiguration() &&
                config->ItemConfiguration() && config->UiConfiguration());

    // Progress on Level000 is what turns the link's answer from false to true.
    controller_->SetLevelProgress(LevelId::Level000);
    EXPECT_TRUE(Talwick::BootLinks::firstLevelCompleted());
    controller_->SetSelectedLevelToPlay(LevelId::Level001);
    // The same rope twice is meant: ropes are a list, not a set, and both must come back after the
    // restart.
    controller_->AddCollectedRope(RopeId::Rope03);
    controller_->AddCollectedRope(RopeId::Rope03);
    const std::string saved = controller_->RecordJson();

    Start();
    EXPECT_EQ(controller_->RecordJson(), saved);
    // An id built from text must equal the ready-made constant, so ids compare by value.
    EXPECT_TRUE(controller_->TryGetProgressOfLevel(LevelId("Level000")));
    EXPECT_TRUE(controller_->GetSelectedLevelToPlay() == LevelId::Level001);
    EXPECT_EQ(controller_->GetCollectedRopes().size(), 2u);
    EXPECT_FALSE(engine::Log::Contains("cannot be read"));
}

TEST_F(PlayerDataControllerTest, EveryChangeThroughTheControllerSavesExceptARepeatedProgress) {
    Start();
    EXPECT_TRUE(Wrote([&] { controller_->SetLevelProgress(LevelId::Level002); }));
    // The id is a new object with the same text. It is recognised as the progress already there,
    // so nothing is added and nothing saved.
    EXPECT_FALSE(Wrote([&] { controller_->SetLevelProgress(LevelId("Level002")); }));
    EXPECT_EQ(controller_->Record()->LevelProgresses.size(), 1u);
    EXPECT_TRUE(Wrote([&] { controller_->SetSelectedLevelToPlay(LevelId::Level004); }));
    EXPECT_TRUE(Wrote([&] { controller_->AddCollectedRope(RopeId::Rope01); }));
    // Unlike progress, a repeated rope is a real change: a second copy is added.
    EXPECT_TRUE(Wrote([&] { controller_->AddCollectedRope(RopeId::Rope01); }));
    EXPECT_EQ(controller_->GetCollectedRopes().size(), 2u);
    // Rope09 was never collected, so the list stays at two, yet the record is still written.
    EXPECT_TRUE(Wrote([&] { controller_->RemoveCollectedRope(RopeId::Rope09); }));
    EXPECT_EQ(controller_->GetCollectedRopes().size(), 2u);
    // One removal takes out one copy: of the two Rope01, one stays.
    EXPECT_TRUE(Wrote([&] { controller_->RemoveCollectedRope(RopeId("Rope01")); }));
    EXPECT_EQ(controller_->GetCollectedRopes().size(), 1u);

    // The backpack's own changes save through its Updated; currencies reach that only after the
    // backpack's Initialize, which the controller leaves alone, so the controller follows the
    // currencies itself: a coin is saved the moment it is won.
    auto lamp = ItemSpecification::Create("Item");
    lamp->Id = ItemId("Lamp");
    // A catalogue holding only the Lamp replaces the loaded one, so the steps below do not depend
    // on the game's own items.
    GameConfiguration::Instance()->SetItemConfiguration(
        std::make_shared<ItemConfiguration>(UpgradeSpecifications(), std::vector{lamp}));
    // AddItem gives the new item's instance id, and the next two changes reach the item through
    // it, so the three must run in this order.
    std::uint64_t id = 0;
    EXPECT_TRUE(Wrote([&] { id = controller_->Backpack().AddItem(ItemId("Lamp"), 1, 1); }));
    EXPECT_TRUE(Wrote([&] { controller_->Backpack().SetItemLevelUnsafe(id, 2); }));
    EXPECT_TRUE(Wrote([&] { controller_->Backpack().RemoveItemUnsafe(id); }));
    EXPECT_TRUE(
        Wrote([&] { controller_->Backpack().Currencies().Add(Resource(ResourceType::Coin, 5)); }));
    controller_->Backpack().Initialize();
    EXPECT_TRUE(
        Wrote([&] { controller_->Backpack().Currencies().Add(Resource(ResourceType::Coin, 5)); }));
    // Two gains of 5 from a start of 0 give 10: the coins won before and after the backpack's
    // Initialize both count, and each only once.
    EXPECT_NE(Store().GetString("PlayerData").find(R"("_currencies":{"Coin":10})"),
              std::string::npos);
}

TEST_F(PlayerDataControllerTest, MaxReachedLevelIsOnePastTheFurthestCompletedAtMostTheLast) {
    Start();
    EXPECT_EQ(controller_->MaxReachedLevelId(), 0);
    for (const LevelId* id : {&LevelId::Level000, &LevelId::Level001, &LevelId::Level003}) {
        controller_->SetLevelProgress(*id);
    }
    // Levels 0, 1 and 3 are completed, so the furthest is 3 and the answer 4. The gap at Level002
    // does not hold it back.
    EXPECT_EQ(controller_->MaxReachedLevelId(), 4);
    controller_->SetLevelProgress(LevelId::Level025);
    // Level025 is the last, so one past it is cut back to 25.
    EXPECT_EQ(controller_->MaxReachedLevelId(), 25);
    // A level the catalogue does not know stays in the record but counts for nothing; it is
    // logged once, not at every look-up.
    controller_->SetLevelProgress(LevelId("Level999"));
    EXPECT_EQ(controller_->MaxReachedLevelId(), 25);
    EXPECT_EQ(controller_->MaxReachedLevelId(), 25);
    EXPECT_TRUE(controller_->TryGetProgressOfLevel(LevelId("Level999")));
    int logged = 0;
    for (const engine::LogLine& line : engine::Log::Lines()) {
        // The comparison is made before the addition, so each matching line adds one.
        logged += line.text.find("not in the catalogue (\"Level999\")") != std::string::npos;
    }
    EXPECT_EQ(logged, 1);
}

TEST_F(PlayerDataControllerTest, AnUnreadableRecordIsKeptAsideAndTheGameStartsFresh) {
    // The flag says a record should exist, and the text breaks off inside a list, so it is present
    // but cannot be parsed.
    Start([](engine::PreferenceStore& store) {
        store.SetInt("IsFreshSave", 0);
        store.SetString("PlayerData", R"({"backpack":{"_currencies":null},"levelProgresses":[)");
    });
    EXPECT_EQ(Store().GetString("PlayerData.unreadable"),
              R"({"backpack":{"_currencies":null},"levelProgresses":[)");
    EXPECT_TRUE(engine::Log::Contains("kept under \"PlayerData.unreadable\""));
    EXPECT_TRUE(controller_->GetSelectedLevelToPlay() == LevelId::Level000);
    // The fresh record is saved at once in place of the unreadable one, without waiting for a
    // first change.
    EXPECT_EQ(Store().GetString("PlayerData"), controller_->RecordJson());
    EXPECT_TRUE(Wrote([&] { controller_->AddCollectedRope(RopeId::Rope02); }));

    // A second, different unreadable record: both are kept.
    Start([](engine::PreferenceStore& store) { store.SetString("PlayerData", "[1,2"); });
    // The newest unreadable text takes the plain name and the older one moves to ".1". The flag is
    // not planted again: it is still 0 from the start before.
    EXPECT_EQ(Store().GetString("PlayerData.unreadable"), "[1,2");
    EXPECT_EQ(Store().GetString("PlayerData.unreadable.1"),
              R"({"backpack":{"_currencies":null},"levelProgresses":[)");
}

TEST_F(PlayerDataControllerTest, AMissingRecordOrBackpackIsReplacedAndLogged) {
    Start([](engine::PreferenceStore& store) { store.SetInt("IsFreshSave", 0); });
    EXPECT_TRUE(engine::Log::Contains("is missing although \"IsFreshSave\" is false"));
    // There was no text to keep aside, so no such key may appear.
    EXPECT_FALSE(Store().HasKey("PlayerData.unreadable"));
    EXPECT_TRUE(controller_->GetSelectedLevelToPlay() == LevelId::Level000);

    Start([](engine::PreferenceStore& store) {
        store.SetString("PlayerData", R"({"selectedLevelToPlay":{"value":"Level007"}})");
    });
    // The record itself can be read, so its selected level is kept and only the backpack is made
    // anew.
    EXPECT_TRUE(controller_->GetSelectedLevelToPlay() == LevelId::Level007);
    EXPECT_TRUE(engine::Log::Contains("has no backpack"));
    // The replacement backpack must be connected to saving just like a stored one, which the coin
    // below shows.
    controller_->Backpack().Initialize();
    EXPECT_TRUE(
        Wrote([&] { controller_->Backpack().Currencies().Add(Resource(ResourceType::Coin, 1)); }));
}

TEST_F(PlayerDataControllerTest, WipingThePreferencesMakesTheNextStartAFirstStart) {
    auto custom = std::make_shared<PlayerData>();
    custom->Backpack = std::make_shared<PlayerInventory>();
    custom->SelectedLevelToPlay = LevelId::Level002;
    custom->LevelProgresses.emplace_back(LevelId::Level000);
    // The test keeps its own pointer to the template, so it can check below that the controller's
    // changes went into a copy.
    Start({}, custom);
    EXPECT_TRUE(controller_->TryGetProgressOfLevel(LevelId::Level000));
    controller_->AddCollectedRope(RopeId::Rope05);
    EXPECT_TRUE(custom->CollectedRopes.empty());  // the template itself stays as designed
    Store().DeleteAll();
    EXPECT_TRUE(TalPlayerDataManager::GetBooleanPlayerPref("IsFreshSave", true));
    // No template is given this time, so neither the custom progress nor the collected rope may
    // come back.
    Start();
    EXPECT_TRUE(controller_->GetCollectedRopes().empty());
    EXPECT_FALSE(controller_->TryGetProgressOfLevel(LevelId::Level000));
}

TEST_F(PlayerDataControllerTest, TheTemplateCanBeGivenInlineAsADesignerField) {
    Start();
    const auto fields = nlohmann::json::parse(
        R"({"_newPlayerDataTemplate":{"backpack":{"_currencies":{"Coin":3}},"selectedLevelToPlay":{"value":"Level005"}}})");
    auto* other = rt_->CreateObject("Other")->AddComponent<PlayerDataController>();
    other->LoadFields(engine::Fields(fields, "GameSystemsConfig.json", "/systems/0", nullptr));
    // Start() has already saved a record, which the second controller would read instead of
    // adopting its template.
    Store().DeleteAll();
    Init(*other);
    EXPECT_TRUE(other->GetSelectedLevelToPlay() == LevelId::Level005);
    EXPECT_EQ(other->Backpack().Currencies()[ResourceType::Coin], 3);

    // A number where a list belongs is refused while the fields are loaded, before Initialize
    // runs.
    const auto broken = nlohmann::json::parse(R"({"_newPlayerDataTemplate":{"collectedRopes":7}})");
    EXPECT_THROW(
        other->LoadFields(engine::Fields(broken, "GameSystemsConfig.json", "/systems/0", nullptr)),
        engine::FieldError);
}

TEST_F(PlayerDataControllerTest, PreferenceFacadeKindsAndCallbacks) {
    Start();
    TalPlayerDataManager::SetBooleanPlayerPref("flag", true);
    EXPECT_EQ(Store().GetInt("flag"), 1);
    EXPECT_TRUE(TalPlayerDataManager::GetBooleanPlayerPref("flag"));
    // Booleans are stored as integers and any value but 0 reads as true, so 7 does too. A stored 0
    // wins over a default of true; the default counts only when the key is missing.
    Store().SetInt("flag", 7);
    EXPECT_TRUE(TalPlayerDataManager::GetBooleanPlayerPref("flag"));
    Store().SetInt("flag", 0);
    EXPECT_FALSE(TalPlayerDataManager::GetBooleanPlayerPref("flag", true));
    EXPECT_TRUE(TalPlayerDataManager::GetBooleanPlayerPref("never", true));
    EXPECT_FALSE(TalPlayerDataManager::GetBooleanPlayerPref("never", false));
    EXPECT_EQ(TalPlayerDataManager::GetStringPlayerPref("never"), "");
    EXPECT_EQ(TalPlayerDataManager::GetIntPlayerPref("currentLevel", 1), 1);
    TalPlayerDataManager::SetFloatPlayerPref("f", 2.5f);
    // 2.5 has an exact binary form, so plain equality holds.
    EXPECT_EQ(TalPlayerDataManager::GetFloatPlayerPref("f"), 2.5f);
    // Each callback notes what the store holds when it runs: -1 means the key is not there yet, so
    // the first runs before the write and the second after it. Reading calls its two callbacks in
    // the same order.
    std::vector<std::string> order;
    TalPlayerDataManager::SetIntPlayerPref(
        "i", 4, [&] { order.push_back("before set " + std::to_string(Store().GetInt("i", -1))); },
        [&] { order.push_back("after set " + std::to_string(Store().GetInt("i", -1))); });
    TalPlayerDataManager::GetIntPlayerPref(
        "i", 0, [&] { order.push_back("before get"); }, [&] { order.push_back("after get"); });
    EXPECT_EQ(order, (std::vector<std::string>{"before set -1", "after set 4", "before get",
                                               "after get"}));
}

TEST_F(PlayerDataControllerTest, DevelopmentModifierLoadsAndWritesTheStoredRecord) {
    Start();
    controller_->AddCollectedRope(RopeId::Rope04);
    const std::string saved = Store().GetString("PlayerData");
    auto* modifier = rt_->CreateObject("Modifier")->AddComponent<ExistingPlayerDataModifier>();
    modifier->Load();
    ASSERT_TRUE(modifier->_playerData);
    // This changes the modifier's loaded record only; the store does not see it until
    // SaveAndClear.
    modifier->_playerData->CollectedRopes.push_back(RopeId::Rope05);
    modifier->SaveAndClear();
    EXPECT_FALSE(modifier->_playerData);
    modifier->Load();
    ASSERT_TRUE(modifier->_playerData);
    // Rope04 from the controller and Rope05 from the modifier, both read back from the store.
    EXPECT_EQ(modifier->_playerData->CollectedRopes.size(), 2u);

    Store().SetString("PlayerData", "{oops");
    // The stored text must parse before the loaded record is replaced, so a failure leaves that
    // record in place.
    EXPECT_THROW(modifier->Load(), engine::json::JsonError);
    EXPECT_TRUE(modifier->_playerData);  // keeps what it had
    modifier->Clear();
    EXPECT_FALSE(modifier->_playerData);
    Store().DeleteKey("PlayerData");
    // A missing record is not an error as an unreadable one is: Load does not throw and simply
    // leaves no record.
    modifier->Load();
    EXPECT_FALSE(modifier->_playerData);
    (void)saved;
}

}  // namespace
