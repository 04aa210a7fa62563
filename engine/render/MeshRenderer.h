// Draws one of the built-in shapes at its object's transform with one material per slot. Switching
// the component off hides it (the rope controller does this when a rope collapses).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"

namespace engine::render {

class MeshRenderer : public Component {
public:
    Shape shape = Shape::Box;
    bool castsShadow = true;
    // 0..1: drawn brighter to stand out (the held rope, and the plug at its other end).
    float lift = 0.0f;
    // Drawn this far (world units) from where its object is: an object moved by the physics
    // steps is drawn between its last two poses (Time::fixedAlpha), not where the latest left it.
    glm::vec3 drawOffset{0.0f};

    // Slot 0 is `material`; a plug's slot 1 is its rope sleeve. Missing slots draw with slot 0.
    std::vector<std::shared_ptr<Material>> materials;

    // Gives every slot of the shape its own new material of colour `base`.
    void SetShape(Shape s, glm::vec4 base = glm::vec4(1.0f));
    Material* GetMaterial(int slot = 0) const;
    std::shared_ptr<Material> SharedMaterial(int slot = 0) const;
    int MaterialCount() const { return static_cast<int>(materials.size()); }

    // Adds this renderer's part of the frame.
    virtual void Collect(DrawList& list) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::render
