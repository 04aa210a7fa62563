// A light of the scene. A directional light shines along its object's forward axis; a point light
// from its object's position. Its intensity is what the level's ending fades to zero.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/DrawList.h"

namespace engine::render {

class Light : public Component {
public:
    LightData::Type type = LightData::Type::Directional;
    glm::vec4 color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;
    bool castsShadow = true;

    LightData Data() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::render
