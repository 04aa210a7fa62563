// 3D vectors and rotations in JSON.
#include "engine/json/GlmConverters.h"

namespace engine::json {
namespace {
float Component(const Value& json, const char* name, const std::string& path) {
    auto it = json.find(name);
    if (it == json.end()) return 0.0f;
    // The member name is added to the path so that a failure names the exact component, such as
    // "position.x".
    return static_cast<float>(Serializer::ReadFloat(*it, path + "." + name));
}
void RequireObject(const Value& json, const std::string& path) {
    if (!json.is_object()) Serializer::Fail(path, "an object with x, y and z", json);
}
}  // namespace

Value Vector3Converter::Write(const glm::vec3& v, const Serializer&) const {
    Value out = Value::object();
    // The flag asks for single-precision text, so a float 0.1 is written as 0.1 and not as the
    // longer digits of its double value.
    out["x"] = Serializer::FloatValue(v.x, true);
    out["y"] = Serializer::FloatValue(v.y, true);
    out["z"] = Serializer::FloatValue(v.z, true);
    return out;
}

glm::vec3 Vector3Converter::Read(const Value& json, const Serializer&,
                                 const std::string& path) const {
    // Without this check, a number or an array would read as a zero vector, because find() on a
    // value that is not an object returns end().
    RequireObject(json, path);
    return {Component(json, "x", path), Component(json, "y", path), Component(json, "z", path)};
}

Value QuaternionConverter::Write(const glm::quat& q, const Serializer&) const {
    Value out = Value::object();
    out["x"] = Serializer::FloatValue(q.x, true);
    out["y"] = Serializer::FloatValue(q.y, true);
    out["z"] = Serializer::FloatValue(q.z, true);
    out["w"] = Serializer::FloatValue(q.w, true);
    return out;
}

glm::quat QuaternionConverter::Read(const Value& json, const Serializer&,
                                    const std::string& path) const {
    RequireObject(json, path);
    // The glm::quat constructor takes w first, although Write puts it last. A missing w reads as
    // 0, so an empty object gives all zeros and not the identity rotation.
    return glm::quat(Component(json, "w", path), Component(json, "x", path),
                     Component(json, "y", path), Component(json, "z", path));
}

}  // namespace engine::json
