// The haptics switch (read at start-up, stored only when toggled) and the preset plays.
#include "feedback/HapticController.h"

#include "data/TalPlayerDataManager.h"
#include "engine/core/ComponentRegistry.h"

namespace TalwickFeedback {

void HapticController::OnInitialize() {
    _hapticEnabled = Talwick::TalwickData::TalPlayerDataManager::GetBooleanPlayerPref(
        _hapticEnabledPrefKey, true);
}

void HapticController::ToggleHaptic(bool isEnabled) {
    _hapticEnabled = isEnabled;
    Talwick::TalwickData::TalPlayerDataManager::SetBooleanPlayerPref(_hapticEnabledPrefKey,
                                                                     isEnabled);
}

void HapticController::PlayHapticPreset(engine::HapticPreset preset) {
    if (_hapticEnabled) engine::Haptics::Get().Play(preset);
}

TW_REGISTER_COMPONENT(HapticController)

}  // namespace TalwickFeedback
