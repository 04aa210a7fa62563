// The player record in the driver: the saved JSON text in the state dump (member "record"), the
// condition `record contains "TEXT"`, and `mark_record` with `record unchanged`, which compares the
// saved text byte for byte with the one marked.
#include <optional>

#include "app/driver/DriverExtensions.h"
#include "data/PlayerDataController.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PreferenceStore.h"

namespace tanglewire::driver {
namespace {

using Talwick::TalwickData::PlayerDataController;

std::string RecordText() {
    const PlayerDataController* controller = PlayerDataController::Instance();
    return controller ? controller->RecordJson() : std::string();
}

// The record as the preference store will write it: what the next run reads.
std::optional<std::string> SavedRecord() {
    const auto& all = engine::Runtime::Current().GetService<engine::PreferenceStore>().All();
    auto it = all.find(PlayerDataController::_playerDataKey);
    if (it == all.end() || !std::holds_alternative<std::string>(it->second)) return std::nullopt;
    return std::get<std::string>(it->second);
}

std::optional<std::string>& Marked() {
    return engine::ResettableStatic<std::optional<std::string>, struct MarkedRecordOwner>();
}

const bool kRecordCondition = RegisterCondition(
    {"record", "record contains \"TEXT\" | record unchanged",
     [](const Args& args) {
         if (args.size() == 1 && args[0] == "unchanged") return std::string();
         return args.size() == 2 && args[0] == "contains"
                    ? std::string()
                    : "expected \"contains \\\"TEXT\\\"\" or \"unchanged\"";
     },
     [](const Args& args) -> ConditionOutcome {
         if (args[0] == "unchanged") {
             if (!Marked()) return {false, "no record marked (mark_record)"};
             const std::optional<std::string> now = SavedRecord();
             if (!now) return {false, "no saved record"};
             return {*now == *Marked(), "the record " + *now + " after " + *Marked()};
         }
         const std::string text = RecordText();
         if (text.empty()) return {false, "no player record"};
         return {text.find(args[1]) != std::string::npos, "the record " + text};
     }});

const bool kMarkRecord = RegisterCommand(
    {"mark_record", "mark_record",
     [](const Args& args) {
         return args.empty() ? std::string() : std::string("expected \"mark_record\" alone");
     },
     [](DriverContext&, const Args&) -> CommandOutcome {
         Marked() = SavedRecord();
         if (!Marked()) return {false, "expected a saved player record to mark, found none"};
         return {};
     }});

// The text exactly as it is saved, so a tool sees what the next run will read.
const bool kRecordDump = RegisterDumpSection("record", [] { return nlohmann::json(RecordText()); });

}  // namespace
}  // namespace tanglewire::driver
