// The OpenGL renderer of the draw list, shared by every windowed backend. One frame: a shadow map
// from the main light, the sky gradient, lit meshes and rope tubes into an 8-bit scene target
// (at a reduced resolution on dense screens), glow particles added on top, bloom when the
// camera's post-processing is on, then one pass that anti-aliases (FXAA) and adds the bloom, a
// stretch to the output's size when the scene was drawn smaller, and the UI drawn over it.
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

namespace shaders {
struct ProgramSource;
}

struct RendererOptions {
    bool antiAliasing = true;  // FXAA
    float bloomThreshold = 1.5f;
    float bloomIntensity = 0.55f;
    // Fitted around what the camera sees, so a small map is sharp enough.
    int shadowMapSize = 1024;
    // Font files; empty asks fontconfig for `fontFamily` and `boldFontFamily`.
    std::string fontFile;
    std::string boldFontFile;
    std::string fontFamily = "DejaVu Sans";
    std::string boldFontFamily = "DejaVu Sans:bold";
    // The 3D scene is drawn at no more than this many pixels per layout point and stretched over
    // the output, anti-aliased; the UI is always drawn at the output's full size. A phone of
    // three pixels a point then shades less than half the pixels, and at arm's length the
    // scene looks the same while its text and icons stay sharp.
    float maxSceneDensity = 2.0f;
    // Time each pass on the GPU (desktop OpenGL only; waits for the GPU at the end of a frame).
    bool measurePasses = false;
    // Programs compile while the caller goes on: asking a driver whether a shader compiled, or
    // whether a framebuffer is complete, waits for it to finish everything sent before. A
    // browser's main thread would wait there for its GPU process, over a hundred milliseconds
    // of a software GPU's compiles at start. So each program is asked about only once a fence
    // behind it has passed, every program is built before the first frame (ProgramsReady says
    // when they are in; asked about later, a program would wait for the frames drawn meanwhile),
    // and completeness is not asked: the formats the renderer draws into are ones WebGL 2
    // renders to.
    bool compileInBackground = false;
};

struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;        // every pass
    int shadowTriangles = 0;  // of those, the shadow map's
    bool bloomed = false;
    int sceneWidth = 0, sceneHeight = 0;  // the 3D scene's pixels (below the output's when scaled)
    // Of the scene's rows, those shaded: the rows under opaque bars of the UI that span the whole
    // width are not (see Draw), so this is below sceneHeight when the UI has such bars.
    int sceneRows = 0;
    // GPU milliseconds per pass when measured: shadow, scene, bloom, final, UI.
    double passMs[5] = {0, 0, 0, 0, 0};
};

class GlRenderer final : public engine::render::Renderer {
public:
    // Fails, saying why, when the current context cannot run the renderer.
    static engine::Result<std::unique_ptr<GlRenderer>> Create(const RendererOptions& options);
    ~GlRenderer() override;

    // Where frames go: a framebuffer object (0 is the window) of this size in pixels, with its
    // pixels per layout point (a device pixel ratio). A density of 0 says the platform cannot
    // tell; the target is then taken for a phone screen, 360 points across its short side.
    void SetTarget(std::uint32_t framebuffer, int width, int height, float pixelDensity = 0.0f);
    int TargetWidth() const;
    int TargetHeight() const;

    // Whether the programs are linked (always, unless compiled in the background): false while
    // they compile, a failure with the compiler's log when one cannot be built. Asks the driver
    // about one program a call, once it is past it (the answer can still wait a little for the
    // compile), so a caller asks again until it is true; Draw draws nothing until then.
    engine::Result<bool> ProgramsReady();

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

// Compiles and links one of the renderer's programs (shaders::kPrograms) from its pieces with
// the given header; the failure holds the compiler's or linker's log.
engine::Result<std::uint32_t> CompileProgram(const std::string& header,
                                             const shaders::ProgramSource& source);

// The same in two halves: the stages and the link sent to the driver, not asked about yet...
struct StartedProgram {
    std::uint32_t vertex = 0, fragment = 0, program = 0;
};
StartedProgram StartProgram(const std::string& header, const shaders::ProgramSource& source);
// ...and the driver asked how they went (which waits for it to finish them): the program, or the
// log of the stage that did not compile or of the link. The stages are released either way.
engine::Result<std::uint32_t> FinishProgram(const StartedProgram& started);

}  // namespace platform::gl
