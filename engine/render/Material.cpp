/*
 * Stores material properties in small vectors searched by name and condenses them into the
 * SurfaceData that is drawn. The setters overwrite an existing entry or append a new one, so each
 * name occurs once and the getters can stop at the first match.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace engine::render {

std::shared_ptr<Material> Material::Create(std::string name, glm::vec4 base) {
    auto m = std::make_shared<Material>(std::move(name));
    m->SetColor(base);
    return m;
}

void Material::SetColor(std::string_view property, const glm::vec4& value) {
    for (auto& p : colors_) {
        if (p.name == property) {
            p.value = value;
            return;
        }
    }
    colors_.push_back({std::string(property), value});
}

glm::vec4 Material::GetColor(std::string_view property) const {
    for (const auto& p : colors_) {
        if (p.name == property) return p.value;
    }
    // A colour set to this value looks the same as an unset one; HasColor tells them apart.
    return glm::vec4(0.0f);
}

bool Material::HasColor(std::string_view property) const {
    return std::any_of(colors_.begin(), colors_.end(),
                       [&](const auto& p) { return p.name == property; });
}

void Material::SetFloat(std::string_view property, float value) {
    for (auto& p : floats_) {
        if (p.name == property) {
            p.value = value;
            return;
        }
    }
    floats_.push_back({std::string(property), value});
}

float Material::GetFloat(std::string_view property, float fallback) const {
    for (const auto& p : floats_) {
        if (p.name == property) return p.value;
    }
    return fallback;
}

void Material::EnableKeyword(std::string_view keyword) {
    // The check keeps each keyword single, so enabling twice needs only one disable.
    if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

SurfaceData Material::Surface() const {
    SurfaceData s;
    s.baseColor = Color();
    // With the keyword on but no emission colour set, GetColor returns zeros and the surface still
    // does not glow.
    if (IsKeywordEnabled(kEmissionKeyword)) s.emission = glm::vec3(GetColor(kEmissionColor));
    // The fallback matches SurfaceData's own default smoothness.
    s.smoothness = GetFloat(kSmoothness, 0.5f);
    return s;
}

}  // namespace engine::render
