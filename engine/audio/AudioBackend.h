// What a sound device must do for the game: start a clip at a pitch and a volume (each play is
// independent, so plays overlap) and set the overall gain. The headless backend records the calls.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // `volume` is the effective linear volume (source, mixer groups); pitch 1 is normal speed.
    virtual void Play(const AudioClip& clip, float pitch, float volume) = 0;
    virtual void SetMasterGain(float gain) = 0;
};

class RecordingAudioBackend final : public AudioBackend {
public:
    struct Call {
        std::string clip;
        float pitch;
        float volume;
    };
    void Play(const AudioClip& clip, float pitch, float volume) override {
        calls.push_back({clip.name, pitch, volume});
    }
    void SetMasterGain(float gain) override { masterGain = gain; }

    std::vector<Call> calls;
    float masterGain = 1.0f;
};

}  // namespace engine
