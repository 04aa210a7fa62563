// A rope's mesh: a smooth lit tube through the rope's particle positions (world space), with the
// material of slot 0. The rope simulation hands it fresh points every frame.
#pragma once

#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/MeshRenderer.h"

namespace engine::render {

class TubeRenderer : public MeshRenderer {
public:
    TubeRenderer() { SetShape(Shape::Cylinder); }

    float radius = 0.06f;
    // Drawn broken a little either side of a rope that crosses over it (a rope lying on a board;
    // not a cable hanging upright, which has ropes above itself all along).
    bool gapsUnderCrossings = false;

    void SetPoints(std::span<const glm::vec3> points) {
        points_.assign(points.begin(), points.end());
    }
    const std::vector<glm::vec3>& Points() const { return points_; }

    void Collect(DrawList& list) const override;

private:
    std::vector<glm::vec3> points_;
};

}  // namespace engine::render
