// A sound emitter on a scene object. One-shot plays do not stop what the source is already
// playing, so several sounds on one source overlap; the pitch belongs to the source.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioMixerGroup;

class AudioSource : public Component {
public:
    // Where the source plays into; none plays straight to the listener.
    AudioMixerGroup* outputAudioMixerGroup = nullptr;
    float pitch = 1.0f;
    float volume = 1.0f;
    bool playOnAwake = true;
    std::shared_ptr<const AudioClip> clip;
    // How the play log names the source; the object's name when empty.
    std::string label;

    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
    // Plays the assigned clip, if any.
    void Play();
    std::string Label() const;
    // Effective linear volume of a play at this scale.
    float EffectiveVolume(float volumeScale = 1.0f) const;

    void Awake() override;
};

}  // namespace engine
