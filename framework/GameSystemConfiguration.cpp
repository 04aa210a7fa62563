/*
 * Turns the JSON list of systems into three ordered lists of object templates, stopping at the
 * first error with a message that names the file and the place in it. Parse checks the top-level
 * keys, then sends each entry through ToTemplate, which widens the short form, and on to
 * ObjectTemplate::FromJson. A static initialiser registers Parse with Resources as the loader for
 * this type. CheckSystemFields is a separate pass over a configuration that has already been
 * parsed.
 */
#include "framework/GameSystemConfiguration.h"

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonText.h"
#include "engine/core/Resources.h"
#include "framework/GameSystemBase.h"

namespace Talwick {
namespace {

using Result = engine::Result<std::shared_ptr<GameSystemConfiguration>>;

// Creates a throwaway component and tests its type, so an unregistered name and a component that
// is no game system both give false. Constructors of system classes therefore run during parsing
// and should not count on a running game.
bool IsSystemClass(const std::string& name) {
    std::unique_ptr<engine::Component> probe = engine::ComponentRegistry::Create(name);
    return probe && dynamic_cast<AnyGameSystem*>(probe.get()) != nullptr;
}

// An entry as a full template, or the error that names its place.
std::string ToTemplate(const nlohmann::json& entry, const std::string& file,
                       const std::string& where, nlohmann::json& out) {
    if (!entry.is_object()) {
        return file + ": " + where + ": expected a system template object, found " +
               (entry.is_null() ? "null" : entry.dump());
    }
    if (entry.contains("class")) {
        if (!entry["class"].is_string()) return file + ": " + where + "/class: expected a string";
        const std::string cls = entry["class"].get<std::string>();
        if (!IsSystemClass(cls)) {
            return file + ": " + where + "/class: unknown system class \"" + cls + "\"";
        }
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (it.key() != "class" && it.key() != "fields") {
                return file + ": " + where + "/" + it.key() +
                       ": unknown key (expected \"class\" and \"fields\")";
            }
        }
        nlohmann::json component = {{"class", cls}};
        if (entry.contains("fields")) component["fields"] = entry["fields"];
        // For example, {"class": "A", "fields": F} becomes {"name": "A", "components": [{"class":
        // "A", "fields": F}]}. The explicit array() keeps the one-element list an array.
        out = {{"name", cls}, {"components", nlohmann::json::array({component})}};
        return {};
    }
    out = entry;
    // A full template must carry a game system on its root.
    const auto& comps = entry.value("components", nlohmann::json::array());
    // A reference to another template is accepted unseen, since its components are not in this
    // entry; InitializeSystems still throws if the created root has no system.
    bool hasSystem = entry.contains("template");
    if (comps.is_array()) {
        for (const auto& c : comps) {
            if (c.is_object() && c.contains("class") && c["class"].is_string() &&
                IsSystemClass(c["class"].get<std::string>())) {
                hasSystem = true;
            }
        }
    }
    if (!hasSystem) {
        return file + ": " + where + ": expected a template whose root carries a game system";
    }
    return {};
}

}  // namespace

engine::Result<std::shared_ptr<GameSystemConfiguration>> GameSystemConfiguration::Parse(
    const std::string& file, const std::string& text) {
    auto json = engine::ParseJsonText(file, text);
    if (!json) return Result::Fail(json.error());
    const nlohmann::json& root = json.value();
    if (!root.is_object()) return Result::Fail(file + ": expected a JSON object at the top");

    auto config = std::make_shared<GameSystemConfiguration>();
    struct List {
        const char* key;
        Templates* out;
    };
    // Pairs each key with the list it fills; the key check and the reading loop both use this
    // table, so a new list needs a row here.
    const List lists[] = {{"_alwaysOnSystems", &config->_alwaysOnSystems},
                          {"_mainSceneSystems", &config->_mainSceneSystems},
                          {"_gameSceneSystems", &config->_gameSceneSystems}};
    // Unknown keys are refused because a misspelt list name would otherwise look like a list left
    // out, which is allowed and stays empty.
    for (auto it = root.begin(); it != root.end(); ++it) {
        bool known = it.key() == "version";
        for (const List& l : lists) known = known || it.key() == l.key;
        if (!known) {
            return Result::Fail(file + ": /" + it.key() +
                                ": unknown key (expected \"version\", \"_alwaysOnSystems\", "
                                "\"_mainSceneSystems\" or \"_gameSceneSystems\")");
        }
    }
    // The version may be left out, but if present it must equal 1.
    if (root.contains("version") && root["version"] != 1) {
        return Result::Fail(file + ": /version: expected 1");
    }
    for (const List& l : lists) {
        if (!root.contains(l.key)) continue;
        const nlohmann::json& arr = root[l.key];
        if (!arr.is_array()) return Result::Fail(file + ": /" + l.key + ": expected an array");
        for (std::size_t i = 0; i < arr.size(); ++i) {
            // Index 2 of the menu list gives "/_mainSceneSystems/2", the place used in the error
            // messages for that entry.
            const std::string where = std::string("/") + l.key + "/" + std::to_string(i);
            nlohmann::json templ;
            std::string error = ToTemplate(arr[i], file, where, templ);
            if (!error.empty()) return Result::Fail(error);
            auto t = engine::ObjectTemplate::FromJson(std::move(templ), file, where);
            if (!t) return Result::Fail(t.error());
            l.out->push_back(t.value());
        }
    }
    return Result::Ok(config);
}

namespace {
const bool kLoader = [] {
    engine::Resources::RegisterLoader<GameSystemConfiguration>(&GameSystemConfiguration::Parse);
    return true;
}();
}  // namespace

// Returns the first error found, going through the always-on, menu and game lists in that order;
// empty template entries are passed over here.
std::string GameSystemConfiguration::CheckSystemFields() const {
    for (const Templates* list : {&_alwaysOnSystems, &_mainSceneSystems, &_gameSceneSystems}) {
        for (const auto& t : *list) {
            if (!t) continue;
            if (std::string error = t->CheckFields(); !error.empty()) return error;
        }
    }
    return {};
}

}  // namespace Talwick
