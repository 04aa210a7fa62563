// The main menu: the level map, the play button that starts the selected level, the day's puzzle,
// endless levels once the campaign is done, the settings button, the shop's, My levels' and the
// level editor's buttons and the coin counter. Every opening refreshes the map and selects the
// furthest level the player may play.
#pragma once

#include <optional>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "ui/ButtonAddOn.h"
#include "ui/TalUIFrameBase.h"
#include "ui/screens/LevelsMenuElement.h"

namespace Game::UISystem::Scripts {

class MainMenuPanel : public Talwick::TalwickUi::TalPanelBase {
public:
    LevelsMenuElement* _levelsMenuElement = nullptr;
    engine::ui::Button* _settingsButton = nullptr;
    engine::ui::Button* _shopButton = nullptr;
    // The player's own levels and the paste field for a level's code.
    engine::ui::Button* _myLevelsButton = nullptr;
    engine::ui::Button* _editorButton = nullptr;  // the level editor
    Talwick::TalwickUi::ButtonAddOn* _playButtonAddOn = nullptr;
    // Shown once the campaign is done: plays the next endless level.
    Talwick::TalwickUi::ButtonAddOn* _endlessButtonAddOn = nullptr;
    // The day's puzzle, and the streak of days it was won in a row ("streak 3"; empty at 0).
    Talwick::TalwickUi::ButtonAddOn* _dailyButtonAddOn = nullptr;
    engine::ui::Text* _dailyStreakText = nullptr;

    std::string ContextKey() const override { return "MainMenuPanel"; }
    void Initialize() override;

    // Set when the player leaves a level through the level bar's back button: the next opening
    // selects that level (by order) after the furthest reached one, so the map shows it selected.
    static inline std::optional<int> ReturnToLevelOrder;

protected:
    void DoBeforeOpening() override;

private:
    void SubscribeElements();
    void OnPlayButtonClicked();
    void OnEndlessButtonClicked();
    void OnDailyButtonClicked();
    void OnSettingsButtonClicked();
    void OnShopButtonClicked();
    void OnMyLevelsButtonClicked();
    void OnEditorButtonClicked();
    void OnALevelSelected(int selectedLevelId);
};

}  // namespace Game::UISystem::Scripts
