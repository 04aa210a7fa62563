// The emissive glow of a material: its colour ("_EmissionColor") and its switch (the "_EMISSION"
// keyword). Switching the glow off keeps the colour, so switching it on again shows the same glow.
// Written against the material's named-property interface (SetColor/GetColor/EnableKeyword/
// DisableKeyword), which the render model's material offers.
#pragma once

#include <string_view>

#include <glm/glm.hpp>

namespace Talwick::TalwickUtils {

class MaterialExtensions {
public:
    static constexpr std::string_view kEmissionColor = "_EmissionColor";
    static constexpr std::string_view kEmissionKeyword = "_EMISSION";

    template <class Material>
    static void SetEmissionColor(Material& material, const glm::vec4& color) {
        material.SetColor(kEmissionColor, color);
        material.EnableKeyword(kEmissionKeyword);
    }

    template <class Material>
    static glm::vec4 GetEmissionColor(const Material& material) {
        return material.GetColor(kEmissionColor);
    }

    template <class Material>
    static void ToggleEmission(Material& material, bool isEnabled) {
        if (isEnabled) {
            material.EnableKeyword(kEmissionKeyword);
        } else {
            material.DisableKeyword(kEmissionKeyword);
        }
    }
};

}  // namespace Talwick::TalwickUtils
