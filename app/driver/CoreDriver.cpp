// The conditions of the engine and framework: the active scene and the log.
#include <string>

#include "app/driver/DriverExtensions.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace tanglewire::driver {
namespace {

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
         return {engine::Log::Contains(args[1]),
                 std::to_string(lines.size()) + " log lines without it" +
                     (lines.empty() ? "" : " (last: \"" + lines.back().text + "\")")};
     }});

}  // namespace
}  // namespace tanglewire::driver
