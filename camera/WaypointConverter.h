// The JSON form of a camera-path waypoint: three consecutive values of the enclosing array,
// position and tangent in the 3D-vector form {"x":..,"y":..,"z":..} and then the roll as a number,
// with no object or array of its own. A list of N waypoints is therefore a flat array of 3 x N
// values: [{"x":0,"y":1,"z":2}, {"x":0,"y":0,"z":1}, 15, ...].
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/camera/CameraPath.h"

namespace TalwickCamera {

class WaypointConverter {
public:
    using Waypoint = engine::CameraPathWaypoint;

    // Appends the three values of `value` to `array` (which becomes an array if it is null).
    static void WriteJson(nlohmann::json& array, const Waypoint& value);
    // Reads one waypoint starting at `index` of `array` and advances `index` past its three
    // values. Throws std::invalid_argument naming the element when a value is missing or of the
    // wrong kind.
    static Waypoint ReadJson(const nlohmann::json& array, std::size_t& index);

    static nlohmann::json WriteList(const std::vector<Waypoint>& waypoints);
    static std::vector<Waypoint> ReadList(const nlohmann::json& array);
};

}  // namespace TalwickCamera
