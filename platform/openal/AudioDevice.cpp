/*
 * Turns float clips into 16-bit OpenAL buffers and plays them on small pools of OpenAL voices, one
 * pool per source id. Either factory sets up a device and context; the calls that reach OpenAL
 * then go through MakeCurrent, which selects this object's context and doubles as the test for a
 * silent device. Pitch, volume, mute and master level are also kept in the object, so voices
 * created later pick up their source's settings. A clip must be uploaded before it can be played,
 * and teardown runs from voices to buffers to context to device.
 */
#include "platform/openal/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
// Browsers' OpenAL (emscripten's, over Web Audio) has no loopback device and no extension header.
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
// Left undefined where the header is missing; the preprocessor then reads the name as 0, which
// selects the fallback branches below.
#define TW_OPENAL_LOOPBACK 1
#endif

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace platform::openal {
namespace {

ALCdevice* Dev(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* Ctx(void* p) {
    return static_cast<ALCcontext*>(p);
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::OpenDefault() {
    std::unique_ptr<AudioDevice> a(new AudioDevice());
    ALCdevice* dev = alcOpenDevice(nullptr);
    if (!dev) {
        engine::Log::Info("audio: no sound device found; the game runs silent");
        return a;
    }
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    // The object receives the handles only once both exist, so a null `context_` also means there
    // is no device left to close; the destructor relies on that.
    if (!ctx) {
        alcCloseDevice(dev);
        engine::Log::Info("audio: the sound device refused a context; the game runs silent");
        return a;
    }
    a->device_ = dev;
    a->context_ = ctx;
    const ALCchar* name = alcGetString(dev, ALC_DEVICE_SPECIFIER);
    a->name_ = name ? name : "default";
    a->MakeCurrent();
    // OpenAL Soft's null backend (ALSOFT_DRIVERS=null on a machine with no sound card) opens
    // fine but plays nowhere; say so rather than pretend there is sound.
    if (a->name_ == "No Output") {
        engine::Log::Info("audio: no sound card; mixing to OpenAL's null device (silent)");
    } else {
        engine::Log::Info("audio: " + a->name_);
    }
    return a;
}

engine::Result<std::unique_ptr<AudioDevice>> AudioDevice::OpenLoopback(int sampleRate) {
    using R = engine::Result<std::unique_ptr<AudioDevice>>;
#if !TW_OPENAL_LOOPBACK
    (void)sampleRate;
    return R::Fail("this OpenAL has no ALC_SOFT_loopback");
#else
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        return R::Fail("this OpenAL has no ALC_SOFT_loopback");
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    // This query is optional: when the function cannot be found, the format check is skipped and
    // context creation decides.
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    ALCdevice* dev = open ? open(nullptr) : nullptr;
    if (!dev) {
        return R::Fail("cannot open an OpenAL loopback device");
    }
    if (supported && !supported(dev, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(dev);
        return R::Fail("the loopback device cannot mix stereo float");
    }
    // Name and value pairs, ended by a 0. The format set here is what Render writes out: two
    // floats per frame.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            sampleRate,
                            0};
    ALCcontext* ctx = alcCreateContext(dev, attrs);
    if (!ctx) {
        alcCloseDevice(dev);
        return R::Fail("the loopback device refused a context");
    }
    std::unique_ptr<AudioDevice> a(new AudioDevice());
    a->device_ = dev;
    a->context_ = ctx;
    a->loopback_ = true;
    a->name_ = "loopback";
    a->MakeCurrent();
    return R::Ok(std::move(a));
#endif
}

AudioDevice::~AudioDevice() {
    // A silent device has made no voices or buffers, so there is nothing to release.
    if (!context_) return;
    MakeCurrent();
    // Voices go before buffers because OpenAL refuses to delete a buffer that is still attached to
    // a source.
    for (Source& s : sources_) {
        for (ALuint v : s.voices) alSourceStop(v);
        alDeleteSources(static_cast<ALsizei>(s.voices.size()), s.voices.data());
    }
    std::vector<ALuint> live;
    for (ALuint b : buffers_) {
        if (b) live.push_back(b);
    }
    alDeleteBuffers(static_cast<ALsizei>(live.size()), live.data());
    // A context must not be current when it is destroyed, and the device can be closed only after
    // its contexts are gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Ctx(context_));
    alcCloseDevice(Dev(device_));
}

bool AudioDevice::MakeCurrent() const {
    if (!context_) return false;
    // Tests may hold a loopback and a default device at once; each call speaks to its own.
    if (alcGetCurrentContext() != Ctx(context_)) alcMakeContextCurrent(Ctx(context_));
    return true;
}

// Returns 0 on a silent device, for an empty clip, for a sample rate that is not positive, for
// channel counts other than 1 or 2, or when OpenAL reports an error. PlayOneShot and DestroyBuffer
// ignore 0, so callers may pass the result on unchecked.
AudioDevice::BufferId AudioDevice::CreateBuffer(const ClipData& clip) {
    if (!MakeCurrent() || clip.samples.empty() || clip.sampleRate <= 0 ||
        (clip.channels != 1 && clip.channels != 2)) {
        return 0;
    }
    std::vector<ALshort> pcm(clip.samples.size());
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        // Clamping first keeps loud samples from wrapping round in 16 bits: 1.5 becomes 32767,
        // -1.0 becomes -32767 and 0.5 rounds to 16384.
        pcm[i] =
            static_cast<ALshort>(std::lround(std::clamp(clip.samples[i], -1.0f, 1.0f) * 32767.0f));
    }
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), clip.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        return 0;
    }
    buffers_.push_back(b);
    return b;
}

void AudioDevice::DestroyBuffer(BufferId buffer) {
    if (!buffer || !MakeCurrent()) return;
    // A buffer still queued on a voice cannot be deleted; stop those voices first.
    for (Source& s : sources_) {
        for (ALuint v : s.voices) {
            ALint b = 0;
            alGetSourcei(v, AL_BUFFER, &b);
            if (static_cast<BufferId>(b) == buffer) {
                alSourceStop(v);
                // Stopping alone leaves the buffer attached; setting 0 detaches it so that the
                // delete below can succeed.
                alSourcei(v, AL_BUFFER, 0);
            }
        }
    }
    ALuint b = buffer;
    alDeleteBuffers(1, &b);
    // Dropped from the list so that the destructor does not delete the same name again.
    std::erase(buffers_, buffer);
}

// Makes no OpenAL object, so it works on a silent device too; voices appear on first use. The id
// is an index into `sources_`, which never shrinks, so ids stay valid.
AudioDevice::SourceId AudioDevice::CreateSource() {
    sources_.emplace_back();
    return static_cast<SourceId>(sources_.size() - 1);
}

void AudioDevice::SetPitch(SourceId id, float pitch) {
    if (id < 0 || id >= static_cast<SourceId>(sources_.size())) return;
    Source& s = sources_[static_cast<std::size_t>(id)];
    // Stored before the context check, and kept above zero so that playback always moves forward.
    s.pitch = std::max(pitch, 0.01f);
    if (!MakeCurrent()) return;
    for (ALuint v : s.voices) alSourcef(v, AL_PITCH, s.pitch);
}

void AudioDevice::SetVolume(SourceId id, float volume) {
    if (id < 0 || id >= static_cast<SourceId>(sources_.size())) return;
    Source& s = sources_[static_cast<std::size_t>(id)];
    s.volume = std::max(volume, 0.0f);
    if (!MakeCurrent()) return;
    for (std::size_t i = 0; i < s.voices.size(); ++i) {
        // `voiceScale` runs parallel to `voices` and remembers each one-shot's own scale, so a
        // volume change keeps their balance: volume 0.5 with scale 0.8 gives gain 0.4.
        alSourcef(s.voices[i], AL_GAIN, s.volume * s.voiceScale[i]);
    }
}

void AudioDevice::PlayOneShot(SourceId id, BufferId buffer, float volumeScale) {
    if (id < 0 || id >= static_cast<SourceId>(sources_.size()) || !buffer || !MakeCurrent()) return;
    Source& s = sources_[static_cast<std::size_t>(id)];
    // A free voice, else a new one, else the oldest is cut short.
    std::size_t pick = s.voices.size();
    for (std::size_t i = 0; i < s.voices.size(); ++i) {
        ALint state = 0;
        alGetSourcei(s.voices[i], AL_SOURCE_STATE, &state);
        // Voices that have finished and voices that were never started both count as free.
        if (state != AL_PLAYING) {
            pick = i;
            break;
        }
    }
    // Still at the end means no voice was free. After a new voice is pushed, the same `pick` is
    // its index.
    if (pick == s.voices.size()) {
        if (s.voices.size() < static_cast<std::size_t>(kVoicesPerSource)) {
            ALuint v = 0;
            alGenSources(1, &v);
            // Placed at the listener with no rolloff, so distance never changes how loud a voice
            // is.
            alSourcei(v, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(v, AL_POSITION, 0, 0, 0);
            alSourcef(v, AL_ROLLOFF_FACTOR, 0.0f);
            s.voices.push_back(v);
            s.voiceScale.push_back(1.0f);
        } else {
            // `next` walks the full pool in turn, 0 to 7 and round again, so successive cuts fall
            // on different voices.
            pick = s.next % s.voices.size();
            s.next++;
        }
    }
    const ALuint v = s.voices[pick];
    // OpenAL rejects a new buffer on a playing source, so the voice is stopped before the swap.
    alSourceStop(v);
    alSourcei(v, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(v, AL_PITCH, s.pitch);
    s.voiceScale[pick] = std::max(volumeScale, 0.0f);
    alSourcef(v, AL_GAIN, s.volume * s.voiceScale[pick]);
    alSourcePlay(v);
}

// Asks OpenAL for each voice's state rather than keeping a count, since clips end on their own. An
// unknown id or a silent device gives 0.
int AudioDevice::PlayingVoices(SourceId id) const {
    if (id < 0 || id >= static_cast<SourceId>(sources_.size()) || !MakeCurrent()) return 0;
    int n = 0;
    for (ALuint v : sources_[static_cast<std::size_t>(id)].voices) {
        ALint state = 0;
        alGetSourcei(v, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) ++n;
    }
    return n;
}

void AudioDevice::SetMasterVolumeDb(float db) {
    masterDb_ = db;
    ApplyGain();
}

// Folds mute and master level into the listener's gain, which scales all voices at once. Decibels
// become a linear factor: 0 dB gives 1, -20 dB gives 0.1.
void AudioDevice::ApplyGain() {
    if (!MakeCurrent()) return;
    // -80 dB and below is the mixer's "off"; make it truly silent rather than 1/10000.
    const float gain = muted_ || masterDb_ <= -80.0f ? 0.0f : std::pow(10.0f, masterDb_ / 20.0f);
    alListenerf(AL_GAIN, gain);
}

void AudioDevice::SetMuted(bool muted) {
    if (muted == muted_) return;
    muted_ = muted;
    // Runs before the pause or resume, so a resumed device starts at the right level; without the
    // pause extension, this gain alone does the muting.
    ApplyGain();
#if TW_OPENAL_LOOPBACK && defined(ALC_SOFT_pause_device)
    // A loopback device mixes only when asked; a real one mixes on a thread of its own, which a
    // pause stops.
    if (loopback_ || !device_ || !alcIsExtensionPresent(Dev(device_), "ALC_SOFT_pause_device"))
        return;
    if (muted && !devicePaused_) {
        auto pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(
            alcGetProcAddress(Dev(device_), "alcDevicePauseSOFT"));
        if (pause) {
            pause(Dev(device_));
            // Set only when the pause was really issued, so that unmuting resumes only a device
            // paused here.
            devicePaused_ = true;
        }
    } else if (!muted && devicePaused_) {
        auto resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(
            alcGetProcAddress(Dev(device_), "alcDeviceResumeSOFT"));
        if (resume) resume(Dev(device_));
        devicePaused_ = false;
    }
#endif
}

void AudioDevice::Render(float* out, int frames) {
    if (!loopback_ || !MakeCurrent() || frames <= 0) return;
#if TW_OPENAL_LOOPBACK
    // Looked up once and shared by all devices, which works because the query names no device. If
    // the function is missing, `out` is left untouched.
    static LPALCRENDERSAMPLESSOFT render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (render) render(Dev(device_), out, frames);
#else
    (void)out;
#endif
}

}  // namespace platform::openal
