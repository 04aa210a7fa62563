/*
 * Converts between the sky's three colours and a material that carries them by property name, Sky
 * reading what MakeSky writes.
 */
#include "engine/render/RenderSettings.h"

namespace engine::render {

SkyData RenderSettings::Sky() const {
    SkyData d;
    if (!skybox) return d;
    // Each colour is tested on its own, because an unset one would read as black; a material with
    // only a top colour keeps the default horizon and bottom.
    if (skybox->HasColor(Material::kSkyTop)) d.top = glm::vec3(skybox->GetColor(Material::kSkyTop));
    if (skybox->HasColor(Material::kSkyHorizon))
        d.horizon = glm::vec3(skybox->GetColor(Material::kSkyHorizon));
    if (skybox->HasColor(Material::kSkyBottom))
        d.bottom = glm::vec3(skybox->GetColor(Material::kSkyBottom));
    return d;
}

std::shared_ptr<Material> RenderSettings::MakeSky(const SkyData& colors) {
    auto m = std::make_shared<Material>("Sky");
    m->SetColor(Material::kSkyTop, glm::vec4(colors.top, 1.0f));
    m->SetColor(Material::kSkyHorizon, glm::vec4(colors.horizon, 1.0f));
    m->SetColor(Material::kSkyBottom, glm::vec4(colors.bottom, 1.0f));
    return m;
}

}  // namespace engine::render
