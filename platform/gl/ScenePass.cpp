// The lit scene, drawn into its own target at the scene's resolution: the rope tubes and what is
// small on screen first, then the rest of the opaque meshes, the sky behind them where nothing
// covers it, see-through parts blended over what is behind, and the glow particles added on top.
// The sky is also painted straight into the output under the UI's see-through bars.
#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "platform/gl/GlPasses.h"

namespace platform::gl {

using namespace engine::render;

ScenePass::~ScenePass() {
    glDeleteVertexArrays(1, &particleVao);
    glDeleteBuffers(1, &particleVbo);
    DestroyTarget(target);
}

void ScenePass::Init() {
    glGenVertexArrays(1, &particleVao);
    glBindVertexArray(particleVao);
    glGenBuffers(1, &particleVbo);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    const GLsizei pstride = 10 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, pstride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, pstride, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, pstride, reinterpret_cast<void*>(24));
}

float ScenePass::PixelsPerUnit(const DrawList& list) const {
    return list.camera.projection[1][1] * 0.5f * static_cast<float>(target.height);
}

void ScenePass::Draw(Gpu& gpu, const DrawList& list, const glm::mat4& vp, SceneGeometry& geometry,
                     const ShadowMaps& shadow) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(0, 0, target.width, target.height);
    ScissorRows(gpu.sceneRows, target.width, target.height);
    glDepthMask(GL_TRUE);
    // No colour clear: the sky fills every pixel the scene leaves.
    glClear(GL_DEPTH_BUFFER_BIT);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glFrontFace(Mirrors(vp) ? GL_CW : GL_CCW);
    // Lights besides the key light need the programs that loop over them.
    const int lights = static_cast<int>(std::min<std::size_t>(list.lights.size(), 4));
    using shaders::ProgramId;
    const bool more = lights > (KeyLight(list, shadow.shadowLight) >= 0 ? 1 : 0) &&
                      gpu.programs.Ready({ProgramId::SurfaceLights, ProgramId::RopeLights});
    Program& rope = more ? gpu.programs.ropeLights : gpu.programs.rope;
    Program& surface = more ? gpu.programs.surfaceLights : gpu.programs.surface;
    // Ropes and small things first: the board behind them then fails the depth test instead of
    // being shaded and painted over.
    SetSurfaceUniforms(gpu, rope, list, vp, shadow);
    geometry.DrawTubes(gpu, list, true, false, shadow.ropeCasterScale, shadow.crossOn);
    geometry.DrawBatches(gpu, batches, false, false, true);
    SetSurfaceUniforms(gpu, surface, list, vp, shadow);
    geometry.DrawBatches(gpu, batches, false, false, false);
    SkyPass(gpu, list);
    // See-through parts last, blended over what is behind them.
    glUseProgram(surface.id);
    glUniform1i(surface["uBlended"], 1);
    glEnable(GL_BLEND);
    // Over what is behind, keeping its glow.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    geometry.DrawBatches(gpu, batches, true, false, false);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    ParticlePass(gpu, list);
    glFrontFace(GL_CCW);
    glDisable(GL_SCISSOR_TEST);
}

int KeyLight(const DrawList& list, int shadowLight) {
    if (shadowLight >= 0) return shadowLight;
    for (std::size_t i = 0; i < list.lights.size() && i < 4; ++i) {
        if (list.lights[i].type == LightData::Type::Directional) return static_cast<int>(i);
    }
    return -1;
}

void ScenePass::SetSurfaceUniforms(Gpu& gpu, Program& s, const DrawList& list,
                                   const glm::mat4& viewProj, const ShadowMaps& shadow) {
    glUseProgram(s.id);
    glUniformMatrix4fv(s["uViewProj"], 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(s["uShadowMatrix"], 1, GL_FALSE, glm::value_ptr(shadow.shadowMatrix));
    glUniform3fv(s["uCameraPos"], 1, glm::value_ptr(list.camera.position));
    const glm::vec3 ambient = Linear(list.ambient), skyTop = Linear(list.sky.top),
                    skyBottom = Linear(list.sky.bottom);
    glUniform3fv(s["uAmbient"], 1, glm::value_ptr(ambient));
    glUniform3fv(s["uSkyTop"], 1, glm::value_ptr(skyTop));
    glUniform3fv(s["uSkyBottom"], 1, glm::value_ptr(skyBottom));
    // The key light on its own, every other light (of the first four) in the arrays; a program
    // without them draws only the key light (see kSurfaceFs).
    const int count = static_cast<int>(std::min<std::size_t>(list.lights.size(), 4));
    const int key = KeyLight(list, shadow.shadowLight);
    glm::vec3 keyDir(0.0f, 1.0f, 0.0f), keyColor(0.0f);
    glm::vec4 lpos[3]{}, ldir[3]{};
    glm::vec3 lcol[3]{};
    int others = 0;
    for (int i = 0; i < count; ++i) {
        const LightData& l = list.lights[static_cast<std::size_t>(i)];
        // Light colours are picked like any colour; light adds up in linear space.
        const glm::vec3 color = Linear(l.color) * l.intensity;
        if (i == key) {
            if (glm::length(l.direction) > 1e-6f) keyDir = -glm::normalize(l.direction);
            keyColor = color;
            continue;
        }
        lpos[others] = glm::vec4(l.position, l.type == LightData::Type::Point ? 1.0f : 0.0f);
        ldir[others] = glm::vec4(l.direction, std::max(l.range, 1e-3f));
        lcol[others] = color;
        ++others;
    }
    glUniform3fv(s["uKeyDir"], 1, glm::value_ptr(keyDir));
    glUniform3fv(s["uKeyColor"], 1, glm::value_ptr(keyColor));
    glUniform1i(s["uLightCount"], others);
    glUniform4fv(s["uLightPos"], 3, glm::value_ptr(lpos[0]));
    glUniform4fv(s["uLightDir"], 3, glm::value_ptr(ldir[0]));
    glUniform3fv(s["uLightColor"], 3, glm::value_ptr(lcol[0]));
    glUniform1i(s["uShadowLight"], shadow.shadowLight);
    glUniform1f(s["uGlowThreshold"], gpu.options.bloomThreshold);
    glUniform1i(s["uBlended"], 0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadow.shadowTexture);
    glUniform1i(s["uShadowMap"], 2);
    // Shapes cast their shadow from their coarsest copy, up to about 2 cm inside the one drawn.
    glUniform1f(s["uShadowBias"], 0.02f * shadow.shadowDepthPerUnit);
    // Ropes read the map as a height field for what lies over them (see ropeOcclusion).
    glUniform2f(s["uShadowScale"], shadow.shadowUvPerUnit, shadow.shadowDepthPerUnit);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, shadow.crossTexture);
    glUniform1i(s["uCrossMap"], 3);
    glUniformMatrix4fv(s["uCrossMatrix"], 1, GL_FALSE, glm::value_ptr(shadow.crossMatrix));
    glActiveTexture(GL_TEXTURE0);
}

void ScenePass::SkyPass(Gpu& gpu, const DrawList& list) {
    // At the far plane, after the opaque scene: only what nothing covers is shaded.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    SetSkyUniforms(gpu, list, 0.0f);
    gpu.Fullscreen();
    glDepthFunc(GL_LESS);
}

void ScenePass::SkyUnderBarsPass(Gpu& gpu, const DrawList& list) {
    // Straight into the output, at its resolution: the gradient needs no anti-aliasing, and these
    // rows then cost one cheap pixel each instead of a scene, an anti-aliasing and a stretch.
    // Opaque, as everything the stretch writes is.
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.outFbo);
    glViewport(0, 0, gpu.outWidth, gpu.outHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    SetSkyUniforms(gpu, list, 1.0f);
    glEnable(GL_SCISSOR_TEST);
    if (gpu.outRows.lo > 0) {
        glScissor(0, 0, gpu.outWidth, gpu.outRows.lo);
        gpu.Fullscreen();
    }
    if (gpu.outRows.hi < gpu.outHeight) {
        glScissor(0, gpu.outRows.hi, gpu.outWidth, gpu.outHeight - gpu.outRows.hi);
        gpu.Fullscreen();
    }
    glDisable(GL_SCISSOR_TEST);
}

void ScenePass::SetSkyUniforms(Gpu& gpu, const DrawList& list, float minAlpha) {
    Program& sky = gpu.programs.sky;
    glUseProgram(sky.id);
    const glm::mat4 inv = glm::inverse(list.camera.projection * list.camera.view);
    glUniformMatrix4fv(sky["uInvViewProj"], 1, GL_FALSE, glm::value_ptr(inv));
    const glm::vec3 top = Linear(list.sky.top), horizon = Linear(list.sky.horizon),
                    bottom = Linear(list.sky.bottom);
    glUniform3fv(sky["uTop"], 1, glm::value_ptr(top));
    glUniform3fv(sky["uHorizon"], 1, glm::value_ptr(horizon));
    glUniform3fv(sky["uBottom"], 1, glm::value_ptr(bottom));
    glUniform1f(sky["uGlowThreshold"], gpu.options.bloomThreshold);
    glUniform1f(sky["uMinAlpha"], minAlpha);
}

void ScenePass::ParticlePass(Gpu& gpu, const DrawList& list) {
    Program& particle = gpu.programs.particle;
    if (list.particles.empty() || !gpu.programs.Ready({shaders::ProgramId::Particle})) return;
    particleData.clear();
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const ParticleDraw& p : list.particles) {
        for (const auto& c : corners) {
            particleData.insert(particleData.end(),
                                {p.position.x, p.position.y, p.position.z, c[0], c[1],
                                 p.size * 0.5f, p.color.r, p.color.g, p.color.b, p.color.a});
        }
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glUseProgram(particle.id);
    glUniformMatrix4fv(particle["uView"], 1, GL_FALSE, glm::value_ptr(list.camera.view));
    glUniformMatrix4fv(particle["uProj"], 1, GL_FALSE, glm::value_ptr(list.camera.projection));
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData.size() * sizeof(float)),
                 particleData.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(list.particles.size() * 6));
    gpu.stats.drawCalls++;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace platform::gl
