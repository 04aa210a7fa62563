// The JSON form of a camera-path waypoint: three consecutive values of the enclosing array,
// position and tangent in the global 3D-vector form {"x":..,"y":..,"z":..} and then the roll as a
// number, with no object or array of its own. A list of N waypoints is therefore a flat array of
// 3 x N values: [{"x":0,"y":1,"z":2}, {"x":0,"y":0,"z":1}, 15, ...].
//
// WaypointListConverter is the converter the global JSON settings install: it claims lists of
// waypoints (the form in which a camera path stores them) and writes and reads them that way.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/camera/CameraPath.h"
#include "engine/json/Json.h"

namespace TalwickCamera {

class WaypointConverter {
public:
    using Waypoint = engine::CameraPathWaypoint;

    // Appends the three values of `value` to `array` (which becomes an array if it is null).
    static void WriteJson(engine::json::Value& array, const Waypoint& value,
                          const engine::json::Serializer& serializer);
    // Reads the waypoint whose first value is array[index] and moves `index` past its three
    // values. A value that is missing or of the wrong kind throws engine::json::JsonError naming
    // its place ("<path>[4]").
    static Waypoint ReadJson(const engine::json::Value& array, std::size_t& index,
                             const engine::json::Serializer& serializer, const std::string& path);
};

class WaypointListConverter final
    : public engine::json::ConverterOf<std::vector<engine::CameraPathWaypoint>> {
public:
    engine::json::Value Write(const std::vector<engine::CameraPathWaypoint>& list,
                              const engine::json::Serializer& serializer) const override;
    std::vector<engine::CameraPathWaypoint> Read(const engine::json::Value& json,
                                                 const engine::json::Serializer& serializer,
                                                 const std::string& path) const override;
};

}  // namespace TalwickCamera
