// Mixer groups, their gains and the exposed parameters.
#include "engine/audio/AudioMixer.h"

#include <cmath>

namespace engine {

// Models a mixer as a flat list of groups linked by parent pointers, with volumes held in decibels
// and turned into linear gain when asked. Gain walks from a group up to Master and multiplies the
// factors, so -20 dB under a Master at -20 dB gives 0.01. Exposed parameters point at groups, so
// SetFloat changes what the next Gain call returns.
float AudioMixerGroup::Gain() const {
    float gain = 1.0f;
    for (const AudioMixerGroup* g = this; g; g = g->parent_) {
        gain *= AudioMixer::DecibelsToGain(g->volumeDb_);
    }
    return gain;
}

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {
    auto master = std::make_unique<AudioMixerGroup>();
    master->name_ = "Master";
    master->mixer_ = this;
    // Master goes in first because Master() returns the front of the list.
    groups_.push_back(std::move(master));
}

AudioMixerGroup& AudioMixer::AddGroup(std::string name, AudioMixerGroup* parent) {
    auto group = std::make_unique<AudioMixerGroup>();
    group->name_ = std::move(name);
    group->mixer_ = this;
    group->parent_ = parent ? parent : &Master();
    groups_.push_back(std::move(group));
    return *groups_.back();
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const {
    for (const auto& g : groups_) {
        if (g->name_ == name) return g.get();
    }
    return nullptr;
}

// Exposing a name again rebinds it to the new group, so each parameter has one target.
void AudioMixer::ExposeVolume(std::string parameter, AudioMixerGroup& group) {
    for (auto& [name, target] : exposed_) {
        if (name == parameter) {
            target = &group;
            return;
        }
    }
    exposed_.emplace_back(std::move(parameter), &group);
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
    for (auto& [name, group] : exposed_) {
        if (name == parameter) {
            group->SetVolumeDb(value);
            return true;
        }
    }
    return false;
}

// `value` is left untouched when the parameter is unknown.
bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
    for (const auto& [name, group] : exposed_) {
        if (name == parameter) {
            value = group->VolumeDb();
            return true;
        }
    }
    return false;
}

float AudioMixer::DecibelsToGain(float db) {
    // The formula alone would give 0.0001 at -80 dB, not zero. For comparison, 0 dB gives 1 and 20
    // dB gives 10.
    if (db <= kMinDb) return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

}  // namespace engine
