// A button that flips one of the player's switches and shows its state with one of two icons.
// The icons are refreshed whenever the button becomes visible, so a switch changed elsewhere
// while it was hidden still shows correctly.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Button.h"

namespace Game::UISystem::Scripts {

class TogglerButtonBase : public engine::Component {
public:
    engine::ui::Button* _selfButton = nullptr;
    engine::SceneObject* _enabledIcon = nullptr;
    engine::SceneObject* _disabledIcon = nullptr;

    virtual bool IsEnabled() const = 0;
    virtual void DoOnClick() = 0;

    void UpdateButtonStatus();
    void OnClicked();

    void Awake() override;
    void OnEnable() override { UpdateButtonStatus(); }
};

class ToggleSoundEffectsButton : public TogglerButtonBase {
public:
    bool IsEnabled() const override;
    void DoOnClick() override;
};

class ToggleVibrationEffectsButton : public TogglerButtonBase {
public:
    bool IsEnabled() const override;
    void DoOnClick() override;
};

// Rope colours (ropes/RopeColours.h): takes effect from the next level played.
class ToggleRopeColoursButton : public TogglerButtonBase {
public:
    bool IsEnabled() const override;
    void DoOnClick() override;
};

// "Motion": on is full motion, off is reduced (ui/ReducedMotion.h).
class ToggleMotionButton : public TogglerButtonBase {
public:
    bool IsEnabled() const override;
    void DoOnClick() override;
};

}  // namespace Game::UISystem::Scripts
