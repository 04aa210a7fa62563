// Anti-aliasing: one pass at the scene's resolution that smooths its edges (FXAA, unless the
// options turn it off) and adds the bloom, into the output or, when the scene is drawn smaller
// than the output, into a target of the scene's size that a last pass stretches over the output.
#include "platform/gl/GlPasses.h"

namespace platform::gl {

AntiAliasing::~AntiAliasing() {
    DestroyTarget(resolved);
}

void AntiAliasing::FinalPass(Gpu& gpu, const Target& scene, const BloomChain& bloom, bool bloomOn) {
    // At the scene's resolution: anti-aliasing works on its pixels, and fewer of them cost less.
    glBindFramebuffer(GL_FRAMEBUFFER, resolved.fbo ? resolved.fbo : gpu.outFbo);
    glViewport(0, 0, scene.width, scene.height);
    ScissorRows(gpu.finalRows, scene.width, scene.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    using shaders::ProgramId;
    Program& final =
        gpu.programs.For(gpu.options.antiAliasing
                             ? (bloomOn ? ProgramId::FinalBloom : ProgramId::Final)
                             : (bloomOn ? ProgramId::FinalBloomNoFxaa : ProgramId::FinalNoFxaa));
    glUseProgram(final.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene.color);
    glUniform1i(final["uScene"], 0);
    if (bloomOn) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, bloom.first.color);
        glUniform1i(final["uBloom"], 1);
        glActiveTexture(GL_TEXTURE0);
        glUniform1f(final["uBloomIntensity"], gpu.options.bloomIntensity);
    }
    glUniform2f(final["uTexel"], 1.0f / static_cast<float>(scene.width),
                1.0f / static_cast<float>(scene.height));
    gpu.Fullscreen();
}

void AntiAliasing::UpscalePass(Gpu& gpu) {
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.outFbo);
    glViewport(0, 0, gpu.outWidth, gpu.outHeight);
    ScissorRows(gpu.outRows, gpu.outWidth, gpu.outHeight);
    glUseProgram(gpu.programs.upscale.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, resolved.color);
    glUniform1i(gpu.programs.upscale["uSource"], 0);
    gpu.Fullscreen();
}

}  // namespace platform::gl
