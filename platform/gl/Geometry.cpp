#include "platform/gl/Geometry.h"

#include <algorithm>
#include <cmath>

namespace platform::gl {
namespace {

using engine::render::Shape;
constexpr float kPi = 3.14159265358979f;

struct ProfilePoint {
    float r, y;
};

// A surface of revolution about +Y. Each strip is smooth inside; strips meet at hard edges. The
// profile runs from the bottom to the top so that the normals face out.
void Lathe(const std::vector<std::vector<ProfilePoint>>& strips, int sides, MeshData& mesh) {
    for (const auto& strip : strips) {
        const std::uint32_t base = static_cast<std::uint32_t>(mesh.vertices.size());
        const std::size_t n = strip.size();
        std::vector<glm::vec2> normals(n);
        for (std::size_t i = 0; i < n; ++i) {
            glm::vec2 acc(0.0f);
            for (std::size_t j : {i == 0 ? i : i - 1, i}) {
                if (j + 1 >= n) continue;
                const glm::vec2 d(strip[j + 1].r - strip[j].r, strip[j + 1].y - strip[j].y);
                if (glm::length(d) > 0.0f) acc += glm::normalize(glm::vec2(d.y, -d.x));
            }
            normals[i] = glm::length(acc) > 0.0f ? glm::normalize(acc) : glm::vec2(0, 1);
        }
        for (std::size_t i = 0; i < n; ++i) {
            for (int s = 0; s <= sides; ++s) {
                const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(sides);
                const float c = std::cos(a), sn = std::sin(a);
                mesh.vertices.push_back({{strip[i].r * c, strip[i].y, strip[i].r * sn},
                                         {normals[i].x * c, normals[i].y, normals[i].x * sn}});
            }
        }
        const std::uint32_t row = static_cast<std::uint32_t>(sides + 1);
        for (std::uint32_t i = 0; i + 1 < n; ++i) {
            for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(sides); ++s) {
                const std::uint32_t a = base + i * row + s, b = a + row;
                mesh.indices.insert(mesh.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
            }
        }
    }
}

void BeginSlot(MeshData& m) {
    m.slots.push_back({static_cast<std::uint32_t>(m.indices.size()), 0});
}
void EndSlot(MeshData& m) {
    m.slots.back().count = static_cast<std::uint32_t>(m.indices.size()) - m.slots.back().first;
}

std::vector<ProfilePoint> Arc(float cy, float radius, float from, float to, int steps,
                              float rOffset = 0.0f) {
    std::vector<ProfilePoint> out;
    for (int i = 0; i <= steps; ++i) {
        const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
        out.push_back({rOffset + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    return out;
}

void Box(MeshData& m) {
    const glm::vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& f : n) {
        const glm::vec3 u = std::abs(f.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 v = glm::cross(f, u);
        const std::uint32_t b = static_cast<std::uint32_t>(m.vertices.size());
        for (int i = 0; i < 4; ++i) {
            const float su = (i == 1 || i == 2) ? 0.5f : -0.5f;
            const float sv = (i >= 2) ? 0.5f : -0.5f;
            m.vertices.push_back({f * 0.5f + u * su + v * sv, f});
        }
        // Wind so that the face is front-facing (counter-clockwise) from outside.
        const glm::vec3 p0 = m.vertices[b].position, p1 = m.vertices[b + 1].position,
                        p2 = m.vertices[b + 2].position;
        if (glm::dot(glm::cross(p1 - p0, p2 - p0), f) > 0.0f) {
            m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        } else {
            m.indices.insert(m.indices.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
        }
    }
}

void Torus(MeshData& m, float major, float minor, int sides, int rings) {
    const std::uint32_t base = static_cast<std::uint32_t>(m.vertices.size());
    for (int i = 0; i <= rings; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(rings);
        for (int j = 0; j <= sides; ++j) {
            const float b = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(sides);
            const glm::vec3 centre(major * std::cos(a), 0.0f, major * std::sin(a));
            const glm::vec3 n(std::cos(b) * std::cos(a), std::sin(b), std::cos(b) * std::sin(a));
            m.vertices.push_back({centre + n * minor, n});
        }
    }
    const std::uint32_t row = static_cast<std::uint32_t>(sides + 1);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(rings); ++i) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(sides); ++j) {
            const std::uint32_t a = base + i * row + j, b = a + row;
            m.indices.insert(m.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    }
}

}  // namespace

MeshData BuildShape(Shape shape, int detail) {
    // Sides around and steps along a curve for each level of detail: what a shape needs to look
    // round at the size it covers on screen, not more.
    detail = std::clamp(detail, 0, kShapeDetails - 1);
    constexpr int kSides[kShapeDetails] = {24, 12, 8, 6};
    constexpr int kArcSteps[kShapeDetails] = {4, 2, 2, 1};
    const int sides = kSides[detail];
    const int arc = kArcSteps[detail];
    MeshData m;
    BeginSlot(m);
    switch (shape) {
        case Shape::Box:
            Box(m);
            break;
        case Shape::Sphere:
            Lathe({Arc(0.0f, 0.5f, -kPi / 2, kPi / 2, std::max(sides * 2 / 3, 4))}, sides, m);
            break;
        case Shape::Cylinder:
            Lathe({{{0, -0.5f}, {0.5f, -0.5f}},
                   {{0.5f, -0.5f}, {0.5f, 0.5f}},
                   {{0.5f, 0.5f}, {0, 0.5f}}},
                  sides, m);
            break;
        case Shape::Plane: {
            const glm::vec3 up(0, 1, 0);
            m.vertices = {{{-0.5f, 0, -0.5f}, up},
                          {{0.5f, 0, -0.5f}, up},
                          {{0.5f, 0, 0.5f}, up},
                          {{-0.5f, 0, 0.5f}, up}};
            m.indices = {0, 2, 1, 0, 3, 2};
            break;
        }
        case Shape::Disc:
            Lathe({{{0.5f, -0.02f}, {0.5f, 0.0f}}, {{0.5f, 0.0f}, {0.0f, 0.0f}}}, sides * 5 / 3, m);
            break;
        case Shape::Ring:
            Torus(m, 0.4f, 0.1f, std::max(sides / 2, 4), sides * 4 / 3);
            break;
        case Shape::Plug: {
            // Body: a metal pin below, a rounded grip; the sleeve above, where the rope enters,
            // is slot 1 so that it can take the rope's tension colour.
            std::vector<ProfilePoint> pin = {{0.0f, -0.5f}, {0.07f, -0.5f}, {0.07f, -0.3f}};
            std::vector<ProfilePoint> grip = Arc(-0.22f, 0.08f, -kPi / 2, 0.0f, arc, 0.17f);
            auto top = Arc(0.17f, 0.08f, 0.0f, kPi / 2, arc, 0.17f);
            grip.insert(grip.end(), top.begin(), top.end());
            std::vector<ProfilePoint> shoulder = {{0.17f, 0.25f}, {0.15f, 0.25f}};
            Lathe({pin, {{0.07f, -0.3f}, {0.17f, -0.3f}}, grip, shoulder}, sides, m);
            EndSlot(m);
            BeginSlot(m);
            Lathe({{{0.15f, 0.25f}, {0.11f, 0.5f}}, {{0.11f, 0.5f}, {0.0f, 0.5f}}}, sides, m);
            break;
        }
    }
    EndSlot(m);
    return m;
}

int TubeSides(float radiusPixels, float tolerancePixels) {
    // The silhouette of an n-sided ring strays r (1 - cos(pi / n)) from the circle; keep that
    // under the tolerance. Below six sides the shading shows the facets even when the outline is
    // fine.
    const float r = std::max(radiusPixels, 0.5f);
    const float tol = std::max(tolerancePixels, 0.05f);
    const float half = std::acos(std::clamp(1.0f - tol / r, -1.0f, 1.0f));
    const int n = static_cast<int>(std::ceil(kPi / std::max(half, 1e-3f)));
    return std::clamp(n, 6, 16);
}

namespace {

// The spline a rope is drawn along: Catmull-Rom through every particle, `samplesPerSpan` samples
// a span, with a unit tangent at each sample. Particles on top of each other (a collapsed rope)
// add nothing to the curve but would break the frames, so they are skipped. False when fewer
// than two distinct points are left.
bool SampleRope(const glm::vec3* points, std::uint32_t count, float minGap, int samplesPerSpan,
                std::vector<glm::vec3>& curve, std::vector<glm::vec3>& tangents) {
    thread_local std::vector<glm::vec3> pts;
    pts.clear();
    curve.clear();
    tangents.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (pts.empty() || glm::distance(pts.back(), points[i]) > minGap) pts.push_back(points[i]);
    }
    if (pts.size() < 2) return false;

    // The tube passes exactly where the physics put the rope.
    const std::size_t n = pts.size();
    const int sub = std::max(samplesPerSpan, 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const glm::vec3 p0 = pts[i == 0 ? 0 : i - 1], p1 = pts[i], p2 = pts[i + 1],
                        p3 = pts[std::min(i + 2, n - 1)];
        for (int s = 0; s < sub; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(sub);
            const float t2 = t * t, t3 = t2 * t;
            curve.push_back(0.5f * ((2.0f * p1) + (-p0 + p2) * t +
                                    (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                                    (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3));
        }
    }
    curve.push_back(pts.back());
    const std::size_t m = curve.size();
    for (std::size_t i = 0; i < m; ++i) {
        const glm::vec3 d = curve[std::min(i + 1, m - 1)] - curve[i == 0 ? 0 : i - 1];
        const float l = glm::length(d);
        tangents.push_back(l > 0.0f ? d / l : glm::vec3(0, 1, 0));
    }
    return true;
}

}  // namespace

std::uint32_t AppendRibbon(const glm::vec3* points, std::uint32_t count, float halfWidth,
                           std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices) {
    thread_local std::vector<glm::vec3> curve;
    thread_local std::vector<glm::vec3> tangents;
    // Two samples a span: the strip is read through a filtered map, a coarser curve than the
    // tube's is lost in it.
    if (!SampleRope(points, count, halfWidth * 0.02f + 1e-5f, 2, curve, tangents)) return 0;
    const std::uint32_t first = static_cast<std::uint32_t>(indices.size());
    glm::vec3 side(1.0f, 0.0f, 0.0f);
    for (std::size_t i = 0; i < curve.size(); ++i) {
        // Level across the rope; where the rope stands upright, the last level direction.
        const glm::vec3 across = glm::cross(glm::vec3(0, 1, 0), tangents[i]);
        if (glm::length(across) > 1e-3f) side = glm::normalize(across);
        const std::uint32_t at = static_cast<std::uint32_t>(vertices.size());
        vertices.push_back({curve[i] - side * halfWidth, glm::vec3(0, 1, 0)});
        vertices.push_back({curve[i] + side * halfWidth, glm::vec3(0, 1, 0)});
        if (i > 0) indices.insert(indices.end(), {at - 2, at - 1, at, at - 1, at + 1, at});
    }
    return static_cast<std::uint32_t>(indices.size()) - first;
}

std::uint32_t AppendTube(const glm::vec3* points, std::uint32_t count, float radius,
                         const TubeSettings& settings, std::vector<Vertex>& vertices,
                         std::vector<std::uint32_t>& indices) {
    thread_local std::vector<glm::vec3> curve;
    thread_local std::vector<glm::vec3> tangents;
    if (!SampleRope(points, count, radius * 0.05f + 1e-5f, settings.samplesPerSpan, curve,
                    tangents)) {
        return 0;
    }
    const std::size_t m = curve.size();

    const int sides = std::clamp(settings.sides, 3, 64);
    const std::uint32_t row = static_cast<std::uint32_t>(sides + 1);
    const std::uint32_t first = static_cast<std::uint32_t>(indices.size());

    auto ring = [&](const glm::vec3& centre, const glm::vec3& nrm, const glm::vec3& bin) {
        for (int s = 0; s <= sides; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(sides);
            const glm::vec3 dir = nrm * std::cos(a) + bin * std::sin(a);
            vertices.push_back({centre + dir * radius, dir});
        }
    };
    auto connect = [&](std::uint32_t a0, std::uint32_t b0) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(sides); ++s) {
            const std::uint32_t a = a0 + s, b = b0 + s;
            indices.insert(indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    };

    // Rings where the rope bends: a straight stretch is one long segment however many particles
    // it spans, a tight loop gets a ring every few degrees. The sample before the one that
    // would turn past the limit becomes the ring, so no corner is ever cut by more than the
    // limit.
    const float cosLimit = std::cos(glm::radians(std::clamp(settings.maxBendDegrees, 1.0f, 90.0f)));
    const float maxGap = settings.maxRingSpacing > 0.0f ? settings.maxRingSpacing : 1e30f;
    glm::vec3 normal = std::abs(tangents[0].y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    normal = glm::normalize(normal - tangents[0] * glm::dot(normal, tangents[0]));
    std::size_t last = 0;
    std::uint32_t prev = 0;
    for (std::size_t i = 0; i < m; ++i) {
        if (i > 0 && i + 1 < m) {
            const glm::vec3& next = tangents[i + 1];
            const bool turns = glm::dot(tangents[last], next) < cosLimit;
            const bool far = glm::distance(curve[last], curve[i + 1]) > maxGap;
            if (!turns && !far) continue;
        }
        const glm::vec3 ti = tangents[i];
        if (i > 0) {
            // Carry the previous frame onto the new tangent (the minimal rotation); a kink of 90
            // degrees in one step can leave nothing to carry, then any perpendicular does.
            glm::vec3 carried = normal - ti * glm::dot(normal, ti);
            if (glm::length(carried) < 1e-4f) {
                carried =
                    glm::cross(ti, std::abs(ti.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0));
            }
            normal = glm::normalize(carried);
        }
        ring(curve[i], normal, glm::cross(ti, normal));
        const std::uint32_t cur = static_cast<std::uint32_t>(vertices.size()) - row;
        if (i > 0) connect(prev, cur);
        prev = cur;
        last = i;
    }
    return static_cast<std::uint32_t>(indices.size()) - first;
}

}  // namespace platform::gl
