// The OpenGL renderer of the draw list, shared by every windowed backend. One frame: a shadow map
// from the main light, the sky gradient, lit meshes and rope tubes into a floating-point target,
// glow particles added on top, bloom when the camera's post-processing is on, then one pass that
// anti-aliases (FXAA), adds the bloom and tone-maps into the output, and the UI drawn over it.
// Needs a current OpenGL 3.3 core context (or ES 3.0) when created and when drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

namespace platform::gl {

struct RendererOptions {
    bool antiAliasing = true;  // FXAA
    float bloomThreshold = 1.5f;
    float bloomIntensity = 0.55f;
    // Fitted around what the camera sees, so a small map is sharp enough.
    int shadowMapSize = 1024;
    // A font file; empty asks fontconfig for `fontFamily`.
    std::string fontFile;
    std::string fontFamily = "DejaVu Sans";
    std::string boldFontFamily = "DejaVu Sans:bold";
    // Time each pass on the GPU (desktop OpenGL only; waits for the GPU at the end of a frame).
    bool measurePasses = false;
};

struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;        // every pass
    int shadowTriangles = 0;  // of those, the shadow map's
    bool bloomed = false;
    // GPU milliseconds per pass when measured: shadow, scene, bloom, final, UI.
    double passMs[5] = {0, 0, 0, 0, 0};
};

class GlRenderer final : public engine::render::Renderer {
public:
    // Fails, saying why, when the current context cannot run the renderer.
    static engine::Result<std::unique_ptr<GlRenderer>> Create(const RendererOptions& options);
    ~GlRenderer() override;

    // Where frames go: a framebuffer object (0 is the window) of this size in pixels.
    void SetTarget(std::uint32_t framebuffer, int width, int height);
    int TargetWidth() const;
    int TargetHeight() const;

    void Draw(const engine::render::DrawList& list) override;
    const FrameStats& LastFrame() const;

    // Reads the target back as RGBA8, top row first (as image files store it).
    std::vector<std::uint8_t> ReadPixels() const;
    // The same for `rows` rows from `top` (0 is the top row) into `out`, rows * width * 4 bytes:
    // a large frame can be written out a strip at a time without a copy of all of it.
    void ReadRows(int top, int rows, std::uint8_t* out) const;

    // The GLSL version line this context compiles with ("#version 330 core" or "#version 300 es").
    const std::string& ShaderHeader() const;

    struct Impl;

private:
    explicit GlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Compiles and links a vertex and fragment shader pair with the given header; the failure holds
// the compiler's or linker's log.
engine::Result<std::uint32_t> CompileProgram(const std::string& header, const char* vs,
                                             const char* fs);

}  // namespace platform::gl
