#include "app/driver/DriverExtensions.h"

namespace tanglewire::driver {
namespace {
std::vector<ConditionSpec>& ConditionTable() {
    static std::vector<ConditionSpec> table;
    return table;
}
std::vector<CommandSpec>& CommandTable() {
    static std::vector<CommandSpec> table;
    return table;
}
std::vector<std::pair<std::string, std::function<nlohmann::json()>>>& DumpTable() {
    static std::vector<std::pair<std::string, std::function<nlohmann::json()>>> table;
    return table;
}
}  // namespace

bool RegisterCondition(ConditionSpec spec) {
    ConditionTable().push_back(std::move(spec));
    return true;
}
bool RegisterCommand(CommandSpec spec) {
    CommandTable().push_back(std::move(spec));
    return true;
}
bool RegisterDumpSection(std::string key, std::function<nlohmann::json()> section) {
    DumpTable().emplace_back(std::move(key), std::move(section));
    return true;
}
const std::vector<ConditionSpec>& Conditions() { return ConditionTable(); }
const std::vector<CommandSpec>& Commands() { return CommandTable(); }
const std::vector<std::pair<std::string, std::function<nlohmann::json()>>>& DumpSections() {
    return DumpTable();
}

std::string ExpectArgs(const Args& args, std::size_t count, const std::string& usage) {
    return args.size() == count ? std::string() : "expected \"" + usage + "\"";
}

}  // namespace tanglewire::driver
