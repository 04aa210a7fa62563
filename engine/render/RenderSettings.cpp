#include "engine/render/RenderSettings.h"

namespace engine::render {

SkyData RenderSettings::Sky() const {
    SkyData d;
    if (!skybox) return d;
    if (skybox->HasColor(Material::kSkyTop)) d.top = glm::vec3(skybox->GetColor(Material::kSkyTop));
    if (skybox->HasColor(Material::kSkyHorizon))
        d.horizon = glm::vec3(skybox->GetColor(Material::kSkyHorizon));
    if (skybox->HasColor(Material::kSkyBottom))
        d.bottom = glm::vec3(skybox->GetColor(Material::kSkyBottom));
    return d;
}

std::shared_ptr<Material> RenderSettings::MakeSky(glm::vec3 top, glm::vec3 horizon,
                                                  glm::vec3 bottom) {
    auto m = std::make_shared<Material>("Sky");
    m->SetColor(Material::kSkyTop, glm::vec4(top, 1.0f));
    m->SetColor(Material::kSkyHorizon, glm::vec4(horizon, 1.0f));
    m->SetColor(Material::kSkyBottom, glm::vec4(bottom, 1.0f));
    return m;
}

}  // namespace engine::render
