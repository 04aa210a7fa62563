// What the renderer's passes share (GlPasses.h): render targets, the rows a pass shades, what the
// camera or the light sees, and colours in linear space.
#include <algorithm>

#include "engine/core/Log.h"
#include "platform/gl/GlPasses.h"

namespace platform::gl {

// Creates and frees the offscreen targets that passes draw into, limits drawing to a run of rows,
// and does the small matrix, colour and vertex-layout work they share. Nearly all of it acts on
// the current OpenGL context, so that context must still be current when targets or the shared
// vertex array are deleted. Frustum turns a view-projection matrix into planes for sphere tests,
// and Mirrors reads the winding from the same kind of matrix.
Gpu::~Gpu() {
    glDeleteVertexArrays(1, &emptyVao);
}

// Resetting to zeros makes a second call harmless and lets MakeTarget start with it on a new or
// used target.
void DestroyTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = Target{};
}

// Leaves the new framebuffer bound. A failed completeness check is only logged, and the target is
// kept.
void MakeTarget(Target& t, int w, int h, bool withDepth, bool floating, bool askComplete) {
    DestroyTarget(t);
    t.width = w;
    t.height = h;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    if (floating) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, w, h, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    // The default minifying filter reads mipmaps, and with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (withDepth) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    if (askComplete && glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        engine::Log::Error("renderer: a floating-point render target is not supported here");
    }
}

void ScissorRows(const Rows& rows, int width, int height) {
    if (rows.lo <= 0 && rows.hi >= height) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // A negative height is a GL error, so an empty or reversed run becomes 0 and draws nothing.
    // Rows 80 to 600 give a height of 520.
    glScissor(0, rows.lo, width, std::max(rows.hi - rows.lo, 0));
}

Frustum::Frustum(const glm::mat4& m) {
    // glm indexes columns first, so each row is gathered across the four columns.
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // Clip space keeps -w <= x <= w, so r3 + r0 and r3 - r0 are non-negative inside; y and z
    // follow alike.
    const glm::vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    // Unit normals make the plane result a world distance, which Sees compares with a radius.
    for (int i = 0; i < 6; ++i) planes[i] = p[i] / std::max(glm::length(glm::vec3(p[i])), 1e-8f);
}

bool Mirrors(const glm::mat4& viewProj) {
    const glm::mat4 inv = glm::inverse(viewProj);
    auto world = [&inv](float x, float y, float z) {
        const glm::vec4 p = inv * glm::vec4(x, y, z, 1.0f);
        return glm::vec3(p) / p.w;
    };
    // A triangle counter-clockwise on screen, and whether it faces the eye in the world.
    const glm::vec3 a = world(0, 0, 0), b = world(1, 0, 0), c = world(0, 1, 0);
    // Depth -1 is the near plane and 1 the far one.
    const glm::vec3 towardsEye = world(0, 0, -1) - world(0, 0, 1);
    return glm::dot(glm::cross(b - a, c - a), towardsEye) < 0.0f;
}

glm::vec3 Linear(const glm::vec3& c) {
    // Negative channels are clamped because pow is undefined for them; 0.5 becomes about 0.22.
    return glm::pow(glm::max(c, glm::vec3(0.0f)), glm::vec3(2.2f));
}

// Records into the bound vertex array from the bound GL_ARRAY_BUFFER, so both must be bound first.
void SetupVertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
}

}  // namespace platform::gl
