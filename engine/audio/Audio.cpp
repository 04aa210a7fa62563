// The audio service: backend choice, the play log, mixers from designer files, built-in clips.
#include "engine/audio/Audio.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

// No device is installed at construction, so Backend() resolves to the recorder until SetBackend
// is given one. Mixers and clips are built later, on first request.
Audio::Audio(Runtime& runtime) : runtime_(runtime) {}

// The stored listener volume is replayed at once, so a volume set before the device was installed
// still applies. Passing null sends it to the recorder instead.
void Audio::SetBackend(AudioBackend* backend) {
    backend_ = backend;
    Backend().SetMasterGain(listenerVolume_);
}

void Audio::SetListenerVolume(float volume) {
    listenerVolume_ = volume;
    Backend().SetMasterGain(volume);
}

// The volume is computed once so that the log and the backend get the same figure: source volume
// 0.5, scale 0.5 and group gain 0.5 give 0.125. The listener volume is not part of it; the backend
// holds that as master gain.
void Audio::Play(const AudioSource& source, const AudioClip& clip, float volumeScale) {
    const float volume = source.EffectiveVolume(volumeScale);
    plays_.push_back({clip.name, source.Label(), source.pitch, volume, runtime_.time.frameCount});
    Backend().Play(clip, source.pitch, volume);
}

// The reference survives later additions, because growing the vector moves only the owning
// pointers. Names are not checked for duplicates, and FindMixer returns the earliest match.
AudioMixer& Audio::CreateMixer(std::string name) {
    mixers_.push_back(std::make_unique<AudioMixer>(std::move(name)));
    return *mixers_.back();
}

namespace {
// Reads a mixer file; the message names the file and the member that is wrong.
std::string ReadMixer(const std::string& file, const nlohmann::json& json, AudioMixer& mixer) {
    // Both members are optional, so an empty object is valid and leaves the mixer as it was.
    if (!json.is_object()) return file + ": expected an object with \"groups\" and \"exposed\"";
    if (json.contains("groups")) {
        const auto& groups = json["groups"];
        if (!groups.is_array()) return file + ": /groups: expected an array";
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const auto& g = groups[i];
            const std::string at = file + ": /groups/" + std::to_string(i);
            if (!g.is_object() || !g.contains("name") || !g["name"].is_string()) {
                return at + ": expected an object with a string \"name\"";
            }
            AudioMixerGroup* parent = &mixer.Master();
            if (g.contains("parent")) {
                if (!g["parent"].is_string()) return at + "/parent: expected a group name";
                // Groups are added in file order, so a parent must already be in the mixer when
                // its child is read.
                parent = mixer.FindGroup(g["parent"].get<std::string>());
                if (!parent) return at + "/parent: expected a group defined earlier";
            }
            AudioMixerGroup& group = mixer.AddGroup(g["name"].get<std::string>(), parent);
            if (g.contains("volume")) {
                // Read as double and bounded first: a float conversion of a larger number has
                // no defined result.
                const auto& v = g["volume"];
                // The type test comes first because get<double>() throws on a non-number. Both
                // bounds are allowed.
                if (!v.is_number() || !(v.get<double>() >= -80.0 && v.get<double>() <= 20.0)) {
                    return at + "/volume: expected decibels from -80 to 20";
                }
                group.SetVolumeDb(static_cast<float>(v.get<double>()));
            }
        }
    }
    if (json.contains("exposed")) {
        const auto& exposed = json["exposed"];
        if (!exposed.is_object()) return file + ": /exposed: expected an object";
        for (const auto& [parameter, target] : exposed.items()) {
            // Exposed parameters are read after all groups, so they can name any of them. A
            // non-string target becomes null and gets the same error as an unknown group.
            AudioMixerGroup* group =
                target.is_string() ? mixer.FindGroup(target.get<std::string>()) : nullptr;
            if (!group) return file + ": /exposed/" + parameter + ": expected a group name";
            mixer.ExposeVolume(parameter, *group);
        }
    }
    return {};
}
}  // namespace

// Reading stops at the first error, and groups added before it stay in the mixer, so a caller
// should drop the mixer on failure.
std::string Audio::ReadMixerText(const std::string& file, const std::string& text,
                                 AudioMixer& mixer) {
    auto json = ParseJsonText(file, text);
    if (!json) return json.error();
    return ReadMixer(file, json.value(), mixer);
}

// Mixers already held win over files. Failures are not remembered: the next call reads the file
// again, and logs a bad one again.
AudioMixer* Audio::FindMixer(std::string_view name) {
    for (const auto& m : mixers_) {
        if (m->Name() == name) return m.get();
    }
    Resources& resources = runtime_.GetService<Resources>();
    const std::string path = "Audio/" + std::string(name);
    auto text = resources.ReadText(path);
    if (!text) return nullptr;
    const std::string file = resources.FileOf(path).string();
    auto mixer = std::make_unique<AudioMixer>(std::string(name));
    // The mixer is filled while still local and joins the list only on success, so a half-read one
    // is never found.
    if (std::string error = ReadMixerText(file, *text, *mixer); !error.empty()) {
        Log::Error(error);
        return nullptr;
    }
    mixers_.push_back(std::move(mixer));
    return mixers_.back().get();
}

// Splits at the first slash, so "A/B/C" asks mixer "A" for group "B/C". A lookup may load the
// mixer file.
AudioMixerGroup* Audio::FindGroup(std::string_view path) {
    const auto slash = path.find('/');
    if (slash == std::string_view::npos) return nullptr;
    AudioMixer* mixer = FindMixer(path.substr(0, slash));
    return mixer ? mixer->FindGroup(path.substr(slash + 1)) : nullptr;
}

// Keep these names in step with the branches in Clip, which does not consult this list.
const std::vector<std::string>& Audio::BuiltInClipNames() {
    static const std::vector<std::string> names{
        "ButtonDown",    "ButtonUp",     "CoinTaken",  "PlugIn",  "PlugBack",   "RopeHeld",
        "RopeCollected", "CablePlugged", "PictureLit", "Victory", "LockOpened", "SocketCrumbled"};
    return names;
}

// Each clip is synthesised on first request and then shared from the cache; an unknown name
// returns null and is not cached.
std::shared_ptr<const AudioClip> Audio::Clip(std::string_view name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    AudioClip clip;
    if (name == "ButtonDown") {
        clip = synth::ButtonDownClick();
    } else if (name == "ButtonUp") {
        clip = synth::ButtonUpClick();
    } else if (name == "CoinTaken") {
        clip = synth::CoinChime();
    } else if (name == "PlugIn") {
        clip = synth::PlugInSnap();
    } else if (name == "PlugBack") {
        clip = synth::PlugBackKnock();
    } else if (name == "RopeHeld") {
        clip = synth::RopeHeldRattle();
    } else if (name == "RopeCollected") {
        clip = synth::RopeCollectedSwish();
    } else if (name == "CablePlugged") {
        clip = synth::CablePluggedChime();
    } else if (name == "PictureLit") {
        clip = synth::PictureLitSwell();
    } else if (name == "Victory") {
        clip = synth::VictoryFanfare();
    } else if (name == "LockOpened") {
        clip = synth::LockOpenedClack();
    } else if (name == "SocketCrumbled") {
        clip = synth::SocketCrumbledRubble();
    } else {
        return nullptr;
    }
    // The synth functions leave the name empty, and the play log and recorder identify clips by
    // it.
    clip.name = std::string(name);
    auto shared = std::make_shared<const AudioClip>(std::move(clip));
    clips_.emplace(std::string(name), shared);
    return shared;
}

}  // namespace engine
