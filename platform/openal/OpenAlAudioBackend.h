// The engine's audio backend on OpenAL Soft: each played clip is uploaded once (kept by name) and
// played as a one-shot on a pool of voices, so plays overlap; the master gain is the listener's.
#pragma once

#include <map>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "platform/openal/AudioDevice.h"

namespace platform::openal {

class OpenAlAudioBackend final : public engine::AudioBackend {
public:
    explicit OpenAlAudioBackend(AudioDevice& device);

    void Play(const engine::AudioClip& clip, float pitch, float volume) override;
    void SetMasterGain(float gain) override;

private:
    AudioDevice& device_;
    AudioDevice::SourceId voices_[4];
    int next_ = 0;
    struct Uploaded {
        std::size_t sampleCount;
        AudioDevice::BufferId buffer;
    };
    std::map<std::string, Uploaded> buffers_;
};

}  // namespace platform::openal
