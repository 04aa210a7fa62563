// A mixer: a tree of groups under "Master", each with a volume in decibels, and named exposed
// parameters that bind a group's volume to a name the game sets ("MasterVolumeLevel"). A source
// playing into a group is attenuated by that group and every group above it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class AudioMixer;

class AudioMixerGroup {
public:
    const std::string& Name() const { return name_; }
    AudioMixer& Mixer() const { return *mixer_; }
    AudioMixerGroup* Parent() const { return parent_; }
    float VolumeDb() const { return volumeDb_; }
    void SetVolumeDb(float db) { volumeDb_ = db; }
    // Linear gain of this group and all its parents.
    float Gain() const;

private:
    friend class AudioMixer;
    std::string name_;
    AudioMixer* mixer_ = nullptr;
    AudioMixerGroup* parent_ = nullptr;
    float volumeDb_ = 0.0f;
};

class AudioMixer {
public:
    // The quietest level a mixer knows; at or below it a group is silent.
    static constexpr float kMinDb = -80.0f;

    explicit AudioMixer(std::string name);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    const std::string& Name() const { return name_; }
    AudioMixerGroup& Master() { return *groups_.front(); }
    // A new group under `parent` (the master group when none).
    AudioMixerGroup& AddGroup(std::string name, AudioMixerGroup* parent = nullptr);
    AudioMixerGroup* FindGroup(std::string_view name) const;

    void ExposeVolume(std::string parameter, AudioMixerGroup& group);
    // False, and nothing changes, when no parameter of that name is exposed.
    bool SetFloat(std::string_view parameter, float value);
    bool GetFloat(std::string_view parameter, float& value) const;

    // -80 dB and below is silence, as the mixer's fader bottoms out there.
    static float DecibelsToGain(float db);

private:
    std::string name_;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    std::vector<std::pair<std::string, AudioMixerGroup*>> exposed_;
};

}  // namespace engine
