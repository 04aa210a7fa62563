// The scene's lighting environment: the ambient light colour (which the level's ending fades) and
// the sky material, whose three colours make the gradient behind everything.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Runtime.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"

namespace engine::render {

class RenderSettings : public Service {
public:
    explicit RenderSettings(Runtime&) {}

    glm::vec4 ambientLight{0.42f, 0.44f, 0.52f, 1.0f};
    // Colours "_SkyTopColor", "_SkyHorizonColor", "_SkyBottomColor"; none draws the default sky.
    std::shared_ptr<Material> skybox;

    SkyData Sky() const;
    // A sky material of the gradient's three colours, each named where the sky is made.
    static std::shared_ptr<Material> MakeSky(const SkyData& colors);
};

}  // namespace engine::render
