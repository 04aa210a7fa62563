/*
 * Turns lists of camera waypoints into one flat JSON array and back, three values per waypoint.
 * The list converter owns the loop, and the waypoint converter appends or consumes one group of
 * three at a time, with a shared index carrying the position from one group to the next. Vectors
 * go through whichever converter VectorForm picks, so writing and reading agree as long as both
 * use the same settings.
 */
#include "camera/WaypointConverter.h"

#include <typeinfo>

#include "engine/json/GlmConverters.h"

namespace TalwickCamera {

using engine::json::Serializer;
using engine::json::Value;

namespace {

// The settings' own 3D-vector form when they have one, else the standard one.
const engine::json::Converter& VectorForm(const Serializer& serializer) {
    // Static, so the reference returned below stays valid after the call.
    static const engine::json::Vector3Converter standard;
    const engine::json::Converter* c = serializer.GetSettings().Find(typeid(glm::vec3));
    return c ? *c : standard;
}

std::string At(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

const Value& Element(const Value& array, std::size_t index, const std::string& path,
                     const char* expected) {
    // Fail throws, so the indexing below is not reached with an index past the end.
    if (index >= array.size()) Serializer::Fail(At(path, index), expected, Value());
    return array[index];
}

glm::vec3 ReadVector(const Value& array, std::size_t index, const Serializer& s,
                     const std::string& path) {
    const Value& v = Element(array, index, path, "a 3D vector");
    glm::vec3 out(0.0f);
    VectorForm(s).ReadAny(v, &out, s, At(path, index));
    return out;
}

}  // namespace

void WaypointConverter::WriteJson(Value& array, const Waypoint& value, const Serializer& s) {
    if (array.is_null()) array = Value::array();
    const engine::json::Converter& vectors = VectorForm(s);
    array.push_back(vectors.WriteAny(&value.position, s));
    array.push_back(vectors.WriteAny(&value.tangent, s));
    array.push_back(Serializer::FloatValue(value.roll, true));
}

WaypointConverter::Waypoint WaypointConverter::ReadJson(const Value& array, std::size_t& index,
                                                        const Serializer& s,
                                                        const std::string& path) {
    // The index moves after the three reads have succeeded, so a throw leaves it at the start of
    // this waypoint.
    Waypoint w;
    w.position = ReadVector(array, index, s, path);
    w.tangent = ReadVector(array, index + 1, s, path);
    const Value& roll = Element(array, index + 2, path, "the roll as a number");
    w.roll = static_cast<float>(Serializer::ReadFloat(roll, At(path, index + 2)));
    index += 3;
    return w;
}

Value WaypointListConverter::Write(const std::vector<engine::CameraPathWaypoint>& list,
                                   const Serializer& s) const {
    Value array = Value::array();
    for (const auto& w : list) WaypointConverter::WriteJson(array, w, s);
    return array;
}

std::vector<engine::CameraPathWaypoint> WaypointListConverter::Read(const Value& json,
                                                                    const Serializer& s,
                                                                    const std::string& path) const {
    if (!json.is_array()) Serializer::Fail(path, "an array of waypoint values", json);
    std::vector<engine::CameraPathWaypoint> out;
    // Seven values give two waypoints; the third pass starts at 6 and fails on the missing "[7]",
    // so leftovers are reported, not dropped.
    std::size_t index = 0;
    while (index < json.size()) out.push_back(WaypointConverter::ReadJson(json, index, s, path));
    return out;
}

}  // namespace TalwickCamera
