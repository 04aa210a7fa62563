// The driver's view of the devices: sounds played, haptic presets played, analytics events and the
// time scale as conditions and dump members, and the `tap X Y` command.
#include <cmath>
#include <string>

#include "app/driver/DriverExtensions.h"
#include "app/driver/ScriptCommands.h"
#include "engine/audio/Audio.h"
#include "engine/core/Runtime.h"
#include "engine/debug/DebugOptions.h"
#include "engine/haptics/Haptics.h"
#include "engine/services/PublisherServices.h"

namespace tanglewire::driver {
namespace {

// Lets a script test and dump what the audio, haptics and publisher services have recorded, and
// lets it tap the screen, mark a point in play or run a debug option. Conditions, commands and
// dump sections register themselves through the initialisers of namespace-scope constants. The
// argument checks return an empty string for good arguments, and the handlers then parse the same
// arguments again without testing them, so a check must come before its handler. A service that is
// not found reads as an empty record, not as an error.
engine::Runtime& Rt() {
    return engine::Runtime::Current();
}

std::size_t SoundCount() {
    const auto* audio = Rt().FindService<engine::Audio>();
    return audio ? audio->Plays().size() : 0;
}
std::size_t HapticCount() {
    const auto* haptics = Rt().FindService<engine::Haptics>();
    return haptics ? haptics->Plays().size() : 0;
}
const std::vector<nlohmann::json>& AnalyticsEvents() {
    // The function returns a reference, so the empty list needs static storage to outlive the call
    // when the service is absent.
    static const std::vector<nlohmann::json> none;
    const auto* services = Rt().FindService<engine::PublisherServices>();
    return services ? services->Events() : none;
}

// "== N" or ">= N" with a whole number N.
std::string CheckCount(const Args& args) {
    double n = 0;
    // The size test comes first so that args[0] and args[1] are read only when both exist. The
    // range limit also keeps the later cast to std::size_t in CountHolds defined, since converting
    // a negative or too large double is not.
    if (args.size() != 2 || (args[0] != "==" && args[0] != ">=") ||
        !ParseNumberIn(args[1], 0.0, kMaxScriptCount, true, n)) {
        return "expected \"== N\" or \">= N\" with a whole number N from 0 to 1000000000";
    }
    return {};
}
// Relies on CheckCount having accepted `args`: the result of ParseNumber is ignored, and an
// operator other than "==" is taken as ">=". With {">=", "3"} a count of 5 holds; with {"==", "3"}
// it does not.
bool CountHolds(const Args& args, std::size_t count) {
    double n = 0;
    ParseNumber(args[1], n);
    const auto wanted = static_cast<std::size_t>(n);
    return args[0] == "==" ? count == wanted : count >= wanted;
}

// Builds a whole condition from a keyword, a noun phrase and a counter. `count` is a plain
// function pointer, so only functions and lambdas without captures fit. The evaluator captures
// `what` and `count` by value because it outlives this call, and it reads the counter once so that
// the verdict and the message agree.
ConditionDef CountCondition(const std::string& keyword, const std::string& what,
                            std::size_t (*count)()) {
    return {keyword, keyword + " == N | >= N", CheckCount,
            [what, count](const Args& args) -> ConditionOutcome {
                const std::size_t n = count();
                return {CountHolds(args, n), std::to_string(n) + " " + what};
            }};
}

const bool kSoundsPlayed =
    RegisterCondition(CountCondition("sounds_played", "sounds played", &SoundCount));
const bool kHapticsPlayed =
    RegisterCondition(CountCondition("haptics_played", "haptic presets played", &HapticCount));
// Counts at the last `mark_devices` of this run, so that a script can ask what a stretch of play
// sounded like.
struct DeviceMark {
    // Zero defaults mean that, with no mark set, the "since mark" conditions give the same counts
    // as the totals.
    std::size_t sounds = 0, haptics = 0;
};
DeviceMark& Mark() {
    return engine::ResettableStatic<DeviceMark, struct DeviceMarkOwner>();
}
// With 4 sounds at the mark and 7 now, the count is 3. The subtraction is unsigned, so it depends
// on the list of plays never being shorter than it was at the mark; the haptic count below has the
// same precondition.
const bool kSoundsSinceMark =
    RegisterCondition(CountCondition("sounds_since_mark", "sounds played since the mark",
                                     [] { return SoundCount() - Mark().sounds; }));
const bool kHapticsSinceMark =
    RegisterCondition(CountCondition("haptics_since_mark", "haptic presets played since the mark",
                                     [] { return HapticCount() - Mark().haptics; }));
const bool kMarkDevices =
    RegisterCommand({"mark_devices", "mark_devices",
                     [](const Args& args) { return ExpectArgs(args, 0, "mark_devices"); },
                     [](DriverContext&, const Args&) -> CommandOutcome {
                         // Both counts are replaced together, so a later mark_devices starts a new
                         // stretch for sounds and haptics alike.
                         Mark() = {SoundCount(), HapticCount()};
                         return {};
                     }});
const bool kAnalyticsEvents = RegisterCondition(CountCondition(
    "analytics_events", "analytics events", [] { return AnalyticsEvents().size(); }));

const bool kSound = RegisterCondition(
    {"sound_played", "sound_played CLIP",
     [](const Args& args) { return ExpectArgs(args, 1, "sound_played CLIP"); },
     [](const Args& args) -> ConditionOutcome {
         const auto* audio = Rt().FindService<engine::Audio>();
         std::string played;
         if (audio) {
             for (const auto& p : audio->Plays()) {
                 // The first match ends the search with an empty message. Otherwise `played` has
                 // gathered the clips in list order, repeats included, for the failure text.
                 if (p.clip == args[0]) return {true, ""};
                 played += (played.empty() ? "" : ", ") + p.clip;
             }
         }
         return {false, played.empty() ? "no sound played" : "sounds played: " + played};
     }});

// Lets the argument check turn down a misspelt preset, which would otherwise just look like one
// that was not played. A preset added to the enum has to be added to this list and to the message
// in kHaptic before scripts can name it.
bool IsPresetName(const std::string& name) {
    for (auto p : {engine::HapticPreset::LightImpact, engine::HapticPreset::MediumImpact,
                   engine::HapticPreset::Success, engine::HapticPreset::Selection,
                   engine::HapticPreset::Failure}) {
        if (engine::HapticPresetName(p) == name) return true;
    }
    return false;
}

const bool kHaptic = RegisterCondition(
    {"haptic_played", "haptic_played PRESET",
     [](const Args& args) {
         if (args.size() != 1) return std::string("expected \"haptic_played PRESET\"");
         return IsPresetName(args[0]) ? std::string()
                                      : "expected a preset: LightImpact, MediumImpact, Success, "
                                        "Selection or Failure";
     },
     [](const Args& args) -> ConditionOutcome {
         const auto* haptics = Rt().FindService<engine::Haptics>();
         std::string played;
         if (haptics) {
             for (const auto& p : haptics->Plays()) {
                 const std::string name(engine::HapticPresetName(p.preset));
                 if (name == args[0]) return {true, ""};
                 played += (played.empty() ? "" : ", ") + name;
             }
         }
         return {false, played.empty() ? "no haptic played" : "haptics played: " + played};
     }});

// "analytics EVENT" or "analytics EVENT MISSION_NAME": an event of that name (whose
// "missionName" parameter is MISSION_NAME) has been sent.
const bool kAnalytics = RegisterCondition(
    {"analytics", "analytics EVENT [MISSION_NAME]",
     [](const Args& args) {
         return args.size() == 1 || args.size() == 2
                    ? std::string()
                    : std::string("expected \"analytics EVENT [MISSION_NAME]\"");
     },
     [](const Args& args) -> ConditionOutcome {
         std::string sent;
         for (const nlohmann::json& e : AnalyticsEvents()) {
             const std::string name = e.value("event", "");
             const std::string mission =
                 e.contains("params") ? e["params"].value("missionName", "") : "";
             // With one argument the mission is ignored; with two, both must match within the same
             // event. An event without "params" or "missionName" has an empty mission and so
             // matches only an empty second argument.
             if (name == args[0] && (args.size() == 1 || mission == args[1])) return {true, ""};
             sent += (sent.empty() ? "" : ", ") + name + (mission.empty() ? "" : " " + mission);
         }
         return {false, sent.empty() ? "no analytics events" : "analytics events: " + sent};
     }});

const bool kTimeScale = RegisterCondition(
    {"time_scale", "time_scale == X",
     [](const Args& args) {
         double x = 0;
         return args.size() == 2 && args[0] == "==" && ParseNumber(args[1], x)
                    ? std::string()
                    : std::string("expected \"== X\" with a number X");
     },
     [](const Args& args) -> ConditionOutcome {
         double x = 0;
         ParseNumber(args[1], x);
         const float scale = Rt().time.timeScale;
         // The script's number is narrowed to float before the exact comparison. Without that, 0.1
         // would fail against a scale of 0.1f, because the two differ once widened to double.
         return {scale == static_cast<float>(x), "time scale " + nlohmann::json(scale).dump()};
     }});

const bool kSoundsDump = RegisterDumpSection("sounds", [] {
    // Starting from an array makes the section [] instead of null when there is no audio service
    // or nothing has played.
    nlohmann::json out = nlohmann::json::array();
    if (const auto* audio = Rt().FindService<engine::Audio>()) {
        for (const auto& p : audio->Plays()) {
            out.push_back({{"clip", p.clip},
                           {"source", p.source},
                           {"pitch", p.pitch},
                           {"volume", p.volume},
                           {"frame", p.frame}});
        }
    }
    return out;
});

const bool kHapticsDump = RegisterDumpSection("haptics", [] {
    nlohmann::json out = nlohmann::json::array();
    if (const auto* haptics = Rt().FindService<engine::Haptics>()) {
        for (const auto& p : haptics->Plays()) {
            out.push_back({{"preset", engine::HapticPresetName(p.preset)}, {"frame", p.frame}});
        }
    }
    return out;
});

const bool kAnalyticsDump = RegisterDumpSection("analytics", [] {
    nlohmann::json out = nlohmann::json::array();
    for (const nlohmann::json& e : AnalyticsEvents()) out.push_back(e);
    return out;
});

// A quick touch: pressed and released before the next frame samples the pointer, so that frame
// sees both (a tap of 0 ms by the wall clock).
const bool kTap = RegisterCommand(
    {"tap", "tap X Y",
     [](const Args& args) {
         // The parsed values are dropped here; the check only proves that both words are numbers,
         // and the handler parses them again. No range is applied, so a point off the screen is
         // accepted.
         double x = 0, y = 0;
         return args.size() == 2 && ParseNumber(args[0], x) && ParseNumber(args[1], y)
                    ? std::string()
                    : std::string("expected \"tap X Y\" with two numbers");
     },
     [](DriverContext& context, const Args& args) -> CommandOutcome {
         double x = 0, y = 0;
         ParseNumber(args[0], x);
         ParseNumber(args[1], y);
         const glm::vec2 p(static_cast<float>(x), static_cast<float>(y));
         context.Press(p);
         context.Release();
         // The command runs one frame itself, so the script's next step already sees the state
         // after that frame.
         context.Frame();
         return {};
     }});

// Runs an option of the debug console, as a developer clicking it would.
const bool kDebugOption =
    RegisterCommand({"debug_option", "debug_option CATEGORY NAME",
                     [](const Args& args) -> std::string {
                         if (args.size() != 2) return "expected \"debug_option CATEGORY NAME\"";
                         // The option is looked up when the arguments are checked, so it must be
                         // registered by then. Category and name have to match on the same entry.
                         for (const engine::DebugOption& o : engine::DebugOptions::All()) {
                             if (o.category == args[0] && o.name == args[1]) return {};
                         }
                         std::string known;
                         // The failure text lists the known options as "CATEGORY NAME" pairs, the
                         // same order in which the command takes them.
                         for (const engine::DebugOption& o : engine::DebugOptions::All()) {
                             known += (known.empty() ? "" : ", ") + o.category + " " + o.name;
                         }
                         return "unknown debug option (known: " + known + ")";
                     },
                     [](DriverContext&, const Args& args) -> CommandOutcome {
                         engine::DebugOptions::Run(args[0], args[1]);
                         return {};
                     }});

}  // namespace
}  // namespace tanglewire::driver
