// The sounds and vibrations of play; see PlayFeedback.h.
#include "feedback/PlayFeedback.h"

#include <optional>

#include "feedback/HapticController.h"
#include "feedback/TalSoundManager.h"

namespace TalwickFeedback::PlayFeedback {
namespace {

struct Entry {
    const char* clip;
    // Below full scale: the two sources may sound together (a landing over a collection) and
    // their sum must stay under clipping.
    float volume;
    bool variedPitch;
    // None where the target's own snap already gives the tap.
    std::optional<engine::HapticPreset> haptic;
};

Entry EntryOf(Moment moment) {
    using engine::HapticPreset;
    switch (moment) {
        case Moment::PlugLanded:
            return {"PlugIn", 0.6f, true, std::nullopt};
        case Moment::PlugSentBack:
            return {"PlugBack", 0.5f, true, HapticPreset::Selection};
        case Moment::RopeHeld:
            return {"RopeHeld", 0.5f, true, HapticPreset::Failure};
        case Moment::RopeCollected:
            return {"RopeCollected", 0.55f, true, HapticPreset::MediumImpact};
        case Moment::CablePlugged:
            return {"CablePlugged", 0.6f, true, std::nullopt};
        case Moment::PictureLit:
            return {"PictureLit", 0.5f, false, HapticPreset::MediumImpact};
        case Moment::LevelWon:
            return {"Victory", 0.5f, false, HapticPreset::Success};
    }
    return {"PlugIn", 0.6f, true, std::nullopt};
}

}  // namespace

void Play(Moment moment) {
    const Entry e = EntryOf(moment);
    if (auto* sound = TalSoundManager::Instance())
        sound->PlaySoundEffect(e.clip, e.variedPitch, e.volume);
    if (auto* haptics = HapticController::Instance(); haptics && e.haptic) {
        switch (*e.haptic) {
            case engine::HapticPreset::LightImpact:
                haptics->PlayLightHaptic();
                break;
            case engine::HapticPreset::MediumImpact:
                haptics->PlayMediumHaptic();
                break;
            case engine::HapticPreset::Success:
                haptics->PlaySuccessHaptic();
                break;
            case engine::HapticPreset::Selection:
                haptics->PlaySelectionHaptic();
                break;
            case engine::HapticPreset::Failure:
                haptics->PlayFailHaptic();
                break;
        }
    }
}

}  // namespace TalwickFeedback::PlayFeedback
