/*
 * Controls a material's glow through two separate settings, a colour property and a shader
 * keyword.
 */
#include "utils/MaterialExtensions.h"

namespace Talwick::TalwickUtils {

using engine::render::Material;

void MaterialExtensions::SetEmissionColor(Material& material, const glm::vec4& color) {
    material.SetColor(Material::kEmissionColor, color);
    // Even a black colour, or a glow switched off before, ends with the keyword on.
    material.EnableKeyword(Material::kEmissionKeyword);
}

glm::vec4 MaterialExtensions::GetEmissionColor(const Material& material) {
    return material.GetColor(Material::kEmissionColor);
}

void MaterialExtensions::ToggleEmission(Material& material, bool isEnabled) {
    if (isEnabled) {
        material.EnableKeyword(Material::kEmissionKeyword);
    } else {
        material.DisableKeyword(Material::kEmissionKeyword);
    }
}

}  // namespace Talwick::TalwickUtils
