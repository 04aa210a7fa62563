// The smaller frames of the game: the level panel (shown while a level is played; no content of
// its own) with its parameters, the settings popup, and the victory popup whose button ends the
// won level and returns to the main menu.
#pragma once

#include <string>

#include "engine/ui/Button.h"
#include "ui/ButtonAddOn.h"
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

class VictoryPopup : public Talwick::TalwickUi::TalPopupBase {
public:
    Talwick::TalwickUi::ButtonAddOn* _startNextLevelButtonAddOn = nullptr;

    std::string ContextKey() const override { return "VictoryPopup"; }
    void Initialize() override;
    void ToggleButtonInteractability(bool isInteractable);

protected:
    void DoBeforeOpening() override;
    void DoAfterOpening() override;

private:
    void SubscribeButtons();
    void OnStartNextLevelButtonClicked();
};

}  // namespace Game::UISystem::Scripts
