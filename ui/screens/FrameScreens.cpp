// The main menu and the smaller frames; see MainMenuPanel.h and FrameScreens.h.
#include "ui/screens/FrameScreens.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "gamecycle/PlayerAids.h"
#include "ui/FloatingUiObjectsController.h"
#include "ui/TalUIManager.h"
#include "ui/UiLinks.h"
#include "ui/screens/GameUiLayout.h"
#include "ui/screens/MainMenuPanel.h"

namespace Game::UISystem::Scripts {

namespace {
// Drives the main menu and the settings and victory popups, whose widgets the layout code builds
// and stores in their public pointers. Initialize wires the clicks, and DoBeforeOpening fills in
// what the frame shows, so texts and selections are fresh at each opening. Menu clicks leave
// either through the callbacks in UiLinks, which start play, or through TalUIManager, which opens
// another frame. The victory card takes its figures from PlayerAids before it opens and keeps the
// coins to pay in _coinsToFly until it has opened.
engine::ui::SpriteRef CoinIcon() {
    return engine::ui::MakeSprite("Icon_coin", engine::ui::Sprite::Shape::Icon, 0.0f,
                                  glm::vec4(1.0f), "coin");
}
}  // namespace

using Talwick::TalwickUi::TalUIManager;
using Talwick::TalwickUi::UiLinks;

// Subscribes before the chapter buttons are initialised, so a selection raised during that step
// would already reach OnALevelSelected.
void MainMenuPanel::Initialize() {
    TalPanelBase::Initialize();
    SubscribeElements();
    if (_levelsMenuElement) _levelsMenuElement->InitializeChapterButtons();
}

// A widget the layout left null is skipped. Plain buttons take a member function, while the add-on
// buttons take a lambda that captures this panel.
void MainMenuPanel::SubscribeElements() {
    if (_settingsButton) {
        _settingsButton->onClick.Subscribe(this, &MainMenuPanel::OnSettingsButtonClicked);
    }
    if (_shopButton) _shopButton->onClick.Subscribe(this, &MainMenuPanel::OnShopButtonClicked);
    if (_myLevelsButton)
        _myLevelsButton->onClick.Subscribe(this, &MainMenuPanel::OnMyLevelsButtonClicked);
    if (_editorButton)
        _editorButton->onClick.Subscribe(this, &MainMenuPanel::OnEditorButtonClicked);
    if (_playButtonAddOn) _playButtonAddOn->AddListenerOnClick([this] { OnPlayButtonClicked(); });
    if (_endlessButtonAddOn) {
        _endlessButtonAddOn->AddListenerOnClick([this] { OnEndlessButtonClicked(); });
    }
    if (_dailyButtonAddOn)
        _dailyButtonAddOn->AddListenerOnClick([this] { OnDailyButtonClicked(); });
    if (_levelsMenuElement) {
        _levelsMenuElement->ALevelSelected.Subscribe(this, &MainMenuPanel::OnALevelSelected);
    }
}

void MainMenuPanel::DoBeforeOpening() {
    TalPanelBase::DoBeforeOpening();
    if (_endlessButtonAddOn) {
        // With no endlessUnlocked callback linked, the button is hidden just as it is while
        // endless is locked.
        const bool open = UiLinks::Get().endlessUnlocked && UiLinks::Get().endlessUnlocked();
        _endlessButtonAddOn->Owner().SetActive(open);
    }
    if (_dailyStreakText) {
        // A streak of 3 reads "streak 3"; zero, or no callback, leaves the line blank.
        const int streak = UiLinks::Get().dailyStreak ? UiLinks::Get().dailyStreak() : 0;
        _dailyStreakText->text = streak > 0 ? "streak " + std::to_string(streak) : "";
    }
    // Returning here leaves ReturnToLevelOrder set, since it is consumed further down.
    if (!_levelsMenuElement) return;
    _levelsMenuElement->RefreshElements();
    _levelsMenuElement->SelectMaxReachedLevelElement();
    // Back from a level through the level bar: that level stays the selected one.
    if (ReturnToLevelOrder) {
        // Must follow the selection of the furthest level, which would otherwise override it. The
        // reset makes it count for one opening, and the focus comes last so that the map moves to
        // the final choice.
        _levelsMenuElement->SelectLevelElement(*ReturnToLevelOrder);
        ReturnToLevelOrder.reset();
    }
    _levelsMenuElement->FocusOnSelectedLevel();
}

void MainMenuPanel::OnPlayButtonClicked() {
    // startCampaign is optional and runs before the level starts; startSelectedLevel is called
    // unchecked, so it must be linked before the menu can be used.
    if (UiLinks::Get().startCampaign) UiLinks::Get().startCampaign();
    UiLinks::Get().startSelectedLevel();
}

void MainMenuPanel::OnDailyButtonClicked() {
    UiLinks::Get().startDaily();
}

void MainMenuPanel::OnEndlessButtonClicked() {
    UiLinks::Get().startEndless();
}

void MainMenuPanel::OnSettingsButtonClicked() {
    if (TalUIManager* m = TalUIManager::Instance()) m->OpenPopupWithName("SettingsPopup");
}

void MainMenuPanel::OnShopButtonClicked() {
    if (TalUIManager* m = TalUIManager::Instance()) m->OpenPopupWithName("ShopPopup");
}

// A panel takes the place of the menu, so the menu is closed first; the settings and the shop are
// popups and open with the menu left in place.
void MainMenuPanel::OnMyLevelsButtonClicked() {
    if (TalUIManager* m = TalUIManager::Instance()) {
        m->CloseCurrentPanel();
        m->OpenPanelWithName("MyLevelsPanel");
    }
}

void MainMenuPanel::OnEditorButtonClicked() {
    if (TalUIManager* m = TalUIManager::Instance()) {
        m->CloseCurrentPanel();
        m->OpenPanelWithName("EditorPanel");
    }
}

void MainMenuPanel::OnALevelSelected(int selectedLevelId) {
    if (_playButtonAddOn) {
        // The furthest level reached is itself playable: with 7 reached, selecting 7 enables Play
        // and selecting 8 disables it.
        _playButtonAddOn->SetInteractable(UiLinks::Get().maxReachedLevelId() >= selectedLevelId);
    }
}

void SettingsPopup::Initialize() {
    TalPopupBase::Initialize();
    SubscribeButtons();
}

// Only the close button is wired here; the switch rows are components of their own, added by the
// layout.
void SettingsPopup::SubscribeButtons() {
    if (_closeButton) _closeButton->onClick.Subscribe(this, &SettingsPopup::OnCloseButtonClicked);
}

void VictoryPopup::Initialize() {
    TalPopupBase::Initialize();
    SubscribeButtons();
}

void VictoryPopup::SubscribeButtons() {
    if (_startNextLevelButtonAddOn) {
        _startNextLevelButtonAddOn->AddListenerOnClick([this] { OnStartNextLevelButtonClicked(); });
    }
}

// 12 moves with par 9 give "12 moves, par 9"; 1 move with par -1 gives "1 move".
std::string VictoryPopup::MovesLine(int moves, int par) {
    std::string line = std::to_string(moves) + (moves == 1 ? " move" : " moves");
    if (par >= 0) line += ", par " + std::to_string(par);
    return line;
}

// withinPar is tested before par, so par matters only for a miss: with a star to earn, par 6 gives
// "The star is for 6 moves" and par -1 gives "Well done!".
std::string VictoryPopup::StarLine(bool withinPar, int par, bool earnsStar) {
    // A made level (own, endless, daily) records no star: its card says how the moves stood
    // against par and promises nothing.
    if (!earnsStar) {
        if (withinPar) return "Within par!";
        return par >= 0 ? "Par is " + std::to_string(par) + (par == 1 ? " move" : " moves")
                        : "Well done!";
    }
    if (withinPar) return "Within par: a star!";
    return par >= 0 ? "The star is for " + std::to_string(par) + (par == 1 ? " move" : " moves")
                    : "Well done!";
}

// The button cannot be pressed while the popup is still opening.
void VictoryPopup::DoBeforeOpening() {
    TalPopupBase::DoBeforeOpening();
    ToggleButtonInteractability(false);
    ShowWin();
}
void VictoryPopup::DoAfterOpening() {
    TalPopupBase::DoAfterOpening();
    ToggleButtonInteractability(true);
    PayCoins();
}

// Works without a PlayerAids instance: par becomes -1, the moves line is blank, the star stays an
// outline and no coins are due.
void VictoryPopup::ShowWin() {
    using Game::LevelSystem::PlayerAids;
    // Placed anew at each opening because the screen's size decides whether the card stands beside
    // the figure or at the bottom.
    if (auto* rect = Owner().GetComponent<engine::ui::RectTransform>()) {
        const auto& screen = engine::Runtime::Current().screen;
        GameUiLayout::PlaceVictoryCard(*rect, {screen.width, screen.height});
    }
    const PlayerAids* aids = PlayerAids::Instance();
    const bool withinPar = aids && aids->WonWithinPar();
    const bool earnsStar = !aids || !aids->Generated();
    const int par = aids ? aids->Par() : -1;
    if (_figureText) {
        const std::string figure = aids ? aids->FigureName() : std::string();
        _figureText->text = figure.empty() ? "Well done!" : figure;
    }
    if (_movesText) _movesText->text = aids ? MovesLine(aids->Moves(), par) : std::string();
    if (_starText) _starText->text = StarLine(withinPar, par, earnsStar);
    // Nor is a gold star drawn for a level that records none: its outline stays.
    const bool goldStar = withinPar && earnsStar;
    if (_star) _star->SetActive(goldStar);
    if (_starEmpty) _starEmpty->SetActive(!goldStar);
    // The star is drawn in once the card stands: it grows from nothing past its size and back.
    _starTween.Kill();
    if (engine::SceneObject* shown = goldStar ? _star : _starEmpty) {
        engine::Transform& t = shown->GetTransform();
        t.SetLocalScale(glm::vec3(0.0f));
        // The delay runs from before the opening, so the opening's length is added: with the
        // layout's 0.3 s, growth starts at 0.4 s and ends at 0.85 s. The outline grows in the same
        // way as the gold star.
        _starTween = engine::Tween::Scale(t, 1.0f, kStarDuration)
                         .SetDelay(openingAnimationDuration + kStarDelay)
                         .SetEase(engine::Ease::OutBack)
                         .SetLink(*this);
    }
    // The counter starts from the coins before the win; they fly in once the card stands.
    _coinsToFly = aids ? std::max(0, aids->CoinsEarned()) : 0;
    if (_coinCounter) {
        // The hold is set before the redraw, so that the first amount shown already leaves out the
        // coins still to fly.
        _coinCounter->HoldBack(_coinsToFly);
        _coinCounter->UpdateView(true);
    }
}

// The coins rise from the figure that earned them and fly into the card's counter.
void VictoryPopup::PayCoins() {
    using Game::LevelSystem::PlayerAids;
    // Also makes a second call harmless, as the amount is zeroed once paid.
    if (_coinsToFly <= 0 || !_coinCounter) return;
    const PlayerAids* aids = PlayerAids::Instance();
    const auto box = aids ? aids->FigureScreenBox() : std::nullopt;
    const auto& screen = engine::Runtime::Current().screen;
    // The middle of the figure's box: corners (400, 1200) and (680, 1600) give (540, 1400).
    // Without a box the coins start from the screen's centre line, at 0.6 of its height.
    const glm::vec2 from = box ? (box->first + box->second) * 0.5f
                               : glm::vec2(screen.width * 0.5f, screen.height * 0.6f);
    _coinCounter->OnCoinEarnedAt(glm::vec3(from, 0.0f));
    // "+20" rises over the figure, on the picture's dark wall.
    auto* floating = Talwick::TalwickUi::FloatingUiObjectsController::Instance();
    auto* texts = floating ? floating->FloatingTextSpawnController() : nullptr;
    // The text needs a node to rise from; without one the coins still fly.
    if (texts && aids && aids->FigureTopNode()) {
        texts->SpawnResourceEarnTextWithTarget(aids->FigureTopNode(), _coinsToFly, kEarnTextRise,
                                               CoinIcon(), kEarnTextColor, kEarnTextSize);
    }
    _coinsToFly = 0;
}

void VictoryPopup::ToggleButtonInteractability(bool isInteractable) {
    if (_startNextLevelButtonAddOn) _startNextLevelButtonAddOn->SetInteractable(isInteractable);
}

void VictoryPopup::OnStartNextLevelButtonClicked() {
    // The layout turns off closing by the background for this card, so this handler is the
    // player's way out of a won level.
    UiLinks::Get().endLevelWithSuccess();
    Close();
}

// LevelPanel is registered here too, though its whole body is in the header.
TW_REGISTER_COMPONENT(MainMenuPanel)
TW_REGISTER_COMPONENT(LevelPanel)
TW_REGISTER_COMPONENT(SettingsPopup)
TW_REGISTER_COMPONENT(VictoryPopup)

}  // namespace Game::UISystem::Scripts
