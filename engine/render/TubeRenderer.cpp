/*
 * Adds a rope to the draw list as one tube, or nothing while it has fewer than two points.
 */
#include "engine/render/TubeRenderer.h"

namespace engine::render {

void TubeRenderer::Collect(DrawList& list) const {
    if (points_.size() < 2) return;
    SurfaceData s = GetMaterial(0) ? GetMaterial(0)->Surface() : SurfaceData{};
    list.AddTube(points_, radius, s);
    // AddTube takes no flags, so they are set on the new last entry.
    list.tubes.back().castsShadow = castsShadow;
    list.tubes.back().lift = lift;
    list.tubes.back().gapsUnderCrossings = gapsUnderCrossings;
}

}  // namespace engine::render
