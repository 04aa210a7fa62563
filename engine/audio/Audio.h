// The audio service: the sound device behind the game (the recording backend unless a platform
// installs one), the mixers, the built-in clips, and a log of every play — clip, source, pitch and
// effective volume — that tests and the headless driver's state dump read.
//
// Mixers are designer data under assets/Audio/<name>.json:
//   {"groups": [{"name": "Effects", "parent": "Master"}],
//    "exposed": {"MasterVolumeLevel": "Master"}}
// and a group is named "<mixer>/<group>", e.g. "MainMixer/Effects".
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Runtime.h"

namespace engine {

class AudioSource;

struct AudioPlay {
    std::string clip;
    std::string source;
    float pitch;
    float volume;  // effective: source volume x one-shot scale x mixer groups
    std::int64_t frame;
};

class Audio : public Service {
public:
    explicit Audio(Runtime& runtime);
    static Audio& Get() { return Runtime::Current().GetService<Audio>(); }

    // Not owned; none goes back to the built-in recording backend.
    void SetBackend(AudioBackend* backend);
    AudioBackend& Backend() { return backend_ ? *backend_ : recorder_; }
    RecordingAudioBackend& Recorder() { return recorder_; }

    // The listener's overall volume (0..1), handed to the backend as its master gain.
    void SetListenerVolume(float volume);
    float ListenerVolume() const { return listenerVolume_; }

    // Starts `clip` on `source`; called by AudioSource.
    void Play(const AudioSource& source, const AudioClip& clip, float volumeScale);
    const std::vector<AudioPlay>& Plays() const { return plays_; }

    AudioMixer& CreateMixer(std::string name);
    // A mixer made in code, or loaded from assets/Audio/<name>.json on first ask; none when there
    // is no such file or it cannot be read (the error is logged with the file and the place).
    AudioMixer* FindMixer(std::string_view name);
    // Fills `mixer` from the text of a mixer file (Audio/<name>.json); the error names the file
    // and the member, empty when the file was read.
    static std::string ReadMixerText(const std::string& file, const std::string& text,
                                     AudioMixer& mixer);
    // "<mixer>/<group>"; none when either is unknown.
    AudioMixerGroup* FindGroup(std::string_view path);

    // The game's own synthesised clips by name: "ButtonDown", "ButtonUp", "CoinTaken", "PlugIn",
    // and those of play: "PlugBack", "RopeHeld", "RopeCollected", "CablePlugged", "PictureLit",
    // "Victory", "LockOpened", "SocketCrumbled".
    std::shared_ptr<const AudioClip> Clip(std::string_view name);
    static const std::vector<std::string>& BuiltInClipNames();

private:
    Runtime& runtime_;
    AudioBackend* backend_ = nullptr;
    RecordingAudioBackend recorder_;
    float listenerVolume_ = 1.0f;
    std::vector<AudioPlay> plays_;
    std::vector<std::unique_ptr<AudioMixer>> mixers_;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
};

}  // namespace engine
