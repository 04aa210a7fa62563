// Names of the haptic presets, as the state dump and scripts spell them.
#include "engine/haptics/Haptics.h"

namespace engine {

std::string_view HapticPresetName(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::LightImpact:
            return "LightImpact";
        case HapticPreset::MediumImpact:
            return "MediumImpact";
        case HapticPreset::Success:
            return "Success";
        case HapticPreset::Selection:
            return "Selection";
        case HapticPreset::Failure:
            return "Failure";
    }
    return "Unknown";
}

}  // namespace engine
