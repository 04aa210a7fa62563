// The JSON forms of 3D vectors, {"x":1,"y":2,"z":3}, and rotations, {"x":0,"y":0,"z":0,"w":1}.
// A missing component reads as 0.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/json/Json.h"

namespace engine::json {

class Vector3Converter final : public ConverterOf<glm::vec3> {
public:
    Value Write(const glm::vec3& v, const Serializer& s) const override;
    glm::vec3 Read(const Value& json, const Serializer& s, const std::string& path) const override;
};

class QuaternionConverter final : public ConverterOf<glm::quat> {
public:
    Value Write(const glm::quat& q, const Serializer& s) const override;
    glm::quat Read(const Value& json, const Serializer& s, const std::string& path) const override;
};

}  // namespace engine::json
