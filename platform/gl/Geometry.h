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

MeshData BuildShape(engine::render::Shape shape);

struct TubeSettings {
    int sides = 12;
    float segmentsPerUnit = 16.0f;  // spline samples per world unit of rope
    int maxSubdivisions = 12;       // per span between two particles
    int capRings = 3;               // rings of each rounded end
};

// Appends a closed tube through `points` (a Catmull-Rom spline through every point, rounded ends)
// to `out`. Returns the number of indices appended.
std::uint32_t AppendTube(const glm::vec3* points, std::uint32_t count, float radius,
                         const TubeSettings& settings, std::vector<Vertex>& vertices,
                         std::vector<std::uint32_t>& indices);

}  // namespace platform::gl
