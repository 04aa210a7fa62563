// The triangles of the built-in shapes and of rope tubes, built on the CPU. Kept free of OpenGL so
// the tube builder (the hot part: every rope, every frame) can be tested and measured alone.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"

namespace platform::gl {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    // Index range of each material slot.
    struct Range {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    std::vector<Range> slots;
};

// Levels of detail of the built-in shapes, 0 the finest; a shape's pick is by its size on screen.
inline constexpr int kShapeDetails = 4;
MeshData BuildShape(engine::render::Shape shape, int detail = 0);

struct TubeSettings {
    int sides = 8;                 // around the rope; `TubeSides` picks it by screen size
    float maxBendDegrees = 12.0f;  // a new ring once the rope has turned this much
    float maxRingSpacing = 0.0f;   // world units; 0 leaves it to the bending alone
    int samplesPerSpan = 4;        // spline samples between two particles, where rings may go
};

// Sides (6..16) a tube of this radius in pixels needs for its outline to stay within
// `tolerancePixels` of a circle.
int TubeSides(float radiusPixels, float tolerancePixels = 0.5f);

// Appends an open tube through `points` (a Catmull-Rom spline through every point) to `out`,
// with rings only where the rope bends. Its ends are left open: the renderer rounds them off
// with one shared sphere mesh drawn at every rope end. Returns the number of indices appended.
std::uint32_t AppendTube(const glm::vec3* points, std::uint32_t count, float radius,
                         const TubeSettings& settings, std::vector<Vertex>& vertices,
                         std::vector<std::uint32_t>& indices);

// Appends a flat strip `halfWidth` to each side of the same spline, level across the rope at the
// height of its axis, facing up: what a rope lying on the board covers, seen from above, and how
// high its axis runs there. The renderer draws these into a height map of the board's ropes so
// that a rope can tell where another passes over it (see kSurfaceFs). Returns the number of
// indices appended.
std::uint32_t AppendRibbon(const glm::vec3* points, std::uint32_t count, float halfWidth,
                           std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices);

}  // namespace platform::gl
