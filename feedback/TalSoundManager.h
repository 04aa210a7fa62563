// Plays the short sound effects through a fixed pair of audio sources and mutes or unmutes all game
// audio through the mixer's master volume. The on/off switch is stored, so it survives a restart.
//
// Designer field: "_mainAudioMixerGroup" — the mixer group the sources play into, as
// "<mixer>/<group>" (e.g. "MainMixer/Effects"); its mixer carries "MasterVolumeLevel".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "framework/GameSystemBase.h"

namespace engine {
class AudioMixerGroup;
}

namespace TalwickFeedback {

class TalSoundManager : public Talwick::GameSystemBase<TalSoundManager> {
public:
    static constexpr const char* _soundEffectsEnabledPrefKey = "tal_sound_effects_enabled";
    static constexpr const char* _masterVolumeLevelMixerValueKey = "MasterVolumeLevel";
    static constexpr int _oneShotAudioSourcePoolCount = 2;
    static constexpr float kOnLevelDb = 0.0f;
    static constexpr float kOffLevelDb = -80.0f;

    void LoadFields(const engine::Fields& fields) override;

    bool SoundsEffectsEnabled() const { return _soundsEffectsEnabled; }
    void ToggleSoundEffects(bool isEnabled);
    // `volumeScale` below 1 leaves headroom for sounds that may overlap (the sources add up).
    void PlaySoundEffect(const engine::AudioClip& clip, bool useRandomizedPitchValue,
                         float volumeScale = 1.0f);
    // A clip by name (the UI configuration names its clips); an unknown name is logged and
    // nothing plays.
    void PlaySoundEffect(std::string_view clipName, bool useRandomizedPitchValue,
                         float volumeScale = 1.0f);
    // A clip by name at a pitch of the caller's (the notes of a chain that rises).
    void PlaySoundEffectAt(std::string_view clipName, float pitch, float volumeScale = 1.0f);
    // The varied pitch of a play: 1 +- 0.2, from the game's random sequence.
    float RandomizedPitchValue() const;
    // The plays of one moment that rise as a chain (PlayFeedback::PlayRopeCollected): the frame
    // of the latest, how many it has had and the first one's pitch. Kept here, with the game it
    // belongs to, so that a new game never continues an old one's chain.
    struct Chain {
        std::int64_t frame = -1;
        int count = 0;
        float pitch = 1.0f;
    };
    Chain& RopeChain() { return _ropeChain; }

    engine::AudioMixerGroup* MainAudioMixerGroup() const { return _mainAudioMixerGroup; }
    engine::AudioSource* Source(int index) const {
        return _oneShotSoundEffectAudioSources[index].Get();
    }

protected:
    void OnInitialize() override;
    void OnShutdown() override {}

private:
    Chain _ropeChain;
    void SetSoundsEffectsEnabled(bool enabled);
    void SetMasterVolume(float db);
    void SetupAudioSources();
    engine::AudioSource* GetNextSoundEffectAudioSource();

    std::string _mainAudioMixerGroupName;
    engine::AudioMixerGroup* _mainAudioMixerGroup = nullptr;
    std::array<engine::Ref<engine::AudioSource>, _oneShotAudioSourcePoolCount>
        _oneShotSoundEffectAudioSources{};
    int _currentAudioSourceIndex = -1;
    bool _soundsEffectsEnabled = true;
};

}  // namespace TalwickFeedback
