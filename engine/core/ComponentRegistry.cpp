/*
 * Keeps one process-wide map from names to factories, sorted by name, which registration fills and
 * lookup, creation and listing read.
 */
#include "engine/core/ComponentRegistry.h"

#include <map>

#include "engine/core/Component.h"

namespace engine {
namespace {
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Table() {
    // Built on the first call, so a registration that runs during another file's static
    // initialisation finds it ready.
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> table;
    return table;
}
}  // namespace

bool ComponentRegistry::Register(std::string name, Factory factory) {
    // A second registration under the same name replaces the first.
    Table()[std::move(name)] = std::move(factory);
    return true;
}

bool ComponentRegistry::Has(std::string_view name) {
    return Table().find(name) != Table().end();
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : it->second();
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (const auto& [name, factory] : Table()) out.push_back(name);
    return out;
}

}  // namespace engine
