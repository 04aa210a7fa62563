// Plays the preset vibration patterns when the stored haptics switch is on.
#pragma once

#include "engine/haptics/Haptics.h"
#include "framework/GameSystemBase.h"

namespace TalwickFeedback {

class HapticController : public Talwick::GameSystemBase<HapticController> {
public:
    static constexpr const char* _hapticEnabledPrefKey = "tal_haptic_enabled";

    bool HapticEnabled() const { return _hapticEnabled; }
    // Flips the switch and stores it.
    void ToggleHaptic(bool isEnabled);

    void PlayLightHaptic() { PlayHapticPreset(engine::HapticPreset::LightImpact); }
    void PlayMediumHaptic() { PlayHapticPreset(engine::HapticPreset::MediumImpact); }
    void PlaySuccessHaptic() { PlayHapticPreset(engine::HapticPreset::Success); }
    void PlaySelectionHaptic() { PlayHapticPreset(engine::HapticPreset::Selection); }
    void PlayFailHaptic() { PlayHapticPreset(engine::HapticPreset::Failure); }

protected:
    void OnInitialize() override;
    void OnShutdown() override {}

private:
    void PlayHapticPreset(engine::HapticPreset preset);

    bool _hapticEnabled = true;
};

}  // namespace TalwickFeedback
