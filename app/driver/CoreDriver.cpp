// The conditions and dump members of the engine and framework: the active scene, the log and the
// preference store.
#include <string>

#include "app/driver/DriverExtensions.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PreferenceStore.h"
#include "ui/ReducedMotion.h"

namespace tanglewire::driver {
namespace {

// Registers the conditions and dump sections a script uses to look at the scene, the log and
// stored preferences. Registration happens in the initialisers of namespace-scope constants, so
// nothing here is called by name. A condition pairs an argument check, which returns an empty
// string when the arguments are good, with an evaluator that returns whether it holds plus a text
// of what was found. The evaluators index `args` without testing its size, so the check must have
// passed first.
std::string CheckEquals(const Args& args) {
    return args.size() == 2 && args[0] == "==" ? std::string() : "expected \"== VALUE\"";
}

const bool kScene = RegisterCondition(
    {"scene", "scene == NAME", CheckEquals, [](const Args& args) -> ConditionOutcome {
         engine::Scene* active = engine::Runtime::Current().Scenes().ActiveScene();
         const std::string name = active ? active->Name() : "no active scene";
         return {name == args[1], "scene " + name};
     }});

const bool kLog = RegisterCondition(
    {"log", "log contains \"TEXT\"",
     [](const Args& args) {
         return args.size() == 2 && args[0] == "contains" ? std::string()
                                                          : "expected \"contains \\\"TEXT\\\"\"";
     },
     [](const Args& args) -> ConditionOutcome {
         const auto& lines = engine::Log::Lines();
         // The second field describes the failing case but is built even when the text is found.
         // The empty() test guards back(), which is undefined on an empty container.
         return {engine::Log::Contains(args[1]),
                 std::to_string(lines.size()) + " log lines without it" +
                     (lines.empty() ? "" : " (last: \"" + lines.back().text + "\")")};
     }});

// A stored value as the scripts write it: ints and strings as they are, floats in shortest form.
std::string Text(const engine::PreferenceStore::Entry& e) {
    if (const auto* i = std::get_if<std::int32_t>(&e)) return std::to_string(*i);
    // A whole float keeps its decimal part: 2.0f gives "2.0", so `pref KEY == 2` does not match
    // it, while an int 2 does.
    if (const auto* f = std::get_if<float>(&e)) return nlohmann::json(*f).dump();
    return std::get<std::string>(e);
}

const bool kPref = RegisterCondition(
    {"pref", "pref KEY == VALUE",
     [](const Args& args) {
         return args.size() == 3 && args[1] == "==" ? std::string() : "expected \"KEY == VALUE\"";
     },
     [](const Args& args) -> ConditionOutcome {
         const auto& all = engine::Runtime::Current().GetService<engine::PreferenceStore>().All();
         auto it = all.find(args[0]);
         // A missing key makes the condition false, whatever VALUE is; find() leaves the store
         // unchanged.
         if (it == all.end()) return {false, "no value under " + args[0]};
         const std::string value = Text(it->second);
         return {value == args[2], args[0] + " == " + value};
     }});

// Whether panels and popups move or only fade (ui/ReducedMotion.h), and what the system asks.
const bool kMotionDump = RegisterDumpSection("motion", [] {
    return nlohmann::json{{"reduced", Talwick::TalwickUi::ReducedMotion::On()},
                          {"systemReduced", Talwick::TalwickUi::ReducedMotion::SystemWish()}};
});

const bool kPrefsDump = RegisterDumpSection("prefs", [] {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, entry] :
         engine::Runtime::Current().GetService<engine::PreferenceStore>().All()) {
        const char* kind = std::holds_alternative<std::int32_t>(entry) ? "int"
                           : std::holds_alternative<float>(entry)      ? "float"
                                                                       : "string";
        nlohmann::json value;
        // The visitor assigns whichever alternative is held, so numbers stay JSON numbers instead
        // of becoming text as in Text().
        std::visit([&](const auto& v) { value = v; }, entry);
        out[key] = {{"kind", kind}, {"value", value}};
    }
    return out;
});

}  // namespace
}  // namespace tanglewire::driver
