// The draw list's meshes and ropes as the GPU draws them, for the scene pass and the shadow pass
// alike: the built-in shapes at their levels of detail, the copies of each drawn in one call
// (sorted so that what is small on screen is drawn first), and each rope's tube built afresh
// every frame with as many sides as its size on screen needs.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/gl/GlPasses.h"

namespace platform::gl {

using namespace engine::render;

namespace {

// Radius of a shape's round part (in its unit size): what has to look round on screen.
float RoundRadius(Shape s) {
    switch (s) {
        case Shape::Plug:
            return 0.17f;
        case Shape::Ring:
            return 0.5f;
        case Shape::Box:
        case Shape::Plane:
            return 0.0f;
        default:
            return 0.5f;
    }
}

// The coarsest detail whose outline still looks round when the shape's unit size covers
// `unitPixels` (see BuildShape for the sides of each detail). Props may stray a pixel and a half
// from the true circle by a pixel: their normals are smooth, and nobody follows their outline the
// way the eye follows a rope's.
int DetailFor(Shape s, float unitPixels) {
    const float round = RoundRadius(s);
    if (round <= 0.0f) return 0;
    const int needed = TubeSides(unitPixels * round, 1.0f);
    constexpr int kSides[kShapeDetails] = {24, 12, 8, 6};
    constexpr int kRingSegments[kShapeDetails] = {32, 16, 10, 8};
    for (int d = kShapeDetails - 1; d > 0; --d) {
        if ((s == Shape::Ring ? kRingSegments[d] : kSides[d]) >= needed) return d;
    }
    return 0;
}

// Whether a shape's surface is closed, so that its inside is never seen: only the faces turned
// towards the eye (or the light) need drawing. A plane and a disc are seen from either side, and
// a plug is open at the top when its sleeve is not drawn (a see-through or empty second slot).
bool Closed(Shape s) {
    return s == Shape::Box || s == Shape::Sphere || s == Shape::Cylinder || s == Shape::Ring;
}

}  // namespace

SceneGeometry::~SceneGeometry() {
    for (auto& details : shapes) {
        for (auto& m : details) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ebo);
        }
    }
    glDeleteBuffers(1, &instanceVbo);
    glDeleteVertexArrays(1, &tubeVao);
    glDeleteBuffers(1, &tubeVbo);
    glDeleteBuffers(1, &tubeEbo);
}

void SceneGeometry::Init() {
    glGenBuffers(1, &instanceVbo);
    for (int i = 0; i < kShapeCount * kShapeDetails; ++i) {
        const MeshData data = BuildShape(static_cast<Shape>(i / kShapeDetails), i % kShapeDetails);
        StaticMesh& m = shapes[static_cast<std::size_t>(i / kShapeDetails)]
                              [static_cast<std::size_t>(i % kShapeDetails)];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m.ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        SetupVertexLayout();
        // What each copy carries comes from the instance buffer, one element per copy; where it
        // starts is set per batch (ES 3.0 has no base instance).
        for (GLuint a = 0; a < kInstanceAttribCount; ++a) {
            glEnableVertexAttribArray(kModelAttrib + a);
            glVertexAttribDivisor(kModelAttrib + a, 1);
        }
        m.slots = data.slots;
    }
    glGenVertexArrays(1, &tubeVao);
    glBindVertexArray(tubeVao);
    glGenBuffers(1, &tubeVbo);
    glBindBuffer(GL_ARRAY_BUFFER, tubeVbo);
    glGenBuffers(1, &tubeEbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, tubeEbo);
    SetupVertexLayout();
}

void SceneGeometry::BuildTubes(const DrawList& list, int sceneHeight) {
    tubeVertices.clear();
    tubeIndices.clear();
    tubeRanges.clear();
    // Sides by the rope's size in the scene's pixels where it comes closest to the camera.
    const float pixelsPerUnit =
        list.camera.projection[1][1] * 0.5f * static_cast<float>(sceneHeight);
    const glm::mat4 viewProj = list.camera.projection * list.camera.view;
    for (const TubeDraw& t : list.tubes) {
        float nearest = 1e30f;
        const glm::vec3* pts = list.points.data() + t.firstPoint;
        for (std::uint32_t i = 0; i < t.pointCount; ++i) {
            const float z = (viewProj * glm::vec4(pts[i], 1.0f)).w;
            nearest = std::min(nearest, z);
        }
        TubeSettings settings;
        settings.sides =
            TubeSides(t.radius * pixelsPerUnit / std::max(nearest, list.camera.nearClip));
        const std::uint32_t first = static_cast<std::uint32_t>(tubeIndices.size());
        const std::uint32_t count =
            AppendTube(pts, t.pointCount, t.radius, settings, tubeVertices, tubeIndices);
        tubeRanges.push_back({first, count});
    }
    glBindVertexArray(tubeVao);
    glBindBuffer(GL_ARRAY_BUFFER, tubeVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(tubeVertices.size() * sizeof(Vertex)),
                 tubeVertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, tubeEbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(tubeIndices.size() * sizeof(std::uint32_t)),
                 tubeIndices.data(), GL_STREAM_DRAW);
}

void SceneGeometry::CollectBatches(const DrawList& list, const Frustum& view,
                                   const glm::mat4& viewProj, float pixelsPerUnit, bool shadow,
                                   float casterScale, bool ropeGaps, std::vector<Batch>& out) {
    out.clear();
    sorting.clear();
    // Opaque copies are drawn smallest first, by the octave of their size on screen: what lies on
    // the board then hides the board's pixels behind it before the board is drawn, and they fail
    // the depth test instead of being shaded and painted over.
    auto key = [](Shape shape, int detail, std::size_t slot, bool blended, bool rope = false,
                  int sizeClass = 0) {
        return (static_cast<std::uint32_t>(sizeClass) << 26) |
               (static_cast<std::uint32_t>(blended) << 24) |
               (static_cast<std::uint32_t>(rope) << 25) |
               (static_cast<std::uint32_t>(shape) << 16) |
               (static_cast<std::uint32_t>(detail) << 8) | static_cast<std::uint32_t>(slot);
    };
    auto instance = [](const glm::mat4& model, const SurfaceData& s, float lift, float ropeRadius,
                       bool gaps = false) {
        return Instance{
            model, glm::vec4(Linear(glm::vec3(s.baseColor)), s.baseColor.a),
            glm::vec4(Linear(s.emission), s.smoothness),
            glm::vec4(lift, ropeRadius > 0.0f ? 1.0f : 0.0f, ropeRadius, gaps ? 1.0f : 0.0f)};
    };
    // Every shape is unit sized and centred: its bounding sphere follows from the matrix.
    auto radiusOf = [](const glm::mat4& m) {
        return 0.8661f * std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                                   glm::length(glm::vec3(m[2]))});
    };
    auto pixelsOf = [&](const glm::vec3& centre, float unitSize) {
        // Clip w is the distance along the view axis, whichever way the camera's space turns.
        const float depth = (viewProj * glm::vec4(centre, 1.0f)).w;
        return unitSize * pixelsPerUnit / std::max(depth, 1e-3f);
    };
    auto detailOf = [&](Shape shape, const glm::vec3& centre, float unitSize) {
        // Shadows are soft and small on the map: the coarsest copy casts them.
        if (shadow) return kShapeDetails - 1;
        return DetailFor(shape, pixelsOf(centre, unitSize));
    };
    auto sizeClassOf = [&](const glm::vec3& centre, float unitSize) {
        if (shadow) return 0;  // depth alone costs the same in any order
        return std::clamp(static_cast<int>(std::log2(std::max(pixelsOf(centre, unitSize), 1.0f))),
                          0, 15);
    };
    for (const MeshDraw& m : list.meshes) {
        if (shadow && !m.castsShadow) continue;
        const glm::vec3 centre(m.model[3]);
        const float radius = radiusOf(m.model);
        if (!view.Sees(centre, radius)) continue;
        const int detail = detailOf(m.shape, centre, radius / 0.8661f);
        const int sizeClass = sizeClassOf(centre, radius / 0.8661f);
        const std::size_t slots = shapes[static_cast<std::size_t>(m.shape)][0].slots.size();
        for (std::size_t slot = 0; slot < slots; ++slot) {
            const SurfaceData& s = m.slots[std::min<std::size_t>(slot, kMaxMaterialSlots - 1)];
            if (s.baseColor.a <= 0.0f && !shadow) continue;
            const bool blended = !shadow && s.baseColor.a < 0.999f;
            sorting.push_back({key(m.shape, detail, slot, blended, false, blended ? 0 : sizeClass),
                               instance(m.model, s, m.lift, 0)});
        }
    }
    // Rope ends: a sphere of the rope's own look closes each tube.
    for (std::size_t i = 0; i < list.tubes.size(); ++i) {
        const TubeDraw& t = list.tubes[i];
        if ((shadow && !t.castsShadow) || tubeRanges[i].count == 0) continue;
        const glm::vec3* pts = list.points.data() + t.firstPoint;
        for (const glm::vec3& end : {pts[0], pts[t.pointCount - 1]}) {
            if (!view.Sees(end, t.radius)) continue;
            const float size = t.radius * 2.0f * (shadow ? casterScale : 1.0f);
            const glm::mat4 model =
                glm::scale(glm::translate(glm::mat4(1.0f), end), glm::vec3(size));
            const int detail = detailOf(Shape::Sphere, end, t.radius * 2.0f);
            sorting.push_back(
                {key(Shape::Sphere, detail, 0, false, !shadow),
                 instance(model, t.surface, t.lift, t.radius, t.gapsUnderCrossings && ropeGaps)});
        }
    }
    // Opaque copies grouped by shape; see-through ones after, in the order they came.
    std::stable_sort(sorting.begin(), sorting.end(), [](const auto& a, const auto& b) {
        const bool ba = ((a.first >> 24) & 1) != 0, bb = ((b.first >> 24) & 1) != 0;
        if (ba != bb) return !ba;
        return !ba && a.first < b.first;
    });
    for (const auto& [k, inst] : sorting) {
        const bool blended = ((k >> 24) & 1) != 0;
        const bool rope = ((k >> 25) & 1) != 0;
        const auto shape = static_cast<std::uint8_t>((k >> 16) & 0xff);
        const auto detail = static_cast<std::uint8_t>((k >> 8) & 0xff);
        const auto slot = static_cast<std::uint8_t>(k & 0xff);
        const auto index = static_cast<std::uint32_t>(instances.size());
        instances.push_back(inst);
        if (!out.empty() && out.back().shape == shape && out.back().detail == detail &&
            out.back().slot == slot && out.back().blended == blended && !blended &&
            out.back().rope == rope) {
            out.back().count++;
            continue;
        }
        out.push_back({shape, detail, slot, blended, rope, index, 1});
    }
}

void SceneGeometry::UploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                 instances.data(), GL_STREAM_DRAW);
}

void SceneGeometry::DrawBatches(Gpu& gpu, const std::vector<Batch>& batches, bool blended,
                                bool shadow, bool ropes) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (const Batch& b : batches) {
        if (b.blended != blended || b.rope != ropes) continue;
        // The far side of a closed shape is hidden by its near side, but a software GPU still
        // steps over every pixel of it and tests its depth (the board's underside is as large as
        // its top, in the shadow map too). Not through something see-through, where it shows.
        if (!blended && Closed(static_cast<Shape>(b.shape))) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
        const StaticMesh& mesh = shapes[b.shape][b.detail];
        const MeshData::Range& range = mesh.slots[b.slot];
        glBindVertexArray(mesh.vao);
        const std::size_t at = static_cast<std::size_t>(b.first) * sizeof(Instance);
        for (GLuint c = 0; c < 4; ++c) {
            glVertexAttribPointer(kModelAttrib + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(at + c * sizeof(glm::vec4)));
        }
        glVertexAttribPointer(kBaseAttrib, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(at + offsetof(Instance, base)));
        glVertexAttribPointer(kEmissionAttrib, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(at + offsetof(Instance, emission)));
        glVertexAttribPointer(kLookAttrib, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(at + offsetof(Instance, look)));
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(range.first * sizeof(std::uint32_t)),
                                static_cast<GLsizei>(b.count));
        gpu.stats.drawCalls++;
        const int triangles = static_cast<int>(range.count / 3 * b.count);
        gpu.stats.triangles += triangles;
        if (shadow) gpu.stats.shadowTriangles += triangles;
    }
    glDisable(GL_CULL_FACE);
}

void SceneGeometry::DrawTubes(Gpu& gpu, const DrawList& list, bool lit, bool shadow,
                              float casterScale, bool ropeGaps, GLint inset) {
    // The tube's vertices are in world space; its look is the same all along, so the per-copy
    // attributes are constants here. Both its sides are drawn: the sphere closing each end is
    // coarser than the tube and leaves slits at its rim through which the tube's inside shows.
    glBindVertexArray(tubeVao);
    glVertexAttrib4f(kModelAttrib + 0, 1, 0, 0, 0);
    glVertexAttrib4f(kModelAttrib + 1, 0, 1, 0, 0);
    glVertexAttrib4f(kModelAttrib + 2, 0, 0, 1, 0);
    glVertexAttrib4f(kModelAttrib + 3, 0, 0, 0, 1);
    for (std::size_t i = 0; i < list.tubes.size(); ++i) {
        const TubeDraw& t = list.tubes[i];
        if (shadow && !t.castsShadow) continue;
        if (tubeRanges[i].count == 0) continue;
        if (inset >= 0) glUniform1f(inset, t.radius * (1.0f - casterScale));
        if (lit) {
            const glm::vec3 base = Linear(glm::vec3(t.surface.baseColor));
            const glm::vec3 emission = Linear(t.surface.emission);
            glVertexAttrib4f(kBaseAttrib, base.r, base.g, base.b, t.surface.baseColor.a);
            glVertexAttrib4f(kEmissionAttrib, emission.r, emission.g, emission.b,
                             t.surface.smoothness);
            glVertexAttrib4f(kLookAttrib, t.lift, 1.0f, t.radius,
                             t.gapsUnderCrossings && ropeGaps ? 1.0f : 0.0f);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(tubeRanges[i].count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(tubeRanges[i].first * sizeof(std::uint32_t)));
        gpu.stats.drawCalls++;
        const int triangles = static_cast<int>(tubeRanges[i].count / 3);
        gpu.stats.triangles += triangles;
        if (shadow) gpu.stats.shadowTriangles += triangles;
    }
}

}  // namespace platform::gl
