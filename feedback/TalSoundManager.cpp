// Sound effects: the stored switch, the mixer level that follows it, and round-robin one-shot plays
// with optional pitch variation.
#include "feedback/TalSoundManager.h"

#include "data/TalPlayerDataManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "framework/TalLogger.h"

namespace TalwickFeedback {

// Has to run before OnInitialize, which hands the group found here to the audio sources. An empty
// name is accepted and leaves the group null, while a name that matches no group is reported as a
// bad field.
void TalSoundManager::LoadFields(const engine::Fields& fields) {
    fields.Get("_mainAudioMixerGroup", _mainAudioMixerGroupName);
    if (_mainAudioMixerGroupName.empty()) return;
    _mainAudioMixerGroup = engine::Audio::Get().FindGroup(_mainAudioMixerGroupName);
    if (!_mainAudioMixerGroup) {
        fields.Fail("_mainAudioMixerGroup",
                    "a mixer group \"<mixer>/<group>\" of a mixer under Audio/ in the assets");
    }
}

// Reads the stored switch, on by default, then creates the sources, and finally goes through
// ToggleSoundEffects so that the mixer level matches the switch from the start.
void TalSoundManager::OnInitialize() {
    SetSoundsEffectsEnabled(Talwick::TalwickData::TalPlayerDataManager::GetBooleanPlayerPref(
        _soundEffectsEnabledPrefKey, true));
    SetupAudioSources();
    ToggleSoundEffects(_soundsEffectsEnabled);
}

// Changes the flag and the stored preference only; ToggleSoundEffects is the call that also moves
// the mixer level.
void TalSoundManager::SetSoundsEffectsEnabled(bool enabled) {
    _soundsEffectsEnabled = enabled;
    Talwick::TalwickData::TalPlayerDataManager::SetBooleanPlayerPref(_soundEffectsEnabledPrefKey,
                                                                     enabled);
}

void TalSoundManager::SetMasterVolume(float db) {
    // Without a group there is no mixer to set; the sources then play straight to the listener.
    if (!_mainAudioMixerGroup) return;
    _mainAudioMixerGroup->Mixer().SetFloat(_masterVolumeLevelMixerValueKey, db);
}

// Gives a pitch between 0.8 and 1.2, centred on the normal 1.0.
float TalSoundManager::RandomizedPitchValue() const {
    return 1.0f + engine::Runtime::Current().random.Range(-0.2f, 0.2f);
}

// The flag stops new effects from starting, and the mixer level silences what is already sounding
// through it. At -80 dB the amplitude is a ten-thousandth of full scale.
void TalSoundManager::ToggleSoundEffects(bool isEnabled) {
    SetSoundsEffectsEnabled(isEnabled);
    SetMasterVolume(isEnabled ? kOnLevelDb : kOffLevelDb);
}

// Meant to run once: another call would add further components to the owner and point the pool at
// those.
void TalSoundManager::SetupAudioSources() {
    for (int i = 0; i < _oneShotAudioSourcePoolCount; ++i) {
        auto* source = Owner().AddComponent<engine::AudioSource>();
        source->outputAudioMixerGroup = _mainAudioMixerGroup;
        source->playOnAwake = false;
        source->label = "TalSoundManager/" + std::to_string(i);
        _oneShotSoundEffectAudioSources[i] = source;
    }
}

// The index starts at -1, so plays use source 0, then 1, then 0 again. Two effects in a row land
// on different sources, so setting the pitch for the second leaves the first one's source alone.
engine::AudioSource* TalSoundManager::GetNextSoundEffectAudioSource() {
    _currentAudioSourceIndex += 1;
    if (_currentAudioSourceIndex >= _oneShotAudioSourcePoolCount) _currentAudioSourceIndex = 0;
    return _oneShotSoundEffectAudioSources[_currentAudioSourceIndex].Get();
}

void TalSoundManager::PlaySoundEffect(const engine::AudioClip& clip, bool useRandomizedPitchValue,
                                      float volumeScale) {
    // Checked before a source is taken, so muted calls do not advance the rotation.
    if (!_soundsEffectsEnabled) return;
    engine::AudioSource* source = GetNextSoundEffectAudioSource();
    // Before initialisation there are no sources to play on.
    if (!source) {
        TalwickLogger::BehaviourExtensions::TalLogWarning(*this, "no audio source to play on");
        return;
    }
    // Set on every play, since a reused source still holds the pitch of its previous effect.
    source->pitch = useRandomizedPitchValue ? RandomizedPitchValue() : 1.0f;
    source->PlayOneShot(clip, volumeScale);
}

void TalSoundManager::PlaySoundEffect(std::string_view clipName, bool useRandomizedPitchValue,
                                      float volumeScale) {
    // The name is looked up even while effects are off, so a wrong clip name is logged in either
    // state.
    auto clip = engine::Audio::Get().Clip(clipName);
    if (!clip) {
        TalwickLogger::BehaviourExtensions::TalLogError(
            *this, "no sound clip named \"" + std::string(clipName) + "\"");
        return;
    }
    PlaySoundEffect(*clip, useRandomizedPitchValue, volumeScale);
}

void TalSoundManager::PlaySoundEffectAt(std::string_view clipName, float pitch, float volumeScale) {
    if (!_soundsEffectsEnabled) return;
    auto clip = engine::Audio::Get().Clip(clipName);
    engine::AudioSource* source = clip ? GetNextSoundEffectAudioSource() : nullptr;
    if (!source) return;
    source->pitch = pitch;
    source->PlayOneShot(*clip, volumeScale);
}

TW_REGISTER_COMPONENT(TalSoundManager)

}  // namespace TalwickFeedback
