// The game's JSON defaults.
#include "data/JsonConvertSettingsInitializer.h"

#include "camera/WaypointConverter.h"
#include "data/ResourceContainerConverter.h"
#include "engine/json/CamelCase.h"
#include "engine/json/GlmConverters.h"
#include "framework/GameBoot.h"

namespace Talwick::TalwickData {
namespace {
// The engine runs it once before the first scene loads.
const bool kBeforeFirstScene = Talwick::GameBoot::AddBeforeFirstSceneHook(
    [] { JsonConvertSettingsInitializer::SetDefaultSettings(); });

// Being local to the function, the slot is built on first use, so other static initialisers may
// reach it in whatever order they run. Null means that no replacement converter was set.
std::shared_ptr<const engine::json::Converter>& WaypointSlot() {
    static std::shared_ptr<const engine::json::Converter> slot;
    return slot;
}
}  // namespace

engine::json::Settings JsonConvertSettingsInitializer::CreateSettings() {
    engine::json::Settings s;
    s.naming = [](std::string_view name) { return engine::json::ToCamelCase(name); };
    s.converters.push_back(std::make_shared<ResourceContainerConverter>());
    s.converters.push_back(std::make_shared<engine::json::Vector3Converter>());
    s.converters.push_back(std::make_shared<engine::json::QuaternionConverter>());
    // The camera paths' waypoint lists, unless a test put another converter in its place.
    if (WaypointSlot()) {
        s.converters.push_back(WaypointSlot());
    } else {
        s.converters.push_back(std::make_shared<TalwickCamera::WaypointListConverter>());
    }
    return s;
}

void JsonConvertSettingsInitializer::SetDefaultSettings() {
    (void)kBeforeFirstScene;
    // The engine gets a function, not a finished object: each call of it builds new settings and
    // reads the waypoint slot at that moment.
    engine::json::SetDefaultSettings([] { return CreateSettings(); });
    // Set only after the installation, so one that throws leaves the flag false and the next
    // EnsureDefaultSettings tries again.
    _installed = true;
}

// Cheap to call before each read, since the flag stops a second installation. SetDefaultSettings
// itself ignores the flag and installs again.
void JsonConvertSettingsInitializer::EnsureDefaultSettings() {
    if (!_installed) SetDefaultSettings();
}

// Passing null empties the slot, and CreateSettings goes back to WaypointListConverter. Defaults
// already installed are not touched here.
void JsonConvertSettingsInitializer::SetWaypointConverter(
    std::shared_ptr<const engine::json::Converter> converter) {
    WaypointSlot() = std::move(converter);
}

}  // namespace Talwick::TalwickData
