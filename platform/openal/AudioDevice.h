// Audio through OpenAL Soft: clips uploaded as buffers, sources with a pitch and a volume on which
// one-shots overlap (each source owns a few voices; a new pitch reaches the clips still sounding,
// as a single source would behave), and a master volume in decibels. Without a sound card the
// device opens silent, says so once in the log, and every call is a harmless no-op. The loopback
// device (ALC_SOFT_loopback) mixes into memory, so tests can hear what was played.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace platform::openal {

struct ClipData {
    std::vector<float> samples;  // -1..1, interleaved when stereo
    int channels = 1;
    int sampleRate = 44100;
};

class AudioDevice {
public:
    using BufferId = std::uint32_t;  // 0 is none
    using SourceId = int;            // -1 is none

    // The system's default output; never null: with no device it is silent.
    static std::unique_ptr<AudioDevice> OpenDefault();
    // Mixes into memory at this rate (stereo float); fails, saying why, when unsupported.
    static engine::Result<std::unique_ptr<AudioDevice>> OpenLoopback(int sampleRate);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool IsSilent() const { return context_ == nullptr; }
    const std::string& DeviceName() const { return name_; }

    BufferId CreateBuffer(const ClipData& clip);
    void DestroyBuffer(BufferId buffer);

    SourceId CreateSource();
    void SetPitch(SourceId source, float pitch);
    void SetVolume(SourceId source, float volume);
    // Plays the clip once on the source without stopping what it is already playing.
    void PlayOneShot(SourceId source, BufferId buffer, float volumeScale = 1.0f);
    int PlayingVoices(SourceId source) const;

    // The mixer's master level: 0 dB is full volume, -80 dB is silence for the ear.
    void SetMasterVolumeDb(float db);
    float MasterVolumeDb() const { return masterDb_; }
    // Silence while the game is away (its window unfocused or minimised): the master level is
    // kept for unmuting, and a real device also stops mixing, so that it costs no CPU.
    void SetMuted(bool muted);
    bool Muted() const { return muted_; }

    // Loopback only: mixes `frames` stereo frames into `out` (2 floats per frame).
    void Render(float* out, int frames);

private:
    AudioDevice() = default;
    bool MakeCurrent() const;

    struct Source {
        float pitch = 1.0f;
        float volume = 1.0f;
        std::vector<std::uint32_t> voices;
        std::vector<float> voiceScale;
        std::size_t next = 0;
    };
    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    bool loopback_ = false;
    std::string name_;
    std::vector<Source> sources_;
    std::vector<std::uint32_t> buffers_;
    float masterDb_ = 0.0f;
    bool muted_ = false;
    bool devicePaused_ = false;
    void ApplyGain();
};

// Voices per source: how many one-shots of one source may overlap before the oldest is cut.
inline constexpr int kVoicesPerSource = 8;

}  // namespace platform::openal
