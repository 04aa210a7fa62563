// The renderer's frame, pass by pass: the rope tubes and the copies of each shape for this frame,
// the shadow and crossing maps, the lit scene, bloom (or a piece of it made ahead), the
// anti-aliasing with the stretch to the output, the sky under see-through bars, and the UI on top;
// each pass leaves out the rows the UI's opaque bars hide. The passes are in the files GlPasses.h
// names; this file starts the renderer and runs them in order.
#include "platform/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/core/Log.h"
#include "platform/gl/GlPasses.h"

namespace platform::gl {

using namespace engine::render;

namespace {

// The output rows a UI quad hides completely, or none. Only a plain rectangle of full alpha as
// wide as the output counts: a rounded corner, a picture, a see-through outline, a turn or a clip
// narrower than the output lets the scene show somewhere on its rows. Its edge rows inside the
// output are left out (the UI anti-aliases its edges, so a row it only reaches into is partly
// see-through), and a row more for the derivatives the edge is measured with; an edge on the
// output's border or beyond covers the row next to it as the sides cover their columns. A quad
// that hides the scene counts however see-through its colour: the sky is painted under it.
Rows HiddenRows(const UiQuad& q, int outWidth, int outHeight) {
    const bool plain = (q.color.a >= 1.0f || q.hidesScene) && q.cornerRadius <= 0.0f && !q.image &&
                       q.rotation == 0.0f && (q.outlineWidth <= 0.0f || q.outlineColor.a >= 1.0f);
    float x0 = q.rect.x, x1 = q.rect.x + q.rect.width;
    float y0 = q.rect.y, y1 = q.rect.y + q.rect.height;
    if (q.clip) {
        x0 = std::max(x0, q.clipRect.x);
        x1 = std::min(x1, q.clipRect.x + q.clipRect.width);
        y0 = std::max(y0, q.clipRect.y);
        y1 = std::min(y1, q.clipRect.y + q.clipRect.height);
    }
    if (!plain || x0 > 0.0f || x1 < static_cast<float>(outWidth)) return {};
    return {y0 <= 0.0f ? 0 : static_cast<int>(std::ceil(y0)) + 1,
            y1 >= static_cast<float>(outHeight) ? outHeight : static_cast<int>(std::floor(y1)) - 1};
}

// The output rows between the UI's bars at the top and at the bottom that hide the scene: where
// it can be seen. Bars that touch or overlap count as one; a bar in the middle hides nothing
// here. `overSky` tells whether a bar lets what is under it through, so that the sky must be
// painted there.
Rows VisibleRows(const DrawList& list, int outWidth, int outHeight, std::vector<Rows>& bars,
                 bool& overSky) {
    bars.clear();
    overSky = false;
    for (const UiCommand& c : list.ui) {
        if (c.kind != UiCommand::Kind::Quad) continue;
        const UiQuad& q = list.quads[c.index];
        const Rows r = HiddenRows(q, outWidth, outHeight);
        if (r.hi <= r.lo) continue;
        bars.push_back(r);
        overSky = overSky || q.color.a < 1.0f;
    }
    Rows visible{0, outHeight};
    if (bars.empty()) return visible;
    std::sort(bars.begin(), bars.end(), [](const Rows& a, const Rows& b) { return a.lo < b.lo; });
    for (const Rows& b : bars) {
        if (b.lo <= visible.lo) visible.lo = std::max(visible.lo, b.hi);
    }
    for (auto b = bars.rbegin(); b != bars.rend(); ++b) {
        if (b->hi >= visible.hi) visible.hi = std::min(visible.hi, b->lo);
    }
    visible.lo = std::min(visible.lo, outHeight);
    visible.hi = std::max(visible.hi, visible.lo);
    return visible;
}

// The rows of a source `sourceHeight` tall that a pass over rows `target` of a target
// `targetHeight` tall reads, when each of its pixels reads filtered taps up to `reach` source
// texels from its centre; a row of slack either side.
Rows SourceRows(const Rows& target, int targetHeight, int sourceHeight, float reach) {
    if (target.hi <= target.lo) return {};
    const float k = static_cast<float>(sourceHeight) / static_cast<float>(targetHeight);
    const int lo = static_cast<int>(
        std::floor((static_cast<float>(target.lo) + 0.5f) * k - reach - 0.5f) - 1.0f);
    const int hi = static_cast<int>(
        std::floor((static_cast<float>(target.hi) - 0.5f) * k + reach - 0.5f) + 3.0f);
    return {std::clamp(lo, 0, sourceHeight), std::clamp(hi, 0, sourceHeight)};
}

}  // namespace

struct GlRenderer::Impl {
    Gpu gpu;
    SceneGeometry geometry;
    ShadowMaps shadow;
    ScenePass scene;
    BloomChain bloom;
    AntiAliasing aa;
    UiPass ui;
    int framesDrawn = 0;

    GLuint queries[5] = {0, 0, 0, 0, 0};
    bool timing = false;
    void Begin(int pass) {
        if (timing) glBeginQuery(GL_TIME_ELAPSED, queries[pass]);
    }
    void End() {
        if (timing) glEndQuery(GL_TIME_ELAPSED);
    }

    ~Impl() {
        if (queries[0]) glDeleteQueries(5, queries);
    }
    engine::Status Init();
    void EnsureTargets();
    void FitRows(const DrawList& list, bool bloomOn);
};

engine::Status GlRenderer::Impl::Init() {
    const bool es = !IsDesktopGl();
    const RendererOptions& options = gpu.options;
    Programs& programs = gpu.programs;
    programs.antiAliasing = options.antiAliasing;
    programs.inBackground = options.compileInBackground;
    const int version = GlVersion();
    if ((!es && version < 33) || (es && version < 30)) {
        return engine::Status::Fail("OpenGL 3.3 or OpenGL ES 3.0 is needed; this context offers " +
                                    std::to_string(version / 10) + "." +
                                    std::to_string(version % 10));
    }
    // The faces not given as files are looked up together, with one load of the configuration,
    // and while the programs compile: the lookup reads the font list from disk and needs no GL.
    std::vector<std::string> families;
    if (options.fontFile.empty()) families.push_back(options.fontFamily);
    if (options.boldFontFile.empty()) families.push_back(options.boldFontFamily);
    std::vector<std::string> found;
#ifdef __EMSCRIPTEN__
    found = FindFontFiles(families);
#else
    std::jthread lookup([&found, &families] { found = FindFontFiles(families); });
#endif
    timing = options.measurePasses && !es;
    if (timing) glGenQueries(5, queries);
    programs.header = es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                         : "#version 330 core\n";

    // (In the background, only sent to the driver: see ProgramsReady.)
    if (engine::Status built = programs.BuildFirst(); !built) return built;

    geometry.Init();
    glGenVertexArrays(1, &gpu.emptyVao);
    shadow.InitCrossingMesh();
    scene.Init();
    ui.Init();
    if (engine::Status maps = shadow.InitMaps(options.shadowMapSize, !programs.inBackground);
        !maps) {
        return maps;
    }

#ifndef __EMSCRIPTEN__
    lookup.join();
#endif
    // Released once the meshes and the lookup are done: their allocations then do not land in
    // what the compiler frees, and the heap holds a megabyte less (measured on llvmpipe).
    programs.ReleaseCompiler();
    ui.LoadFonts(options, found);
    return engine::Status::Ok();
}

void GlRenderer::Impl::EnsureTargets() {
    // A phone is about 360 points across its short side; a platform that knows better says so.
    const float density = gpu.outDensity > 0.0f
                              ? gpu.outDensity
                              : static_cast<float>(std::min(gpu.outWidth, gpu.outHeight)) / 360.0f;
    const float scale =
        std::clamp(gpu.options.maxSceneDensity / std::max(density, 1e-3f), 0.25f, 1.0f);
    const int sw = scale < 1.0f ? std::max(1, static_cast<int>(std::lround(gpu.outWidth * scale)))
                                : gpu.outWidth;
    const int sh = scale < 1.0f ? std::max(1, static_cast<int>(std::lround(gpu.outHeight * scale)))
                                : gpu.outHeight;
    // The output can change size under a scene that keeps its own (a density that follows it).
    const bool stretched = sw != gpu.outWidth || sh != gpu.outHeight;
    if (scene.target.width == sw && scene.target.height == sh && scene.target.fbo &&
        (aa.resolved.fbo != 0) == stretched) {
        return;
    }
    // (Not asked of a driver that compiles in the background: the answer waits for the frames
    // before, and WebGL 2 renders to both formats.)
    const bool ask = !gpu.options.compileInBackground;
    MakeTarget(scene.target, sw, sh, true, false, ask);
    if (stretched) {
        MakeTarget(aa.resolved, sw, sh, false, false, ask);
    } else {
        DestroyTarget(aa.resolved);
    }
    bloom.Reset();  // made again ahead for the new size (its programs stay)
}

void GlRenderer::Impl::FitRows(const DrawList& list, bool bloomOn) {
    // The game's top and bottom gpu.bars hide about a quarter of a phone's rows; a software GPU
    // pays for every pixel of every pass, so those rows are left out of each pass that ends under
    // them. Each pass keeps the rows the next one reads: the stretch's filter reads a texel
    // beyond, the anti-aliasing a few, the bloom's first level a scene texel around its own.
    gpu.outRows = VisibleRows(list, gpu.outWidth, gpu.outHeight, gpu.bars, gpu.skyUnderBars);
    gpu.finalRows = aa.resolved.fbo
                        ? SourceRows(gpu.outRows, gpu.outHeight, scene.target.height, 0.0f)
                        : gpu.outRows;
    // The anti-aliasing steps up to 4 texels along an edge and filters there.
    gpu.sceneRows = SourceRows(gpu.finalRows, scene.target.height, scene.target.height,
                               gpu.options.antiAliasing ? 5.0f : 0.0f);
    gpu.bloomRows = {0, bloom.first.height};
    if (bloomOn) {
        gpu.bloomRows = SourceRows(gpu.finalRows, scene.target.height, bloom.first.height, 0.0f);
        const Rows read = SourceRows(gpu.bloomRows, bloom.first.height, scene.target.height, 1.0f);
        if (read.hi > read.lo) {
            gpu.sceneRows = {std::min(gpu.sceneRows.lo, read.lo),
                             std::max(gpu.sceneRows.hi, read.hi)};
        }
    }
}

// --- GlRenderer ---------------------------------------------------------------------------------

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlRenderer::~GlRenderer() = default;

engine::Result<std::unique_ptr<GlRenderer>> GlRenderer::Create(const RendererOptions& options) {
    using R = engine::Result<std::unique_ptr<GlRenderer>>;
    auto impl = std::make_unique<Impl>();
    impl->gpu.options = options;
    if (engine::Status init = impl->Init(); !init) return R::Fail(init.error());
    return R::Ok(std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl))));
}

void GlRenderer::SetTarget(std::uint32_t framebuffer, int width, int height, float pixelDensity) {
    Gpu& gpu = impl_->gpu;
    gpu.outFbo = framebuffer;
    gpu.outDensity = pixelDensity;
    gpu.outWidth = std::max(width, 1);
    gpu.outHeight = std::max(height, 1);
}
int GlRenderer::TargetWidth() const {
    return impl_->gpu.outWidth;
}
int GlRenderer::TargetHeight() const {
    return impl_->gpu.outHeight;
}
const FrameStats& GlRenderer::LastFrame() const {
    return impl_->gpu.stats;
}
const std::string& GlRenderer::ShaderHeader() const {
    return impl_->gpu.programs.header;
}

engine::Result<bool> GlRenderer::ProgramsReady() {
    using R = engine::Result<bool>;
    Programs& programs = impl_->gpu.programs;
    if (programs.firstReady) return R::Ok(true);
    if (engine::Status built = programs.BuildFirst(1); !built) return R::Fail(built.error());
    for (const shaders::ProgramSource& source : shaders::kPrograms) {
        if (!programs.Wanted(source.id) || programs.Deferred(source.id)) continue;
        if (programs.failed[static_cast<std::size_t>(source.id)]) {
            return R::Fail(std::string(source.name) + " program: it did not build");
        }
        if (!programs.For(source.id).id) return R::Ok(false);
    }
    programs.ReleaseCompiler();
    programs.firstReady = true;
    return R::Ok(true);
}

void GlRenderer::Draw(const DrawList& list) {
    Impl& r = *impl_;
    Gpu& gpu = r.gpu;
    if (gpu.outWidth <= 0 || gpu.outHeight <= 0) return;
    if (!gpu.programs.firstReady) {
        const engine::Result<bool> ready = ProgramsReady();
        if (!ready || !ready.value()) return;
    }
    gpu.stats = FrameStats{};
    gpu.programs.builtThisFrame = false;
    r.EnsureTargets();
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);

    // What this frame draws: the tubes, the copies of each shape the camera sees, the crossing
    // and shadow maps' fit, and the rows each pass shades.
    r.geometry.BuildTubes(list, r.scene.target.height);
    const glm::mat4 vp = list.camera.projection * list.camera.view;
    const Frustum camera(vp);
    r.shadow.FitCrossings(list, camera);
    r.geometry.instances.clear();
    r.geometry.CollectBatches(list, camera, vp, r.scene.PixelsPerUnit(list), false,
                              r.shadow.ropeCasterScale, r.shadow.crossOn, r.scene.batches);
    r.shadow.FitShadow(list, camera, r.geometry);
    r.geometry.UploadInstances();
    const bool bloomOn = list.camera.postProcessing && r.bloom.Ready(gpu, r.scene.target);
    r.FitRows(list, bloomOn);

    r.Begin(0);
    r.shadow.ShadowPass(gpu, list, r.geometry);
    r.shadow.CrossingPass(gpu);
    r.End();
    r.Begin(1);
    r.scene.Draw(gpu, list, vp, r.geometry, r.shadow);
    r.End();

    r.Begin(2);
    if (bloomOn) {
        r.bloom.Draw(gpu, r.scene.target);
        r.bloom.warm = kBloomWarmed;  // all of it made for this frame
    } else {
        r.bloom.Warm(gpu, r.scene.target, r.framesDrawn, r.aa);
    }
    r.End();
    gpu.stats.bloomed = bloomOn;
    gpu.stats.sceneWidth = r.scene.target.width;
    gpu.stats.sceneHeight = r.scene.target.height;
    gpu.stats.sceneRows = gpu.sceneRows.hi - gpu.sceneRows.lo;
    r.Begin(3);
    r.aa.FinalPass(gpu, r.scene.target, r.bloom, bloomOn);
    if (r.aa.resolved.fbo) r.aa.UpscalePass(gpu);
    glDisable(GL_SCISSOR_TEST);
    if (gpu.skyUnderBars) r.scene.SkyUnderBarsPass(gpu, list);
    r.End();
    r.Begin(4);
    r.ui.Draw(gpu, list);
    r.End();
    glBindVertexArray(0);
    glUseProgram(0);
    r.framesDrawn++;
    if (r.timing) {
        for (int i = 0; i < 5; ++i) {
            GLuint64 ns = 0;
            glGetQueryObjectui64v(r.queries[i], GL_QUERY_RESULT, &ns);
            gpu.stats.passMs[i] = static_cast<double>(ns) / 1e6;
        }
    }
}

std::vector<std::uint8_t> GlRenderer::ReadPixels() const {
    const Gpu& gpu = impl_->gpu;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(gpu.outWidth) * gpu.outHeight * 4);
    ReadRows(0, gpu.outHeight, px.data());
    return px;
}

void GlRenderer::ReadRows(int top, int rows, std::uint8_t* out) const {
    const Gpu& r = impl_->gpu;
    top = std::clamp(top, 0, r.outHeight);
    rows = std::clamp(rows, 0, r.outHeight - top);
    if (rows == 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, r.outFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts rows from the bottom; files and people expect the top row first.
    glReadPixels(0, r.outHeight - top - rows, r.outWidth, rows, GL_RGBA, GL_UNSIGNED_BYTE, out);
    const std::size_t row = static_cast<std::size_t>(r.outWidth) * 4;
    for (int y = 0; y < rows / 2; ++y) {
        std::swap_ranges(out + y * row, out + (y + 1) * row, out + (rows - 1 - y) * row);
    }
}

}  // namespace platform::gl
