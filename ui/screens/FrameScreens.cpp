// The main menu and the smaller frames; see MainMenuPanel.h and FrameScreens.h.
#include "ui/screens/FrameScreens.h"

#include "engine/core/ComponentRegistry.h"
#include "ui/TalUIManager.h"
#include "ui/UiLinks.h"
#include "ui/screens/MainMenuPanel.h"

namespace Game::UISystem::Scripts {

using Talwick::TalwickUi::TalUIManager;
using Talwick::TalwickUi::UiLinks;

void MainMenuPanel::Initialize() {
    TalPanelBase::Initialize();
    SubscribeElements();
    if (_levelsMenuElement) _levelsMenuElement->InitializeChapterButtons();
}

void MainMenuPanel::SubscribeElements() {
    if (_settingsButton) {
        _settingsButton->onClick.Subscribe(this, &MainMenuPanel::OnSettingsButtonClicked);
    }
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
        const bool open = UiLinks::Get().endlessUnlocked && UiLinks::Get().endlessUnlocked();
        _endlessButtonAddOn->Owner().SetActive(open);
    }
    if (_dailyStreakText) {
        const int streak = UiLinks::Get().dailyStreak ? UiLinks::Get().dailyStreak() : 0;
        _dailyStreakText->text = streak > 0 ? "streak " + std::to_string(streak) : "";
    }
    if (!_levelsMenuElement) return;
    _levelsMenuElement->RefreshElements();
    _levelsMenuElement->SelectMaxReachedLevelElement();
    // Back from a level through the level bar: that level stays the selected one.
    if (ReturnToLevelOrder) {
        _levelsMenuElement->SelectLevelElement(*ReturnToLevelOrder);
        ReturnToLevelOrder.reset();
    }
    _levelsMenuElement->FocusOnSelectedLevel();
}

void MainMenuPanel::OnPlayButtonClicked() {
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

void MainMenuPanel::OnALevelSelected(int selectedLevelId) {
    if (_playButtonAddOn) {
        _playButtonAddOn->SetInteractable(UiLinks::Get().maxReachedLevelId() >= selectedLevelId);
    }
}

void SettingsPopup::Initialize() {
    TalPopupBase::Initialize();
    SubscribeButtons();
}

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

// The button cannot be pressed while the popup is still opening.
void VictoryPopup::DoBeforeOpening() {
    TalPopupBase::DoBeforeOpening();
    ToggleButtonInteractability(false);
}
void VictoryPopup::DoAfterOpening() {
    TalPopupBase::DoAfterOpening();
    ToggleButtonInteractability(true);
}

void VictoryPopup::ToggleButtonInteractability(bool isInteractable) {
    if (_startNextLevelButtonAddOn) _startNextLevelButtonAddOn->SetInteractable(isInteractable);
}

void VictoryPopup::OnStartNextLevelButtonClicked() {
    UiLinks::Get().endLevelWithSuccess();
    Close();
}

TW_REGISTER_COMPONENT(MainMenuPanel)
TW_REGISTER_COMPONENT(LevelPanel)
TW_REGISTER_COMPONENT(SettingsPopup)
TW_REGISTER_COMPONENT(VictoryPopup)

}  // namespace Game::UISystem::Scripts
