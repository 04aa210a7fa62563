// The sounds and vibrations of play; see PlayFeedback.h.
#include "feedback/PlayFeedback.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"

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
        case Moment::LockOpened:
            return {"LockOpened", 0.5f, false, HapticPreset::LightImpact};
        case Moment::SocketCrumbled:
            return {"SocketCrumbled", 0.45f, true, HapticPreset::LightImpact};
    }
    return {"PlugIn", 0.6f, true, std::nullopt};
}

}  // namespace

void PlayRopeCollected() {
    auto* sound = TalSoundManager::Instance();
    const Entry e = EntryOf(Moment::RopeCollected);
    if (!sound) {
        if (auto* haptics = HapticController::Instance()) haptics->PlayMediumHaptic();
        return;
    }
    TalSoundManager::Chain& chain = sound->RopeChain();
    const std::int64_t frame = engine::GameTime().frameCount;
    if (chain.frame != frame || chain.count == 0) {
        // The first of a moment: as any other play, with its varied pitch (drawn only while
        // sound is on, as a plain play draws it) and its haptic.
        chain = {frame, 1, sound->SoundsEffectsEnabled() ? sound->RandomizedPitchValue() : 1.0f};
        sound->PlaySoundEffectAt(e.clip, chain.pitch, e.volume);
        if (auto* haptics = HapticController::Instance()) haptics->PlayMediumHaptic();
        return;
    }
    const int order = chain.count++;
    const float pitch =
        chain.pitch *
        std::pow(kRopeChainRise, static_cast<float>(std::min(order, kRopeChainMaxRises)));
    const std::string clip = e.clip;
    const float volume = e.volume;
    // Later in game time: a paused or slowed game holds the notes back with it.
    engine::Tween::Value(0.0f, 1.0f, kRopeChainStep * static_cast<float>(order), [](float) {})
        .OnComplete([clip, pitch, volume] {
            if (auto* s = TalSoundManager::Instance()) s->PlaySoundEffectAt(clip, pitch, volume);
        })
        .Play();
}

void Play(Moment moment) {
    if (moment == Moment::RopeCollected) {
        PlayRopeCollected();
        return;
    }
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
