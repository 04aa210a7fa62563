// Switch buttons; see TogglerButtonBase.h.
#include "ui/screens/TogglerButtonBase.h"

#include "engine/core/SceneObject.h"
#include "ropes/RopeColours.h"
#include "ui/ReducedMotion.h"
#include "ui/UiLinks.h"

namespace Game::UISystem::Scripts {

using Talwick::TalwickUi::UiLinks;

// A button assigned beforehand is kept; otherwise one is looked for on the same object. With
// neither, the icons still follow the switch but nothing flips it.
void TogglerButtonBase::Awake() {
    if (!_selfButton) _selfButton = Owner().GetComponent<engine::ui::Button>();
    if (_selfButton) _selfButton->onClick.Subscribe(this, &TogglerButtonBase::OnClicked);
}

void TogglerButtonBase::UpdateButtonStatus() {
    const bool on = IsEnabled();
    if (_enabledIcon) _enabledIcon->SetActive(on);
    if (_disabledIcon) _disabledIcon->SetActive(!on);
}

// The switch is flipped first, because UpdateButtonStatus reads the state back through IsEnabled
// instead of inverting the icons.
void TogglerButtonBase::OnClicked() {
    DoOnClick();
    UpdateButtonStatus();
}

// The link is called unchecked, and OnEnable already gets here through UpdateButtonStatus, so it
// must be set before the button is enabled.
bool ToggleSoundEffectsButton::IsEnabled() const {
    return UiLinks::Get().soundEffectsEnabled();
}
void ToggleSoundEffectsButton::DoOnClick() {
    UiLinks::Get().toggleSoundEffects(!UiLinks::Get().soundEffectsEnabled());
}

bool ToggleVibrationEffectsButton::IsEnabled() const {
    return UiLinks::Get().hapticEnabled();
}
void ToggleVibrationEffectsButton::DoOnClick() {
    UiLinks::Get().toggleHaptic(!UiLinks::Get().hapticEnabled());
}

bool ToggleRopeColoursButton::IsEnabled() const {
    return Game::RopeSystem::Scripts::RopeColours::Enabled();
}
void ToggleRopeColoursButton::DoOnClick() {
    Game::RopeSystem::Scripts::RopeColours::SetEnabled(
        !Game::RopeSystem::Scripts::RopeColours::Enabled());
}

// Inverted, as the stored switch is the reduction: On() true shows the disabled icon, and a click
// then sets it to false.
bool ToggleMotionButton::IsEnabled() const {
    return !Talwick::TalwickUi::ReducedMotion::On();
}
void ToggleMotionButton::DoOnClick() {
    Talwick::TalwickUi::ReducedMotion::Set(!Talwick::TalwickUi::ReducedMotion::On());
}

}  // namespace Game::UISystem::Scripts
