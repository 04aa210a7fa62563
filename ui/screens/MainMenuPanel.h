// The main menu: the level map, the play button that starts the selected level, the settings
// button and the coin counter. Every opening refreshes the map and selects the furthest level the
// player may play.
#pragma once

#include "engine/ui/Button.h"
#include "ui/ButtonAddOn.h"
#include "ui/TalUIFrameBase.h"
#include "ui/screens/LevelsMenuElement.h"

namespace Game::UI {

class MainMenuPanel : public Talwick::Ui::TalPanelBase {
public:
    LevelsMenuElement* _levelsMenuElement = nullptr;
    engine::ui::Button* _settingsButton = nullptr;
    Talwick::Ui::ButtonAddOn* _playButtonAddOn = nullptr;
    // Shown once the campaign is done: plays the next endless level.
    Talwick::Ui::ButtonAddOn* _endlessButtonAddOn = nullptr;

    std::string ContextKey() const override { return "MainMenuPanel"; }
    void Initialize() override;

protected:
    void DoBeforeOpening() override;

private:
    void SubscribeElements();
    void OnPlayButtonClicked();
    void OnEndlessButtonClicked();
    void OnSettingsButtonClicked();
    void OnALevelSelected(int selectedLevelId);
};

}  // namespace Game::UI
