#include "camera/WaypointConverter.h"

#include <stdexcept>

namespace TalwickCamera {
namespace {

nlohmann::json Vector(const glm::vec3& v) { return {{"x", v.x}, {"y", v.y}, {"z", v.z}}; }

[[noreturn]] void Fail(std::size_t index, const char* expected) {
    throw std::invalid_argument("waypoint list element [" + std::to_string(index) +
                                "]: expected " + expected);
}

const nlohmann::json& Element(const nlohmann::json& array, std::size_t index,
                              const char* expected) {
    if (!array.is_array() || index >= array.size()) Fail(index, expected);
    return array[index];
}

// A missing component reads as 0, as the global 3D-vector form does.
glm::vec3 ReadVector(const nlohmann::json& array, std::size_t index) {
    const nlohmann::json& v = Element(array, index, "a 3D vector object");
    if (!v.is_object()) Fail(index, "a 3D vector object");
    glm::vec3 out(0.0f);
    const char* names[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        auto it = v.find(names[i]);
        if (it == v.end()) continue;
        if (!it->is_number()) Fail(index, "numbers for x, y and z");
        out[i] = it->get<float>();
    }
    return out;
}

}  // namespace

void WaypointConverter::WriteJson(nlohmann::json& array, const Waypoint& value) {
    if (array.is_null()) array = nlohmann::json::array();
    array.push_back(Vector(value.position));
    array.push_back(Vector(value.tangent));
    array.push_back(value.roll);
}

WaypointConverter::Waypoint WaypointConverter::ReadJson(const nlohmann::json& array,
                                                        std::size_t& index) {
    Waypoint w;
    w.position = ReadVector(array, index);
    w.tangent = ReadVector(array, index + 1);
    const nlohmann::json& roll = Element(array, index + 2, "the roll as a number");
    if (!roll.is_number()) Fail(index + 2, "the roll as a number");
    w.roll = roll.get<float>();
    index += 3;
    return w;
}

nlohmann::json WaypointConverter::WriteList(const std::vector<Waypoint>& waypoints) {
    nlohmann::json array = nlohmann::json::array();
    for (const Waypoint& w : waypoints) WriteJson(array, w);
    return array;
}

std::vector<WaypointConverter::Waypoint> WaypointConverter::ReadList(const nlohmann::json& array) {
    if (!array.is_array()) throw std::invalid_argument("waypoint list: expected an array");
    std::vector<Waypoint> out;
    std::size_t index = 0;
    while (index < array.size()) out.push_back(ReadJson(array, index));
    return out;
}

}  // namespace TalwickCamera
