#include "platform/openal/OpenAlAudioBackend.h"

#include <cmath>

namespace platform::openal {

OpenAlAudioBackend::OpenAlAudioBackend(AudioDevice& device) : device_(device) {
    for (auto& v : voices_) v = device_.CreateSource();
}

void OpenAlAudioBackend::Play(const engine::AudioClip& clip, float pitch, float volume) {
    auto it = buffers_.find(clip.name);
    // A clip of that name with other samples (synthesised again, reloaded) is uploaded afresh.
    if (it == buffers_.end() || it->second.sampleCount != clip.samples.size()) {
        if (it != buffers_.end()) device_.DestroyBuffer(it->second.buffer);
        ClipData data{clip.samples, clip.channels, clip.sampleRate};
        it = buffers_
                 .insert_or_assign(clip.name,
                                   Uploaded{clip.samples.size(), device_.CreateBuffer(data)})
                 .first;
    }
    // Each play takes its own source in turn, so a pitch given to this play stays with it.
    const AudioDevice::SourceId s = voices_[next_];
    next_ = (next_ + 1) % 4;
    device_.SetPitch(s, pitch);
    device_.SetVolume(s, 1.0f);
    device_.PlayOneShot(s, it->second.buffer, volume);
}

void OpenAlAudioBackend::SetMasterGain(float gain) {
    device_.SetMasterVolumeDb(gain <= 0.0f ? -80.0f : 20.0f * std::log10(gain));
}

}  // namespace platform::openal
