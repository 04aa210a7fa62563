// The smaller frames of the game: the level panel (shown while a level is played; no content of
// its own) with its parameters, the settings popup, and the victory popup whose button ends the
// won level and returns to the main menu.
#pragma once

#include <string>

#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "ui/ButtonAddOn.h"
#include "ui/MoneyIndicator.h"
#include "ui/TalUIFrameBase.h"

namespace Game::UISystem::Scripts {

class LevelPanel : public Talwick::TalwickUi::TalPanelBase {
public:
    std::string ContextKey() const override { return "LevelPanel"; }
};

class LevelPanelParameters : public Talwick::TalwickUi::TalFrameParameterBase {
public:
    explicit LevelPanelParameters(std::string levelName) : _levelName(std::move(levelName)) {}
    std::string FrameKey() const override { return "LevelPanel"; }
    const std::string& LevelName() const { return _levelName; }

private:
    std::string _levelName;
};

class SettingsPopup : public Talwick::TalwickUi::TalPopupBase {
public:
    engine::ui::Button* _closeButton = nullptr;

    std::string ContextKey() const override { return "SettingsPopup"; }
    void Initialize() override;

private:
    void SubscribeButtons();
    void OnCloseButtonClicked() { Close(); }
};

// The win's card: the figure's name, the moves against par, the star (gold when won within
// par, drawn in after the card opens), and the coins the win paid, flying from the figure to
// the card's counter.
class VictoryPopup : public Talwick::TalwickUi::TalPopupBase {
public:
    static constexpr float kStarDelay = 0.1f;
    static constexpr float kStarDuration = 0.45f;
    // The "+20" over the figure: pixels above its top node, gold on the dark wall.
    static constexpr float kEarnTextRise = 60.0f;
    static constexpr float kEarnTextSize = 64.0f;
    static constexpr glm::vec4 kEarnTextColor{1.0f, 0.84f, 0.3f, 1.0f};

    Talwick::TalwickUi::ButtonAddOn* _startNextLevelButtonAddOn = nullptr;
    engine::ui::Text* _figureText = nullptr;
    engine::ui::Text* _movesText = nullptr;
    engine::ui::Text* _starText = nullptr;
    engine::SceneObject* _star = nullptr;       // the gold star, within par
    engine::SceneObject* _starEmpty = nullptr;  // its outline, over par
    Talwick::TalwickUi::MoneyIndicator* _coinCounter = nullptr;

    std::string ContextKey() const override { return "VictoryPopup"; }
    void Initialize() override;
    void ToggleButtonInteractability(bool isInteractable);
    void OnDestroy() override { _starTween.Kill(); }

    // The texts the card shows for a win (moves and par as the level bar counts them; a par
    // below 0 is not known; `earnsStar` is false for a made level, which records no star).
    static std::string MovesLine(int moves, int par);
    static std::string StarLine(bool withinPar, int par, bool earnsStar);

protected:
    void DoBeforeOpening() override;
    void DoAfterOpening() override;

private:
    void SubscribeButtons();
    void OnStartNextLevelButtonClicked();
    void ShowWin();
    void PayCoins();

    engine::Tween _starTween;
    int _coinsToFly = 0;
};

}  // namespace Game::UISystem::Scripts
