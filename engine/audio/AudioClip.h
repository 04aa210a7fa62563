// A sound in memory: float PCM in -1..1, mono or interleaved stereo, at 44.1 kHz.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    static constexpr int kSampleRate = 44100;

    std::string name;
    int channels = 1;
    int sampleRate = kSampleRate;
    std::vector<float> samples;  // interleaved when stereo

    int FrameCount() const {
        return channels > 0 ? static_cast<int>(samples.size()) / channels : 0;
    }
    float Length() const {
        return static_cast<float>(FrameCount()) / static_cast<float>(sampleRate);
    }
};

}  // namespace engine
