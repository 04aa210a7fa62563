// A material: named colour and float properties plus keywords, shared by the renderers that use
// it. The game sets "_BaseColor" (the main colour) and "_EmissionColor" with the "_EMISSION"
// keyword as its switch; the render model reads them when it fills the draw list.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"

namespace engine::render {

class Material {
public:
    static constexpr std::string_view kBaseColor = "_BaseColor";
    static constexpr std::string_view kEmissionColor = "_EmissionColor";
    static constexpr std::string_view kEmissionKeyword = "_EMISSION";
    static constexpr std::string_view kSmoothness = "_Smoothness";
    // Sky materials: the gradient from the zenith through the horizon to the nadir.
    static constexpr std::string_view kSkyTop = "_SkyTopColor";
    static constexpr std::string_view kSkyHorizon = "_SkyHorizonColor";
    static constexpr std::string_view kSkyBottom = "_SkyBottomColor";

    Material() = default;
    explicit Material(std::string name) : name_(std::move(name)) {}
    static std::shared_ptr<Material> Create(std::string name = {}, glm::vec4 base = glm::vec4(1));

    const std::string& Name() const { return name_; }

    // The main colour is "_BaseColor".
    glm::vec4 Color() const { return GetColor(kBaseColor); }
    void SetColor(const glm::vec4& c) { SetColor(kBaseColor, c); }

    void SetColor(std::string_view property, const glm::vec4& value);
    // Unset colours read as transparent black.
    glm::vec4 GetColor(std::string_view property) const;
    bool HasColor(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property, float fallback = 0.0f) const;

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

    // What the renderer draws: base colour, emission (zero unless "_EMISSION" is on).
    SurfaceData Surface() const;

private:
    template <class T>
    struct Prop {
        std::string name;
        T value;
    };
    std::string name_;
    std::vector<Prop<glm::vec4>> colors_;
    std::vector<Prop<float>> floats_;
    std::vector<std::string> keywords_;
};

}  // namespace engine::render
