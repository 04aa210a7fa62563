// The whole start-up on the shipped system list: a first run goes straight into the game, a
// later run starts in the main menu with the next level selected, play starts it, and the
// settings toggles survive a restart. Restarts are new runtimes on the same data folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/LevelId.h"
#include "data/PlayerDataController.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PreferenceStore.h"
#include "feedback/HapticController.h"
#include "feedback/TalSoundManager.h"
#include "framework/GameBoot.h"
#include "gamecycle/PlayerAids.h"
#include "level/LevelAsset.h"
#include "level/LevelCode.h"
#include "level/OwnLevelPlay.h"
#include "tests/TempDir.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/TalUIManager.h"
#include "ui/UiLinks.h"
#include "ui/screens/MainMenuPanel.h"

namespace {

using Talwick::TalwickData::LevelId;
using Talwick::TalwickData::PlayerDataController;
using Talwick::TalwickUi::TalUIManager;

// One launch of the game on a given data folder: the constructor boots the whole system list and
// runs five frames, and the runtime goes away with the object. A restart is therefore a second
// GameRun on the same folder, built after the first has left its block.
struct GameRun {
    engine::Runtime rt;
    explicit GameRun(const std::filesystem::path& data) {
        engine::Log::SetEcho(false);
        rt.dataFolder = data;
        // The store must point at the test's folder before the boot below, so that systems
        // starting up already find the settings an earlier run left there.
        rt.GetService<engine::PreferenceStore>().SetFolder(data);
        Talwick::GameBoot::Boot(rt);
        uitest::Frames(rt, 5);
    }
    std::string Scene() { return rt.Scenes().ActiveScene()->Name(); }
    // The path is taken from the canvas down: "Panels/MainMenuPanel" is looked up as
    // "Canvas/Panels/MainMenuPanel" under the UI manager's object.
    engine::SceneObject& Ui(const std::string& path) {
        engine::SceneObject* o = TalUIManager::Instance()->Owner().Find("Canvas/" + path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
};

// Gives each test a folder named after the test itself, so one test's saved progress cannot decide
// whether another one sees a first run.
struct GameFlowTest : ::testing::Test {
    std::filesystem::path data;
    void SetUp() override {
        data = tests::TempDir(std::string("ui_flow_") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Cleared here as well as in TearDown: a run that crashed never got there, and its
        // leftover progress would turn the next first run into a later one.
        std::filesystem::remove_all(data);
    }
    void TearDown() override { std::filesystem::remove_all(data); }
};

// Three runs hand state on through the folder alone: the first records Level000, the second finds
// it and switches sound and vibration off, the third changes nothing and checks what was kept.
TEST_F(GameFlowTest, FirstRunPlaysAtOnceLaterRunsStartInTheMenuAndSettingsPersist) {
    {
        GameRun first(data);
        ASSERT_NE(TalUIManager::Instance(), nullptr);
        uitest::Frames(first.rt, 30);
        EXPECT_EQ(first.Scene(), "GameScene");
        // While a level is played the level panel shows the level bar.
        ASSERT_NE(TalUIManager::Instance()->CurrentPanel(), nullptr);
        EXPECT_EQ(TalUIManager::Instance()->CurrentPanel()->ContextKey(), "LevelPanel");
        // What winning the first level records.
        PlayerDataController::Instance()->SetLevelProgress(LevelId::Level000);
        uitest::Frames(first.rt, 2);
    }
    {
        GameRun later(data);
        auto* ui = TalUIManager::Instance();
        ASSERT_NE(ui->CurrentPanel(), nullptr);
        EXPECT_EQ(ui->CurrentPanel()->ContextKey(), "MainMenuPanel");
        EXPECT_EQ(later.Scene(), "MainMenuScene");
        uitest::Frames(later.rt, 20);
        auto* menu =
            later.Ui("Panels/MainMenuPanel").GetComponent<Game::UISystem::Scripts::MainMenuPanel>();
        // Orders count from zero, so with Level000 recorded the next level is order 1. The map's
        // element and the stored selection are checked separately because both must have moved on.
        EXPECT_EQ(menu->_levelsMenuElement->SelectedElement()->LevelId, 1);
        EXPECT_EQ(PlayerDataController::Instance()->GetSelectedLevelToPlay(), LevelId::Level001);

        uitest::Tap(later.rt, later.Ui("Panels/MainMenuPanel/Header/SettingsButton"));
        uitest::Frames(later.rt, 30);
        uitest::Tap(later.rt, later.Ui("PopupManager/SettingsPopup/SoundToggle"));
        uitest::Tap(later.rt, later.Ui("PopupManager/SettingsPopup/VibrationToggle"));
        // One tap each ends at off, which also shows that a fresh data folder starts with both
        // switched on.
        EXPECT_FALSE(TalwickFeedback::TalSoundManager::Instance()->SoundsEffectsEnabled());
        EXPECT_FALSE(TalwickFeedback::HapticController::Instance()->HapticEnabled());
        // The popup has to be gone before the next step, since its background would take the tap
        // meant for the play button.
        uitest::Tap(later.rt, later.Ui("PopupManager/SettingsPopup/CloseButton"));
        uitest::Frames(later.rt, 20);

        uitest::Tap(later.rt, later.Ui("Panels/MainMenuPanel/PlayButton"));
        uitest::Frames(later.rt, 30);
        EXPECT_EQ(later.Scene(), "GameScene");
        ASSERT_NE(ui->CurrentPanel(), nullptr);
        EXPECT_EQ(ui->CurrentPanel()->ContextKey(), "LevelPanel");
    }
    {
        GameRun again(data);
        // Asked right after the boot with no popup opened yet, so the managers must have loaded
        // the values themselves; the icon is checked afterwards.
        EXPECT_FALSE(TalwickFeedback::TalSoundManager::Instance()->SoundsEffectsEnabled());
        EXPECT_FALSE(TalwickFeedback::HapticController::Instance()->HapticEnabled());
        TalUIManager::Instance()->OpenPopupWithName("SettingsPopup");
        uitest::Frames(again.rt, 30);
        EXPECT_TRUE(again.Ui("PopupManager/SettingsPopup/SoundToggle/DisabledIcon").ActiveSelf());
    }
}

// A level that is no file of the game's (here: the first level through its share code) plays in
// the game scene with the whole bar, and leaving it opens the panel it was played from, with the
// player record as it was.
TEST_F(GameFlowTest, AnOwnLevelPlaysWithTheBarAndLeavesToThePanelItNamed) {
    {
        // This run exists to record a win. Without it the next one would count as a first run and
        // go into the game instead of the menu.
        GameRun first(data);
        PlayerDataController::Instance()->SetLevelProgress(LevelId::Level000);
        uitest::Frames(first.rt, 2);
    }
    GameRun run(data);  // in the main menu
    uitest::Frames(run.rt, 20);
    // The level goes from asset to share code and back, so what is played below comes from the
    // code and not from the asset.
    auto asset = engine::Resources::Get().TryLoad<Game::Level::LevelAsset>("Levels/Level000");
    ASSERT_TRUE(asset && asset.value());
    auto code = Game::Level::EncodeLevelCode(asset.value()->data);
    ASSERT_TRUE(code.ok()) << code.error();
    auto level = Game::Level::OpenLevelCode(code.value());
    ASSERT_TRUE(level.ok()) << level.error();
    // Taken after the boot and before the level starts, then compared as text at the end, so a
    // change to any recorded value fails the test.
    const std::string record = PlayerDataController::Instance()->RecordJson();

    // The second argument names the panel that Back() must lead to, as the checks after it
    // confirm.
    Talwick::TalwickUi::UiLinks::Get().playOwnLevel(level.value(), "MainMenuPanel");
    uitest::Frames(run.rt, 30);
    EXPECT_EQ(run.Scene(), "GameScene");
    ASSERT_NE(TalUIManager::Instance()->CurrentPanel(), nullptr);
    EXPECT_EQ(TalUIManager::Instance()->CurrentPanel()->ContextKey(), "LevelPanel");
    auto* aids = Game::LevelSystem::PlayerAids::Instance();
    ASSERT_NE(aids, nullptr);
    EXPECT_TRUE(aids->Generated());
    EXPECT_EQ(aids->Title(), level.value().title);
    EXPECT_TRUE(aids->CanRestart());

    aids->Back();
    uitest::Frames(run.rt, 30);
    EXPECT_EQ(run.Scene(), "MainMenuScene");
    ASSERT_NE(TalUIManager::Instance()->CurrentPanel(), nullptr);
    EXPECT_EQ(TalUIManager::Instance()->CurrentPanel()->ContextKey(), "MainMenuPanel");
    // Leaving has to clear the current own level, and leaving is not winning, so the won flag
    // stays false.
    EXPECT_EQ(Game::Level::CurrentOwnLevel(), nullptr);
    EXPECT_FALSE(Game::Level::LastOwnLevelWon());
    EXPECT_EQ(PlayerDataController::Instance()->RecordJson(), record);
}

}  // namespace
