/*
 * Collects one frame as flat lists and decides whether two such frames would look alike. Tubes and
 * UI commands refer to other lists by index: a tube names a range of the shared points, a UI
 * command names a quad or a text, so the add methods append to both lists together. The comparison
 * first checks camera, ambient light and sky, then walks the lists pairwise, and the first
 * difference ends it. Its tolerances are fixed, except for mesh positions and rope points, which
 * may move further the more distant they are.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::render {

int SlotCount(Shape shape) {
    return shape == Shape::Plug ? 2 : 1;
}

// Camera, sky and ambient keep their last values; only the lists are emptied.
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

void DrawList::AddTube(std::span<const glm::vec3> pts, float radius, const SurfaceData& s) {
    // Nothing is added here, so a caller that adjusts tubes.back() afterwards would change an
    // earlier tube.
    if (pts.size() < 2) return;
    TubeDraw t;
    // Must be read before the insert: with 5 points stored and 3 passed, the tube gets firstPoint
    // 5 and pointCount 3. The span must not view this list's own points, since the insert may move
    // them.
    t.firstPoint = static_cast<std::uint32_t>(points.size());
    t.pointCount = static_cast<std::uint32_t>(pts.size());
    t.radius = radius;
    t.surface = s;
    points.insert(points.end(), pts.begin(), pts.end());
    tubes.push_back(t);
}

void DrawList::AddQuad(UiQuad quad) {
    // Images are shared, so the pointer stays equal when the pixels change; the version noted here
    // is what lets LookTheSame see the change.
    quad.imageVersion = quad.image ? quad.image->version : 0;
    ui.push_back({UiCommand::Kind::Quad, static_cast<std::uint32_t>(quads.size())});
    quads.push_back(std::move(quad));
}

void DrawList::AddText(UiText text) {
    ui.push_back({UiCommand::Kind::Text, static_cast<std::uint32_t>(texts.size())});
    texts.push_back(std::move(text));
}

namespace {

// World units: a millimetre is a fraction of a pixel at any distance the game's cameras take,
// and settled ropes still sway by a tenth of that from frame to frame.
constexpr float kPlace = 1e-3f;
// About half of one 8-bit step (1/255).
constexpr float kShade = 1.0f / 512;  // colour channels
constexpr float kPixel = 0.01f;       // UI pixels

bool Near(float a, float b, float eps) {
    // A NaN on either side compares false, so such a frame counts as different.
    return std::abs(a - b) <= eps;
}
template <int N>
bool Near(const glm::vec<N, float>& a, const glm::vec<N, float>& b, float eps) {
    for (int i = 0; i < N; ++i) {
        if (!Near(a[i], b[i], eps)) return false;
    }
    return true;
}
template <int N>
bool Near(const glm::mat<N, N, float>& a, const glm::mat<N, N, float>& b, float eps) {
    for (int c = 0; c < N; ++c) {
        if (!Near(a[c], b[c], eps)) return false;
    }
    return true;
}
bool Near(const UiRect& a, const UiRect& b) {
    return Near(a.x, b.x, kPixel) && Near(a.y, b.y, kPixel) && Near(a.width, b.width, kPixel) &&
           Near(a.height, b.height, kPixel);
}
bool Same(const SurfaceData& a, const SurfaceData& b) {
    return Near(a.baseColor, b.baseColor, kShade) && Near(a.emission, b.emission, kShade) &&
           Near(a.smoothness, b.smoothness, kShade);
}
template <typename T, typename F>
bool All(const std::vector<T>& a, const std::vector<T>& b, F same) {
    // Has to come first, because the loop indexes b by a's size. Elements are paired by position,
    // so the same items in another order count as different.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same(a[i], b[i])) return false;
    }
    return true;
}

}  // namespace

// Each call forgives a small difference, so comparing successive frames lets slow drift add up
// unseen; comparing with the last frame drawn keeps it bounded.
bool LookTheSame(const DrawList& a, const DrawList& b, float screenHeightPixels) {
    const CameraData &ca = a.camera, &cb = b.camera;
    // How far a point may move unseen: half a pixel at its distance from the camera.
    const glm::mat4 viewProj = cb.projection * cb.view;
    // Pixels covered by one world unit at distance 1. With a 60 degree view and 1080 pixels this
    // is 1.732 * 0.5 * 1080, about 935, so a point 10 units away may move 0.5 * 10 / 935, about
    // 0.005 units.
    const float pixelsPerUnit = cb.projection[1][1] * 0.5f * screenHeightPixels;
    auto place = [&](const glm::vec3& p) {
        // The default height of 0 ends here, which also avoids dividing by zero.
        if (pixelsPerUnit <= 0.0f) return kPlace;
        const float w = std::abs((viewProj * glm::vec4(p, 1.0f)).w);
        return std::max(kPlace, 0.5f * w / pixelsPerUnit);
    };
    if (!Near(ca.view, cb.view, 1e-5f) || !Near(ca.projection, cb.projection, 1e-5f) ||
        ca.postProcessing != cb.postProcessing || !Near(a.ambient, b.ambient, kShade) ||
        !Near(a.sky.top, b.sky.top, kShade) || !Near(a.sky.horizon, b.sky.horizon, kShade) ||
        !Near(a.sky.bottom, b.sky.bottom, kShade)) {
        return false;
    }
    const bool same =
        All(a.lights, b.lights,
            [](const LightData& x, const LightData& y) {
                return x.type == y.type && x.castsShadow == y.castsShadow &&
                       Near(x.position, y.position, kPlace) &&
                       Near(x.direction, y.direction, 1e-5f) && Near(x.color, y.color, kShade) &&
                       Near(x.intensity, y.intensity, kShade) && Near(x.range, y.range, kPlace);
            }) &&
        All(a.meshes, b.meshes,
            [&](const MeshDraw& x, const MeshDraw& y) {
                // The 3x3 part holds rotation and scale, column 3 the position. Both slots are
                // compared even for shapes that use one.
                return x.shape == y.shape && x.castsShadow == y.castsShadow &&
                       Near(glm::mat3(x.model), glm::mat3(y.model), kPlace) &&
                       Near(glm::vec3(x.model[3]), glm::vec3(y.model[3]),
                            place(glm::vec3(y.model[3]))) &&
                       Same(x.slots[0], y.slots[0]) && Same(x.slots[1], y.slots[1]) &&
                       Near(x.lift, y.lift, kShade);
            }) &&
        All(a.points, b.points,
            [&](const glm::vec3& x, const glm::vec3& y) { return Near(x, y, place(y)); }) &&
        All(a.tubes, b.tubes,
            [](const TubeDraw& x, const TubeDraw& y) {
                // The points were compared as one flat list, so the ranges must match too: the
                // same points split differently make other ropes.
                return x.firstPoint == y.firstPoint && x.pointCount == y.pointCount &&
                       x.castsShadow == y.castsShadow &&
                       x.gapsUnderCrossings == y.gapsUnderCrossings &&
                       Near(x.radius, y.radius, kPlace) && Same(x.surface, y.surface) &&
                       Near(x.lift, y.lift, kShade);
            }) &&
        All(a.particles, b.particles,
            [](const ParticleDraw& x, const ParticleDraw& y) {
                return Near(x.position, y.position, kPlace) && Near(x.size, y.size, kPlace) &&
                       Near(x.color, y.color, kShade);
            }) &&
        All(a.ui, b.ui,
            [](const UiCommand& x, const UiCommand& y) {
                return x.kind == y.kind && x.index == y.index;
            }) &&
        All(a.quads, b.quads,
            [](const UiQuad& x, const UiQuad& y) {
                // The clip rectangle counts only while clipping is on.
                return Near(x.rect, y.rect) && Near(x.color, y.color, kShade) &&
                       Near(x.cornerRadius, y.cornerRadius, kPixel) &&
                       Near(x.outlineWidth, y.outlineWidth, kPixel) &&
                       Near(x.outlineColor, y.outlineColor, kShade) && x.image == y.image &&
                       x.imageVersion == y.imageVersion && Near(x.uv, y.uv, 1e-5f) &&
                       Near(x.rotation, y.rotation, 1e-4f) && x.hidesScene == y.hidesScene &&
                       x.clip == y.clip && (!x.clip || Near(x.clipRect, y.clipRect));
            }) &&
        All(a.texts, b.texts, [](const UiText& x, const UiText& y) {
            return x.text == y.text && Near(x.rect, y.rect) && Near(x.size, y.size, kPixel) &&
                   Near(x.color, y.color, kShade) && x.align == y.align && x.valign == y.valign &&
                   x.wrap == y.wrap && x.bold == y.bold && x.clip == y.clip &&
                   (!x.clip || Near(x.clipRect, y.clipRect));
        });
    return same;
}

}  // namespace engine::render
