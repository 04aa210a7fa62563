// Audio sources hand their plays to the audio service with their pitch and effective volume.
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/core/SceneObject.h"

namespace engine {

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    Audio::Get().Play(*this, oneShot, volumeScale);
}

void AudioSource::Play() {
    if (clip) Audio::Get().Play(*this, *clip, 1.0f);
}

std::string AudioSource::Label() const {
    return label.empty() ? Owner().Name() : label;
}

float AudioSource::EffectiveVolume(float volumeScale) const {
    float v = volume * volumeScale;
    if (outputAudioMixerGroup) v *= outputAudioMixerGroup->Gain();
    return v;
}

}  // namespace engine
