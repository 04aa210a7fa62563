/*
 * Keeps the tables of conditions, commands and dump sections that the driver looks things up in.
 * The Register functions append to them and the accessors hand them out for reading, in order of
 * registration. Each table is a static inside a function and so is built on first use, because
 * static initialisers in other files fill it in an order the language leaves open.
 */
#include "app/driver/DriverExtensions.h"

namespace tanglewire::driver {
namespace {
std::vector<ConditionDef>& ConditionTable() {
    static std::vector<ConditionDef> table;
    return table;
}
std::vector<CommandDef>& CommandTable() {
    static std::vector<CommandDef> table;
    return table;
}
std::vector<std::pair<std::string, std::function<nlohmann::json()>>>& DumpTable() {
    static std::vector<std::pair<std::string, std::function<nlohmann::json()>>> table;
    return table;
}
}  // namespace

bool RegisterCondition(ConditionDef def) {
    ConditionTable().push_back(std::move(def));
    return true;
}
bool RegisterCommand(CommandDef def) {
    CommandTable().push_back(std::move(def));
    return true;
}
bool RegisterDumpSection(std::string key, std::function<nlohmann::json()> section) {
    DumpTable().emplace_back(std::move(key), std::move(section));
    return true;
}
const std::vector<ConditionDef>& Conditions() {
    return ConditionTable();
}
const std::vector<CommandDef>& Commands() {
    return CommandTable();
}
const std::vector<std::pair<std::string, std::function<nlohmann::json()>>>& DumpSections() {
    return DumpTable();
}

std::string ExpectArgs(const Args& args, std::size_t count, const std::string& usage) {
    return args.size() == count ? std::string() : "expected \"" + usage + "\"";
}

}  // namespace tanglewire::driver
