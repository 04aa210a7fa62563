// Installs the game's JSON defaults, which every JSON text of the game is written and read with:
// camel-case member names and dictionary keys, then the converters in this order: currency
// containers, 3D vectors, rotations, camera-path waypoints. Run once before the first scene
// loads; the readers of this folder also make sure of it themselves, so that a saved record is
// never written in another form.
#pragma once

#include <memory>

#include "engine/json/Json.h"

namespace Talwick::TalwickData {

class JsonConvertSettingsInitializer {
public:
    static void SetDefaultSettings();
    // Installs the defaults unless they are installed already.
    static void EnsureDefaultSettings();
    // A fresh settings object as the defaults build it.
    static engine::json::Settings CreateSettings();

    // The camera paths' waypoint converter takes the fourth place; this replaces it (tests), set
    // before the defaults are installed (or install them again afterwards).
    static void SetWaypointConverter(std::shared_ptr<const engine::json::Converter> converter);

private:
    static inline bool _installed = false;
};

}  // namespace Talwick::TalwickData
