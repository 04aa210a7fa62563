// The game's screens on the real layout: the level map's looks, selection, pulse and scroll, the
// play button, the settings toggles, the victory button during its opening, the guide hand, and
// the coin counter. Taps go through the pointer device and the event system, as a finger's do.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiParticleEmitter.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/ButtonAddOn.h"
#include "ui/IntegerExtensions.h"
#include "ui/MoneyIndicator.h"
#include "ui/ReducedMotion.h"
#include "ui/TalUIManager.h"
#include "ui/UiLinks.h"
#include "ui/screens/GameUiLayout.h"
#include "ui/screens/GuideUIController.h"
#include "ui/screens/MainMenuPanel.h"

using namespace Talwick::TalwickUi;
using engine::SceneObject;
using Game::UISystem::Scripts::GuideUIController;
using Game::UISystem::Scripts::LevelSelectionElement;
using Game::UISystem::Scripts::LevelsMenuElement;
using Game::UISystem::Scripts::MainMenuPanel;

namespace {

// Stands in for the systems behind the screens: SetUp binds the global UiLinks to the fields here,
// the screens read and call those links, and the tests set the fields and check what was recorded.
// A test sets what the first showing depends on, such as maxReached or coins, and then calls Boot
// and usually OpenMenu.
struct ScreensFixture : ::testing::Test {
    engine::Runtime rt;
    TalUIManager* ui = nullptr;
    // What the other systems would hold.
    int maxReached = 0;
    // One entry per saved selection in order, so the size counts the saves and back() is the
    // latest.
    std::vector<std::string> saves;
    int starts = 0, wins = 0, endlessStarts = 0;
    bool endlessOpen = false;
    bool sound = true, haptic = true;
    int coins = 0;
    engine::Event<> coinsUpdated;
    std::vector<std::string> sounds;

    // UiLinks outlives a single test while these lambdas hold this fixture, so they are bound anew
    // for every test, before any screen exists to call them.
    void SetUp() override {
        engine::Log::SetEcho(false);
        UiLinks& l = UiLinks::Get();
        l.maxReachedLevelId = [this] { return maxReached; };
        l.setSelectedLevelToPlay = [this](const std::string& id) { saves.push_back(id); };
        l.startSelectedLevel = [this] { ++starts; };
        l.endLevelWithSuccess = [this] { ++wins; };
        l.endlessUnlocked = [this] { return endlessOpen; };
        l.startEndless = [this] { ++endlessStarts; };
        l.soundEffectsEnabled = [this] { return sound; };
        l.toggleSoundEffects = [this](bool on) { sound = on; };
        l.hapticEnabled = [this] { return haptic; };
        l.toggleHaptic = [this](bool on) { haptic = on; };
        l.coinAmount = [this] { return coins; };
        // Hands out the address of the fixture's own event, so a test can raise coinsUpdated and
        // reach whoever subscribed through the link.
        l.currenciesUpdated = [this] { return &coinsUpdated; };
        l.playSoundEffect = [this](const std::string& clip, bool) { sounds.push_back(clip); };
    }
    // Kept apart from SetUp so that a test can still change the fields before the UI is built.
    void Boot() {
        SceneObject* root = rt.CreateObject("TalUIManager");
        ui = root->AddComponent<TalUIManager>();
        uitest::InitializeSystem(*ui);
    }
    SceneObject& Find(const std::string& path) {
        SceneObject* o = ui->Owner().Find("Canvas/" + path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    MainMenuPanel& Menu() { return *Find("Panels/MainMenuPanel").GetComponent<MainMenuPanel>(); }
    LevelsMenuElement& Map() { return *Menu()._levelsMenuElement; }
    LevelSelectionElement& Level(int order) { return *Map().Elements()[order]; }
    void OpenMenu() {
        ui->OpenPanelWithName("MainMenuPanel");
        uitest::Frames(rt, 20);
    }
    // Judged by the sprite on the button and not by a state flag, so the checks cover what the
    // player sees.
    bool Reached(int order) {
        return Level(order)._backgroundImage->sprite ==
               UiLinks::Get().levelMapSprite(UiLinks::MapSprite::ButtonReached);
    }
    // The route of an order leads on to the next level and lights once its own level is completed:
    // with maxReached at 5, route 4 is lit and route 5 is not.
    bool RouteLit(int order) {
        return Level(order)._levelButtonRoute->_dotImage->sprite ==
               UiLinks::Get().levelMapSprite(UiLinks::MapSprite::RouteCompleted);
    }
    // The selection pulse moves this scale; 1.0 is the size at rest.
    float ButtonScale(int order) { return Level(order).SelfButton->GetTransform().LocalScale().x; }
};

// With maxReached at 0 the first level is reached but not completed, so its button is lit while
// its route is dark. Orders run from 0 to 25 and the printed numbers from 1 to 26.
TEST_F(ScreensFixture, FreshPlayerSeesTheFirstLevelSelectedAndTheRestLocked) {
    Boot();
    OpenMenu();
    ASSERT_EQ(Map().Elements().size(), 26u);
    EXPECT_TRUE(Reached(0));
    EXPECT_FALSE(RouteLit(0));
    for (int i = 1; i < 26; ++i) EXPECT_FALSE(Reached(i)) << i;
    EXPECT_EQ(Level(0)._levelNumberText->text, "1");
    EXPECT_EQ(Level(25)._levelNumberText->text, "26");
    EXPECT_FALSE(Level(25)._levelButtonRoute->Owner().ActiveSelf())
        << "the last level has no route";
    EXPECT_TRUE(Level(24)._levelButtonRoute->Owner().ActiveSelf());

    EXPECT_EQ(Map().SelectedElement(), &Level(0));
    EXPECT_TRUE(Map().SelectionPulsing());
    // Comparing the whole list proves that opening the menu saves the selection exactly once.
    EXPECT_EQ(saves, std::vector<std::string>{"Level000"});
    EXPECT_TRUE(Menu()._playButtonAddOn->Interactable());
    // The map is framed at 400 - 220 * order: 400 for the first level, -700 for order 5 and -5100
    // for order 25.
    EXPECT_FLOAT_EQ(Map()._mapScroll->AnchoredPosition().y, 400.0f);

    uitest::Tap(rt, Find("Panels/MainMenuPanel/PlayButton"));
    EXPECT_EQ(starts, 1);
    // The press gives the first sound and the release the second. Nothing comes before them, so
    // opening the menu is silent.
    EXPECT_EQ(sounds, (std::vector<std::string>{"ButtonDown", "ButtonUp"}));
}

TEST_F(ScreensFixture, TappingALockedLevelMovesThePulseAndLocksPlayUntilTheNextOpening) {
    maxReached = 5;
    Boot();
    OpenMenu();
    EXPECT_TRUE(RouteLit(4));
    EXPECT_TRUE(Reached(5));
    EXPECT_FALSE(RouteLit(5)) << "reached but not yet completed";
    EXPECT_FALSE(Reached(6));
    EXPECT_EQ(Map().SelectedElement(), &Level(5));
    EXPECT_FLOAT_EQ(Map()._mapScroll->AnchoredPosition().y, 400.0f - 220.0f * 5);

    // Order 7 lies beyond maxReached, yet it can still be selected and is saved. The lock shows in
    // the play button, not in the selection.
    uitest::Tap(rt, Level(7).SelfButton->Owner());
    EXPECT_EQ(Map().SelectedElement(), &Level(7));
    EXPECT_FLOAT_EQ(ButtonScale(5), 1.0f) << "the old selection stops pulsing at rest size";
    // The pulse starts from rest size, so it needs some frames before the scale can be told from
    // 1.0.
    uitest::Frames(rt, 10);
    EXPECT_GT(ButtonScale(7), 1.0f);
    EXPECT_EQ(saves.back(), "Level007");
    EXPECT_FALSE(Menu()._playButtonAddOn->Interactable());
    uitest::Tap(rt, Find("Panels/MainMenuPanel/PlayButton"));
    EXPECT_EQ(starts, 0);
    // The list covers the whole test so far, so the tap on the locked level made no sound through
    // this link either.
    EXPECT_TRUE(sounds.empty()) << "a locked play button neither clicks nor sounds";

    ui->CloseCurrentPanel();
    uitest::Frames(rt, 5);
    // Counted after the closing, so the one extra save expected below belongs to the opening
    // alone.
    const std::size_t savesBefore = saves.size();
    OpenMenu();
    // Reopening goes back to the highest reached level and forgets the locked choice, which also
    // unlocks the play button.
    EXPECT_EQ(Map().SelectedElement(), &Level(5));
    EXPECT_EQ(saves.size(), savesBefore + 1) << "every opening saves the re-selection once";
    EXPECT_EQ(saves.back(), "Level005");
    EXPECT_TRUE(Menu()._playButtonAddOn->Interactable());
}

// The finger drags the map through the whole route and no further; a drag that ends on a level
// selects nothing (the button pressed when it began hears the finger go up), a tap still does.
TEST_F(ScreensFixture, DraggingTheMapScrollsItBetweenItsEndsAndSelectsNothing) {
    maxReached = 5;
    Boot();
    OpenMenu();
    const float focused = 400.0f - 220.0f * 5;
    EXPECT_FLOAT_EQ(Map().Scroll(), focused) << "the selected level framed on opening";
    auto* window = Map()._mapWindow;
    // Screen pixels per layout unit. Fingers move in pixels while the scroll is kept in units, so
    // a drag of 300 * perUnit pixels should scroll by 300 units.
    const float perUnit = window->WorldRect().size.y / window->Size().y;
    // From the selected level's own button: a press that becomes a drag.
    const glm::vec2 start = uitest::CenterOf(Level(5).SelfButton->Owner());
    // Moves the finger by dy screen pixels in ten steps with a frame after each, so the map sees a
    // drag in progress and not a jump. The release is at the point of the last step and adds no
    // movement of its own.
    auto drag = [&](glm::vec2 from, float dy) {
        uitest::Press(rt, from);
        for (int k = 1; k <= 10; ++k) {
            engine::PointerDevice::Get().SetContact(0, true, from + glm::vec2(0.0f, dy * k / 10));
            rt.Frame(uitest::kFrame);
        }
        uitest::Release(rt, from + glm::vec2(0.0f, dy));
    };
    const std::size_t savesBefore = saves.size();
    drag(start, -300.0f * perUnit);  // down: the lower levels come into view
    // The order 5 framing is -700, so 300 units further down gives -1000.
    EXPECT_NEAR(Map().Scroll(), focused - 300.0f, 0.5f);
    EXPECT_FALSE(Map().Dragging());
    EXPECT_EQ(saves.size(), savesBefore) << "a drag is no tap";
    EXPECT_EQ(Map().SelectedElement(), &Level(5));

    // Strokes across the window, as a thumb goes: up to the first level and down to the last.
    const glm::vec2 low =
        window->WorldRect().min + glm::vec2(window->WorldRect().size.x * 0.5f, 30.0f);
    // Both ends lie 30 pixels inside the window, so every stroke starts and finishes on the map.
    const glm::vec2 high = low + glm::vec2(0.0f, window->WorldRect().size.y - 60.0f);
    for (int k = 0; k < 12; ++k) drag(low, high.y - low.y);
    // The strokes go on pushing against the end, so an exact 400 shows that the scroll is held
    // there and the excess is dropped.
    EXPECT_FLOAT_EQ(Map().Scroll(), 400.0f) << "the first level stands where a focused one does";
    // From 400 to -5100 is 5500 units, so the twelve strokes must average about 459 units each to
    // get there.
    for (int k = 0; k < 12; ++k) drag(high, low.y - high.y);
    EXPECT_FLOAT_EQ(Map().Scroll(), 400.0f - 220.0f * 25);

    // A short wobble is still a tap.
    for (int k = 0; k < 12; ++k) drag(low, high.y - low.y);
    // Read after the scrolling, because the button moves with the map and an earlier centre would
    // miss it.
    const glm::vec2 first = uitest::CenterOf(Level(1).SelfButton->Owner());
    uitest::Press(rt, first);
    // Five pixels stay below the distance at which a press turns into a drag, so the release still
    // counts as a click.
    engine::PointerDevice::Get().SetContact(0, true, first + glm::vec2(0.0f, 5.0f));
    rt.Frame(uitest::kFrame);
    uitest::Release(rt, first + glm::vec2(0.0f, 5.0f));
    EXPECT_EQ(Map().SelectedElement(), &Level(1));
}

// 25 is the last order, and no higher value stands for a finished campaign. The last level has no
// route, so the final lit one is 24.
TEST_F(ScreensFixture, WithEveryLevelWonTheLastIsSelectedAndShownReached) {
    maxReached = 25;
    Boot();
    OpenMenu();
    EXPECT_TRUE(Reached(25));
    EXPECT_TRUE(RouteLit(24));
    EXPECT_EQ(Map().SelectedElement(), &Level(25));
    EXPECT_EQ(saves.back(), "Level025");
}

TEST_F(ScreensFixture, TheEndlessButtonShowsOnceTheCampaignIsWonAndStartsEndlessLevels) {
    Boot();
    OpenMenu();
    SceneObject& endless = Find("Panels/MainMenuPanel/EndlessButton");
    EXPECT_FALSE(endless.ActiveSelf());
    ui->CloseCurrentPanel();
    uitest::Frames(rt, 20);
    // Set while the menu is closed: the button's visibility has to be worked out again on the next
    // opening, on the same object that was hidden before.
    endlessOpen = true;  // Level025 won meanwhile
    OpenMenu();
    ASSERT_TRUE(endless.ActiveSelf());
    uitest::Tap(rt, endless);
    EXPECT_EQ(endlessStarts, 1);
    EXPECT_EQ(starts, 0) << "the selected campaign level is not started";
}

// The order inside Select matters: the id is looked up first, so a failed lookup leaves neither a
// save nor an event behind. The menu stays closed here because opening it would save a selection
// by itself.
TEST_F(ScreensFixture, AnUnknownLevelOrderStopsTheSelectionBeforeTheSave) {
    Boot();
    UiLinks::Get().levelIdFromOrder = [](int) -> std::string {
        throw std::out_of_range("no level");
    };
    int events = 0;
    Map().ALevelSelected.Subscribe([&](int) { ++events; });
    EXPECT_THROW(Level(3).Select(), std::out_of_range);
    EXPECT_TRUE(saves.empty());
    EXPECT_EQ(events, 0);
}

TEST_F(ScreensFixture, SettingsTogglesFlipTheSwitchesAndShowTheCurrentState) {
    Boot();
    OpenMenu();
    uitest::Tap(rt, Find("Panels/MainMenuPanel/Header/SettingsButton"));
    uitest::Frames(rt, 30);
    ASSERT_EQ(ui->CurrentPopup(), ui->FindPopup("SettingsPopup"));
    // This reference is used again after the popup has closed and reopened, which works because
    // the popup is hidden and not destroyed.
    SceneObject& soundRow = Find("PopupManager/SettingsPopup/SoundToggle");
    EXPECT_TRUE(soundRow.Find("EnabledIcon")->ActiveSelf());

    uitest::Tap(rt, soundRow);
    EXPECT_FALSE(sound);
    EXPECT_FALSE(soundRow.Find("EnabledIcon")->ActiveSelf());
    EXPECT_TRUE(soundRow.Find("DisabledIcon")->ActiveSelf());
    uitest::Tap(rt, Find("PopupManager/SettingsPopup/VibrationToggle"));
    EXPECT_FALSE(haptic);

    uitest::Tap(rt, Find("PopupManager/SettingsPopup/CloseButton"));
    uitest::Frames(rt, 20);
    EXPECT_EQ(ui->CurrentPopup(), nullptr);

    // Changed elsewhere while hidden: the next showing tells the truth.
    sound = true;
    ui->OpenPopupWithName("SettingsPopup");
    uitest::Frames(rt, 30);
    EXPECT_TRUE(soundRow.Find("EnabledIcon")->ActiveSelf());
    // A tap on the dimmed background closes the popup as well.
    uitest::Press(rt, {540, 100});
    uitest::Release(rt, {540, 100});
    uitest::Frames(rt, 20);
    EXPECT_EQ(ui->CurrentPopup(), nullptr);
}

// Reduced motion, asked by the system or chosen with the Motion switch: a popup fades in at its
// full size instead of growing from nothing; the player's switch wins over the system's wish.
TEST_F(ScreensFixture, ReducedMotionFadesPopupsInsteadOfGrowingThem) {
    Boot();
    SceneObject& popup = Find("PopupManager/SettingsPopup");
    // Opens the popup and samples scale and alpha after three frames, in the middle of the
    // animation. It then lets the opening finish, so a tap made after the call meets a fully open
    // popup.
    const auto opening = [&] {
        ui->OpenPopupWithName("SettingsPopup");
        uitest::Frames(rt, 3);
        const auto* group = popup.GetComponent<engine::ui::CanvasGroup>();
        // A popup without a group counts as opaque, so a missing fade fails the alpha check
        // instead of slipping through.
        const float alpha = group ? group->alpha : 1.0f;
        const float scale = popup.GetTransform().LocalScale().x;
        uitest::Frames(rt, 30);
        return std::pair{scale, alpha};
    };
    const auto close = [&] {
        uitest::Tap(rt, Find("PopupManager/SettingsPopup/CloseButton"));
        uitest::Frames(rt, 30);
        ASSERT_EQ(ui->CurrentPopup(), nullptr);
    };
    auto [scale, alpha] = opening();
    EXPECT_LT(scale, 0.99f) << "full motion grows the popup";
    SceneObject& motion = Find("PopupManager/SettingsPopup/MotionToggle");
    EXPECT_TRUE(motion.Find("EnabledIcon")->ActiveSelf());
    close();

    // The wish is static and not part of the runtime, so it would carry over into later tests; the
    // last line of this test takes it back.
    ReducedMotion::SetSystemWish(true);
    std::tie(scale, alpha) = opening();
    EXPECT_FLOAT_EQ(scale, 1.0f) << "reduced motion does not grow the popup";
    EXPECT_LT(alpha, 0.99f) << "it fades in";
    EXPECT_FALSE(motion.Find("EnabledIcon")->ActiveSelf()) << "the switch shows reduced motion";
    // The player asks for full motion: it holds although the system still wishes otherwise.
    uitest::Tap(rt, motion);
    EXPECT_FALSE(ReducedMotion::On());
    EXPECT_TRUE(motion.Find("EnabledIcon")->ActiveSelf());
    close();
    std::tie(scale, alpha) = opening();
    EXPECT_LT(scale, 0.99f);
    ReducedMotion::SetSystemWish(false);
}

// Two guards are checked: a tap during the opening must not count as a win, and a tap beside the
// popup must not lose it. One later tap then reports a single win and closes the popup.
TEST_F(ScreensFixture, VictoryButtonWorksOnlyOnceThePopupHasOpened) {
    Boot();
    ui->OpenPopupWithName("VictoryPopup");
    SceneObject& next = Find("PopupManager/VictoryPopup/NextLevelButton");
    uitest::Frames(rt, 3);
    uitest::Tap(rt, next);
    EXPECT_EQ(wins, 0) << "pressed during the opening animation";
    uitest::Frames(rt, 30);
    uitest::Press(rt, {540, 100});  // the background does not dismiss a won level
    uitest::Release(rt, {540, 100});
    EXPECT_EQ(ui->CurrentPopup(), ui->FindPopup("VictoryPopup"));
    uitest::Tap(rt, next);
    EXPECT_EQ(wins, 1);
    uitest::Frames(rt, 20);
    EXPECT_EQ(ui->CurrentPopup(), nullptr);
}

// Decorations move in steps, so a screen where only they move is drawn a few times a second:
// over two seconds at 60 frames a second, the map's pulse changes the button at most 10 times a
// second and the guide's gliding hand at most 30, each still moving the whole time.
TEST_F(ScreensFixture, DecorationsMoveInStepsOfTheirOwnNotEveryFrame) {
    Boot();
    OpenMenu();
    GuideUIController* guide = GuideUIController::Instance();
    ASSERT_NE(guide, nullptr);
    guide->ToggleVisibility(true);
    guide->MoveHandAlong({100, 100}, {600, 900});
    int pulseChanges = 0, handChanges = 0;
    float scale = ButtonScale(0);
    glm::vec3 hand = guide->_tutorialHand->Position();
    // Compares each frame with the one before. A decoration moved on every frame would count close
    // to 120 changes.
    for (int f = 0; f < 120; ++f) {
        rt.Frame(uitest::kFrame);
        pulseChanges += ButtonScale(0) != scale ? 1 : 0;
        handChanges += guide->_tutorialHand->Position() != hand ? 1 : 0;
        scale = ButtonScale(0);
        hand = guide->_tutorialHand->Position();
    }
    // The lower bounds, half the allowed rate, keep a decoration that stands still from passing.
    EXPECT_GE(pulseChanges, 10);
    // Ten steps a second over two seconds, plus one for a step that falls on the edge of the
    // window: 21 here, and 61 for the hand.
    EXPECT_LE(pulseChanges, 2 * 10 + 1);
    EXPECT_GE(handChanges, 30);
    EXPECT_LE(handChanges, 2 * 30 + 1);
}

TEST_F(ScreensFixture, GuideHandPulsesOnceUntilStoppedAndRejectsUnknownAnimations) {
    Boot();
    GuideUIController* guide = GuideUIController::Instance();
    ASSERT_NE(guide, nullptr);
    guide->ToggleVisibility(true);
    guide->MoveHandTo({300, 500, 0}, GuideUIController::HandAnimationType::Click);
    EXPECT_NEAR(guide->_tutorialHand->Position().x, 300.0f, 1e-3f);
    // The click animation puts the hand at 0.8 at once, before any frame has run.
    EXPECT_FLOAT_EQ(guide->_tutorialHand->GetTransform().LocalScale().x, 0.8f);
    uitest::Frames(rt, 10);
    const float mid = guide->_tutorialHand->GetTransform().LocalScale().x;
    // Asking again for the running animation must change nothing; a restart would throw the scale
    // back to 0.8.
    guide->DoHandAnimation(GuideUIController::HandAnimationType::Click);  // already running
    EXPECT_FLOAT_EQ(guide->_tutorialHand->GetTransform().LocalScale().x, mid);

    // Hiding stops the tween but leaves the animation marked active. These are two separate
    // states, so showing or asking again does not bring the tween back.
    guide->ToggleVisibility(false);
    EXPECT_FALSE(guide->HandTweenRunning());
    EXPECT_TRUE(guide->HandAnimActive());
    guide->DoHandAnimation(GuideUIController::HandAnimationType::Click);
    EXPECT_FALSE(guide->HandTweenRunning()) << "still counted as active until a None";
    // None is what clears the active mark.
    guide->DoHandAnimation(GuideUIController::HandAnimationType::None);
    EXPECT_FALSE(guide->HandAnimActive());
    // 7 is no named animation, and it has to be refused with an exception instead of being
    // ignored.
    EXPECT_THROW(guide->DoHandAnimation(static_cast<GuideUIController::HandAnimationType>(7)),
                 std::out_of_range);
}

TEST_F(ScreensFixture, CoinCounterShowsAtOnceThenCountsWhilePulsing) {
    coins = 1200;
    Boot();
    OpenMenu();
    auto* money = Find("Panels/MainMenuPanel/Header/CoinIndicator").GetComponent<MoneyIndicator>();
    // The first showing writes the amount directly, without counting up from zero.
    EXPECT_EQ(money->_collectibleAmountText->text, "1.20K");
    coins = 1500;
    coinsUpdated.Raise();
    uitest::Frames(rt, 6);
    // Six frames in, the count must be strictly between the old and the new amount; a jump
    // straight to 1500 would fail here.
    EXPECT_GT(money->ShownAmount(), 1200);
    EXPECT_LT(money->ShownAmount(), 1500);
    EXPECT_TRUE(money->Pulsing());
    // A second change completes the running count first, then counts on.
    coins = 2000;
    coinsUpdated.Raise();
    EXPECT_EQ(money->_collectibleAmountText->text, "1.50K");
    uitest::Frames(rt, 20);
    EXPECT_EQ(money->_collectibleAmountText->text, "2.00K");
    EXPECT_FALSE(money->Pulsing());
    // The second change cut into a running pulse, so this shows that the icon still ends at its
    // exact rest size.
    EXPECT_FLOAT_EQ(money->Icon->GetTransform().LocalScale().x, 1.0f);
}

// The suffix is chosen from the value before rounding: 999999 is below a million, so it becomes
// 999.999K and rounds to 1000.00K, not to 1.00M.
TEST(IntegerExtensionsTest, AbbreviationsMinutesAndClamps) {
    const std::pair<int, const char*> abbreviated[] = {
        {999, "999"},          {1000, "1.00K"},    {1500, "1.50K"},
        {999999, "1000.00K"},  {1000000, "1.00M"}, {1234567, "1.23M"},
        {1000000000, "1.00B"}, {-1500, "-1.50K"},  {0, "0"}};
    for (auto [value, text] : abbreviated) {
        EXPECT_EQ(IntegerExtensions::AsAbbreviated(value), text) << value;
    }
    // The smallest 32-bit value has no positive counterpart in 32 bits, so its size cannot be had
    // by plain negation. At -2147483648 it has to read -2.15B.
    EXPECT_EQ(IntegerExtensions::AsAbbreviated(INT32_MIN), "-2.15B");
    // Minutes are the whole sixties and seconds the rest, both padded to two digits: 125 is 2 * 60
    // + 5.
    EXPECT_EQ(IntegerExtensions::FormatToMmss(125), "02 : 05");
    EXPECT_EQ(IntegerExtensions::FormatToMmss(600), "10 : 00");
    EXPECT_EQ(IntegerExtensions::FormatToMmss(59), "00 : 59");
    EXPECT_EQ(IntegerExtensions::ClampBetween(15, 0, 10), 10);
    EXPECT_EQ(IntegerExtensions::ClampBetween(-3, 0, 10), 0);
}

}  // namespace

namespace {

TEST_F(ScreensFixture, EveryButtonIsAFingerSizedTarget) {
    Boot();
    auto buttons = ui->Owner().GetComponentsInChildren<engine::ui::Button>(true);
    // Guards against an empty search passing the loop unnoticed. No panel has been opened here, so
    // the buttons of hidden screens have to be found too.
    ASSERT_GT(buttons.size(), 30u);
    for (engine::ui::Button* b : buttons) {
        glm::vec2 size = b->Owner().GetComponent<engine::ui::RectTransform>()->Size();
        // The shorter side decides, so a wide but flat button is judged by its height. Sizes are
        // in layout units and do not change with the screen.
        EXPECT_GE(std::min(size.x, size.y), Game::UISystem::Scripts::GameUiLayout::kMinTouchTarget)
            << b->Owner().Path();
    }
}

}  // namespace

namespace {

TEST_F(ScreensFixture, CoinsFlyIntoTheCounterEachWithItsSoundAndTheBurstGoesAway) {
    Boot();
    OpenMenu();
    auto* money = Find("Panels/MainMenuPanel/Header/CoinIndicator").GetComponent<MoneyIndicator>();
    coins = 40;
    // The counter reads the new amount through the link, as coinsUpdated is not raised here.
    money->OnCoinEarnedAt({540, 960, 0});
    // Looked up afresh on every call, because the emitter is created by the burst and destroyed
    // again after it.
    auto bursts = [&] {
        return money->Owner().GetComponentsInChildren<engine::ui::UiParticleEmitter>(true).size();
    };
    EXPECT_EQ(bursts(), 1u);
    uitest::Frames(rt, 120);
    // The burst shows a fixed handful: five coins land and sound, while the counter ends at the
    // full 40.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "CoinTaken"), 5);
    EXPECT_EQ(money->ShownAmount(), 40);
    EXPECT_EQ(bursts(), 0u) << "the burst is destroyed after its last coin";
}

}  // namespace

namespace {

// The button's look is decided twice, at the press and again at the release, and the test switches
// interactability between the two.
TEST_F(ScreensFixture, PressedLookFollowsInteractabilityAtPressAndAtRelease) {
    Boot();
    OpenMenu();
    SceneObject& play = Find("Panels/MainMenuPanel/PlayButton");
    auto* face = play.Find("Face")->GetComponent<engine::ui::RectTransform>();
    auto* addOn = play.GetComponent<ButtonAddOn>();
    const float rest = face->AnchoredPosition().y;
    const glm::vec2 c = uitest::CenterOf(play);

    // Not interactable at the press: the face stays at rest and no sound is recorded.
    addOn->SetInteractable(false);
    uitest::Press(rt, c);
    EXPECT_FLOAT_EQ(face->AnchoredPosition().y, rest);
    uitest::Release(rt, c);

    addOn->SetInteractable(true);
    uitest::Press(rt, c);
    EXPECT_FLOAT_EQ(face->AnchoredPosition().y, addOn->_buttonInnerObjectPressedYPosition);
    addOn->SetInteractable(false);
    uitest::Release(rt, c);
    EXPECT_FLOAT_EQ(face->AnchoredPosition().y, addOn->_buttonInnerObjectPressedYPosition)
        << "stays down until a release while interactable";
    // The single entry comes from the second press. The first press was locked, and the last
    // release came after the button was disabled, so there is no "ButtonUp".
    EXPECT_EQ(sounds, std::vector<std::string>{"ButtonDown"});
    EXPECT_EQ(starts, 0);
}

}  // namespace
