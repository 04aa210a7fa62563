#include "engine/render/DrawList.h"

#include <utility>

namespace engine::render {

int SlotCount(Shape shape) {
    return shape == Shape::Plug ? 2 : 1;
}

void DrawList::Clear() {
    lights.clear();
    meshes.clear();
    points.clear();
    tubes.clear();
    particles.clear();
    quads.clear();
    texts.clear();
    ui.clear();
}

void DrawList::AddTube(const glm::vec3* pts, std::uint32_t count, float radius,
                       const SurfaceData& s) {
    if (count < 2) return;
    TubeDraw t;
    t.firstPoint = static_cast<std::uint32_t>(points.size());
    t.pointCount = count;
    t.radius = radius;
    t.surface = s;
    points.insert(points.end(), pts, pts + count);
    tubes.push_back(t);
}

void DrawList::AddQuad(UiQuad quad) {
    ui.push_back({UiCommand::Kind::Quad, static_cast<std::uint32_t>(quads.size())});
    quads.push_back(std::move(quad));
}

void DrawList::AddText(UiText text) {
    ui.push_back({UiCommand::Kind::Text, static_cast<std::uint32_t>(texts.size())});
    texts.push_back(std::move(text));
}

}  // namespace engine::render
