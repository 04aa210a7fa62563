// The depth maps the scene reads: the shadow map, the depth of what casts a shadow seen from the
// key light, fitted around what the camera sees; and the crossing map, the board ropes seen from
// straight above, which a rope asks whether another rope runs over it there (the rope going
// under is drawn broken off at the crossing).
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/gl/GlPasses.h"

namespace platform::gl {

using namespace engine::render;

ShadowMaps::~ShadowMaps() {
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowTexture);
    glDeleteFramebuffers(1, &crossFbo);
    glDeleteTextures(1, &crossTexture);
    glDeleteVertexArrays(1, &crossVao);
    glDeleteBuffers(1, &crossVbo);
    glDeleteBuffers(1, &crossEbo);
}

void ShadowMaps::InitCrossingMesh() {
    glGenVertexArrays(1, &crossVao);
    glBindVertexArray(crossVao);
    glGenBuffers(1, &crossVbo);
    glBindBuffer(GL_ARRAY_BUFFER, crossVbo);
    glGenBuffers(1, &crossEbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, crossEbo);
    SetupVertexLayout();
}

engine::Status ShadowMaps::InitMaps(int shadowMapSize, bool ask) {
    // A depth map that is read compared and filtered, drawn into through a framebuffer of its
    // own; false when the driver cannot draw into it.
    auto comparedDepthMap = [ask](GLuint& tex, GLuint& fbo, int size) {
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_SHORT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        // (Not asked of a driver that compiles in the background, see MakeTarget: a 16-bit depth
        // texture is one every OpenGL ES 3.0 driver draws into.)
        const bool complete =
            !ask || glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return complete;
    };
    // 16 bits: the map's depth spans only the box fitted around what the camera sees, a few
    // units, so a step is a fraction of a millimetre, far under the shadow bias; half the memory
    // of a 24-bit map (which a software driver stores in 32) and half the bytes each pass writes.
    if (!comparedDepthMap(shadowTexture, shadowFbo, shadowMapSize)) {
        return engine::Status::Fail("the shadow map framebuffer is not supported");
    }
    // The crossing map is read as the shadow map is: compared and filtered, so that a gap's edge
    // is smooth across the map's texels.
    if (!comparedDepthMap(crossTexture, crossFbo, kCrossingMapSize)) {
        return engine::Status::Fail("the crossing map framebuffer is not supported");
    }
    return engine::Status::Ok();
}

void ShadowMaps::FitShadow(const DrawList& list, const Frustum& camera, SceneGeometry& geometry) {
    shadowLight = -1;
    shadowBatches.clear();
    for (std::size_t i = 0; i < list.lights.size() && i < 4; ++i) {
        const LightData& l = list.lights[i];
        if (l.type == LightData::Type::Directional && l.castsShadow && l.intensity > 0.0f) {
            shadowLight = static_cast<int>(i);
            break;
        }
    }
    if (shadowLight < 0) return;
    // Fit the light's box around what the camera sees (the stage on screen, not the whole level
    // with its other stages and the picture wall), tightly in the light's own frame: every
    // texel of the map lands where it shows. Boxes count by their corners, not by a sphere
    // around them (a flat board's sphere is mostly air).
    const glm::vec3 dir =
        glm::normalize(list.lights[static_cast<std::size_t>(shadowLight)].direction);
    const glm::vec3 up = std::abs(dir.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 turn = glm::lookAt(glm::vec3(0.0f), dir, up);
    glm::vec3 lo(1e30f), hi(-1e30f);
    auto grow = [&](const glm::vec3& world, float r) {
        const glm::vec3 p(turn * glm::vec4(world, 1.0f));
        lo = glm::min(lo, p - r);
        hi = glm::max(hi, p + r);
    };
    for (const MeshDraw& m : list.meshes) {
        const float r = 0.8661f * std::max({glm::length(glm::vec3(m.model[0])),
                                            glm::length(glm::vec3(m.model[1])),
                                            glm::length(glm::vec3(m.model[2]))});
        if (!camera.Sees(glm::vec3(m.model[3]), r)) continue;
        for (int c = 0; c < 8; ++c) {
            const glm::vec4 corner((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f,
                                   (c & 4) ? 0.5f : -0.5f, 1.0f);
            grow(glm::vec3(m.model * corner), 0.0f);
        }
    }
    for (const glm::vec3& p : list.points) {
        if (camera.Sees(p, 0.2f)) grow(p, 0.2f);
    }
    if (lo.x > hi.x) {
        shadowLight = -1;
        return;
    }
    // Looking down -z in the light's frame: what is nearer the light has the larger z. Casters
    // up to a box's depth beyond what is seen, towards the light, still throw their shadow in.
    const float depthRange = std::max(hi.z - lo.z, 0.5f);
    const float nearPlane = -hi.z - depthRange, farPlane = -lo.z + 0.05f;
    const glm::mat4 proj = glm::ortho(lo.x, hi.x, lo.y, hi.y, nearPlane, farPlane);
    const glm::mat4& view = turn;
    const glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) *
                           glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    shadowViewProj = proj * view;
    shadowMatrix = bias * shadowViewProj;
    shadowUvPerUnit = 1.0f / std::max(hi.x - lo.x, hi.y - lo.y);
    shadowDepthPerUnit = 1.0f / (farPlane - nearPlane);
    // A rope casts from a thinner core of itself. Its shadow on the board is the caster's width
    // stretched by the light's slant (up to 1/sin of the light's height above the horizon), so
    // the whole rope would cast a broad dark streak beside itself that draws the eye away from
    // the rope. The core keeps the shadow a little under the rope's width however it lies.
    ropeCasterScale = std::clamp(0.9f * std::abs(dir.y), 0.5f, 0.9f);
    geometry.CollectBatches(list, Frustum(shadowViewProj), shadowViewProj, 0.0f, true,
                            ropeCasterScale, crossOn, shadowBatches);
}

void ShadowMaps::FitCrossings(const DrawList& list, const Frustum& camera) {
    crossOn = false;
    crossVertices.clear();
    crossIndices.clear();
    // The map spans the board ropes the camera sees, from above; ropes of other stages, off the
    // screen, would only spread its texels thinner.
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const TubeDraw& t : list.tubes) {
        if (!t.gapsUnderCrossings || t.pointCount < 2) continue;
        const glm::vec3* pts = list.points.data() + t.firstPoint;
        const float halfWidth = t.radius * (1.0f + kCrossingGap);
        bool seen = false;
        for (std::uint32_t i = 0; i < t.pointCount; ++i) {
            if (!camera.Sees(pts[i], halfWidth)) continue;
            seen = true;
            lo = glm::min(lo, pts[i] - halfWidth);
            hi = glm::max(hi, pts[i] + halfWidth);
        }
        if (seen) AppendRibbon(pts, t.pointCount, halfWidth, crossVertices, crossIndices);
    }
    if (crossIndices.empty()) return;
    crossOn = true;
    // Straight down: x across the map, z up it, the higher the nearer. Built by hand rather than
    // from a look-at, whose "up" would have to be chosen off the view axis.
    const glm::vec3 c = 0.5f * (lo + hi), h = glm::max(0.5f * (hi - lo), glm::vec3(1e-3f));
    const float depthHalf = h.y + 0.5f;
    glm::mat4 m(0.0f);
    m[0][0] = 1.0f / h.x;
    m[3][0] = -c.x / h.x;
    m[2][1] = 1.0f / h.z;
    m[3][1] = -c.z / h.z;
    m[1][2] = -1.0f / depthHalf;
    m[3][2] = c.y / depthHalf;
    m[3][3] = 1.0f;
    crossViewProj = m;
    const glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) *
                           glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    crossMatrix = bias * crossViewProj;
    glBindVertexArray(crossVao);
    glBindBuffer(GL_ARRAY_BUFFER, crossVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(crossVertices.size() * sizeof(Vertex)),
                 crossVertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, crossEbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(crossIndices.size() * sizeof(std::uint32_t)),
                 crossIndices.data(), GL_STREAM_DRAW);
}

void ShadowMaps::CrossingPass(Gpu& gpu) {
    Program& depth = gpu.programs.depth;
    if (!crossOn) return;
    glBindFramebuffer(GL_FRAMEBUFFER, crossFbo);
    glViewport(0, 0, kCrossingMapSize, kCrossingMapSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glUseProgram(depth.id);
    glUniformMatrix4fv(depth["uViewProj"], 1, GL_FALSE, glm::value_ptr(crossViewProj));
    glUniform1f(depth["uInset"], 0.0f);
    glBindVertexArray(crossVao);
    glVertexAttrib4f(kModelAttrib + 0, 1, 0, 0, 0);
    glVertexAttrib4f(kModelAttrib + 1, 0, 1, 0, 0);
    glVertexAttrib4f(kModelAttrib + 2, 0, 0, 1, 0);
    glVertexAttrib4f(kModelAttrib + 3, 0, 0, 0, 1);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(crossIndices.size()), GL_UNSIGNED_INT,
                   nullptr);
    gpu.stats.drawCalls++;
    gpu.stats.triangles += static_cast<int>(crossIndices.size() / 3);
}

void ShadowMaps::ShadowPass(Gpu& gpu, const DrawList& list, SceneGeometry& geometry) {
    Program& depth = gpu.programs.depth;
    if (shadowLight < 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, gpu.options.shadowMapSize, gpu.options.shadowMapSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glFrontFace(Mirrors(shadowViewProj) ? GL_CW : GL_CCW);
    glUseProgram(depth.id);
    glUniformMatrix4fv(depth["uViewProj"], 1, GL_FALSE, glm::value_ptr(shadowViewProj));
    glUniform1f(depth["uInset"], 0.0f);
    geometry.DrawBatches(gpu, shadowBatches, false, true, false);
    geometry.DrawTubes(gpu, list, false, true, ropeCasterScale, crossOn, depth["uInset"]);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace platform::gl
