// The emissive glow of a material: its colour ("_EmissionColor") and its switch (the "_EMISSION"
// keyword). Switching the glow off keeps the colour, so switching it on again shows the same glow.
#pragma once

#include <glm/glm.hpp>

#include "engine/render/Material.h"

namespace Talwick::TalwickUtils {

class MaterialExtensions {
public:
    // Sets the colour, then switches the glow on.
    static void SetEmissionColor(engine::render::Material& material, const glm::vec4& color);
    static glm::vec4 GetEmissionColor(const engine::render::Material& material);
    // The colour is not touched.
    static void ToggleEmission(engine::render::Material& material, bool isEnabled);
};

}  // namespace Talwick::TalwickUtils
