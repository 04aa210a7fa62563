// A node of the picture: accepts a cable end of its colour, recolours the rope plugged into it,
// glows while a matching end is carried, and loses its collider once taken.
#pragma once

#include "engine/render/MeshRenderer.h"
#include "ropes/RopeColorConfig.h"
#include "ropes/RopeHandleTarget.h"

namespace Game::RopeSystem::Scripts {

class RopeHandleTargetColored : public RopeHandleTarget {
public:
    void LoadFields(const engine::Fields& fields) override;

    RopeColors ColorKey() const { return _color; }
    glm::vec4 Color() const { return RopeColorConfig::GetColorOf(_color); }
    bool ColliderEnabled() const;

    void Initialize();
    void OnSnapped(RopeController& snappedRopeController) override;
    void OnCorrespondingHandleSelected();
    void OnCorrespondingHandleDeselected();
    bool IsGlowing() const;

    void SetColor(RopeColors color) { _color = color; }
    void SetLook(engine::render::MeshRenderer* colorMesh, engine::render::ParticleEffect* glow) {
        _colorMeshRenderer = colorMesh;
        _particle = glow;
    }

protected:
    int ColliderLayer() const override;

private:
    RopeColors _color = RopeColors::Purple;
    engine::Ref<engine::render::MeshRenderer> _colorMeshRenderer;
    engine::Ref<engine::render::ParticleEffect> _particle;
};

}  // namespace Game::RopeSystem::Scripts
