// The player record in the driver: the saved JSON text in the state dump (member "record") and
// the condition `record contains "TEXT"`.
#include "app/driver/DriverExtensions.h"
#include "data/PlayerDataController.h"

namespace tanglewire::driver {
namespace {

using Talwick::TalwickData::PlayerDataController;

std::string RecordText() {
    const PlayerDataController* controller = PlayerDataController::Instance();
    return controller ? controller->RecordJson() : std::string();
}

const bool kRecordCondition =
    RegisterCondition({"record", "record contains \"TEXT\"",
                       [](const Args& args) {
                           return args.size() == 2 && args[0] == "contains"
                                      ? std::string()
                                      : "expected \"contains \\\"TEXT\\\"\"";
                       },
                       [](const Args& args) -> ConditionOutcome {
                           const std::string text = RecordText();
                           if (text.empty()) return {false, "no player record"};
                           return {text.find(args[1]) != std::string::npos, "the record " + text};
                       }});

// The text exactly as it is saved, so a tool sees what the next run will read.
const bool kRecordDump = RegisterDumpSection("record", [] { return nlohmann::json(RecordText()); });

}  // namespace
}  // namespace tanglewire::driver
