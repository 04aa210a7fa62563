#include "platform/gl/GlRenderer.h"

#include "platform/gl/GlApi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <thread>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "platform/gl/Font.h"
#include "platform/gl/Geometry.h"
#include "platform/gl/Shaders.h"

namespace platform::gl {

using namespace engine::render;

namespace {

constexpr int kShapeCount = 7;
constexpr int kMaxBloomLevels = 6;
// The first bloom level is this many times smaller than the screen across: glow is soft by
// nature, and its passes cost by the pixel.
constexpr int kBloomDivisor = 4;
// What each smaller level adds to the first. Stretched in one step rather than through every
// level between, a small level spreads a little less than it did through the chain of halving
// blurs this replaced; these weights, fitted across a lit cable of Level021, keep that halo's
// profile (within 2 of 255 from the cable out to a tenth of the screen) and the wash behind.
constexpr float kBloomWeights[kMaxBloomLevels - 1] = {0.5f, 0.85f, 1.0f, 1.2f, 1.4f};
// A software GPU splits a pass into square tiles of this many pixels and shades each tile on one
// thread; a pass takes as long as its slowest tile (see BloomReady).
constexpr int kRasterTile = 64;
// Bloom is made ahead from this frame on (see WarmBloom): the first frames have their own
// shaders to build.
constexpr int kBloomWarmAfter = 3;
constexpr int kBloomWarmed = 9;  // past WarmBloom's last step

// Vertex attribute locations of what each drawn copy carries (see kSurfaceVs).
constexpr GLuint kModelAttrib = 2;  // four columns, 2..5
constexpr GLuint kBaseAttrib = 6;
constexpr GLuint kEmissionAttrib = 7;
constexpr GLuint kLookAttrib = 8;
// The board ropes' crossing map (see FitCrossings): its size, and how far past a rope's side,
// in radii, a rope going under it is broken off.
constexpr int kCrossingMapSize = 512;
constexpr float kCrossingGap = 0.4f;
constexpr GLuint kInstanceAttribCount = 7;

GLuint StartStage(GLenum stage, const std::string& header, const char* defines, const char* library,
                  const char* body) {
    GLuint s = glCreateShader(stage);
    const char* sources[4] = {header.c_str(), defines, library, body};
    glShaderSource(s, 4, sources, nullptr);
    glCompileShader(s);
    return s;
}

// The compiler's log of a stage that did not compile, or nothing.
std::string StageError(GLuint s, const char* stage) {
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return {};
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::string text(static_cast<std::size_t>(std::max(len, 1)), '\0');
    glGetShaderInfoLog(s, len, nullptr, text.data());
    return std::string(stage) + " shader: " + text;
}

struct Program {
    GLuint id = 0;
    StartedProgram started;  // compiling in the background (see RendererOptions)
    GLsync fence = nullptr;  // passed once the driver has done the compile
    std::unordered_map<std::string, GLint> locations;
    GLint operator[](const char* name) {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        const GLint loc = glGetUniformLocation(id, name);
        locations.emplace(name, loc);
        return loc;
    }
};

struct StaticMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    std::vector<MeshData::Range> slots;
};

// One drawn copy of a shape's slot: where it is and how it looks.
struct Instance {
    glm::mat4 model;
    glm::vec4 base;      // linear rgb, alpha
    glm::vec4 emission;  // linear rgb, smoothness
    glm::vec4 look;      // lift, rope
};

// Copies of one shape's slot at one level of detail, drawn in one call.
struct Batch {
    std::uint8_t shape, detail, slot;
    bool blended;
    bool rope;                   // drawn with the rope program (the spheres closing the tubes)
    std::uint32_t first, count;  // into the frame's instances
};

// A sphere and a frustum as planes (xyz inward normal, w offset): what the camera or the light
// can see.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
        const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
        const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
        const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        const glm::vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (int i = 0; i < 6; ++i)
            planes[i] = p[i] / std::max(glm::length(glm::vec3(p[i])), 1e-8f);
    }
    bool Sees(const glm::vec3& c, float r) const {
        for (const glm::vec4& p : planes) {
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        }
        return true;
    }
};

// Radius of a shape's round part (in its unit size): what has to look round on screen.
float RoundRadius(Shape s) {
    switch (s) {
        case Shape::Plug:
            return 0.17f;
        case Shape::Ring:
            return 0.5f;
        case Shape::Box:
        case Shape::Plane:
            return 0.0f;
        default:
            return 0.5f;
    }
}

// The coarsest detail whose outline still looks round when the shape's unit size covers
// `unitPixels` (see BuildShape for the sides of each detail). Props may stray a pixel and a half
// from the true circle by a pixel: their normals are smooth, and nobody follows their outline the
// way the eye follows a rope's.
int DetailFor(Shape s, float unitPixels) {
    const float round = RoundRadius(s);
    if (round <= 0.0f) return 0;
    const int needed = TubeSides(unitPixels * round, 1.0f);
    constexpr int kSides[kShapeDetails] = {24, 12, 8, 6};
    constexpr int kRingSegments[kShapeDetails] = {32, 16, 10, 8};
    for (int d = kShapeDetails - 1; d > 0; --d) {
        if ((s == Shape::Ring ? kRingSegments[d] : kSides[d]) >= needed) return d;
    }
    return 0;
}

// Whether a shape's surface is closed, so that its inside is never seen: only the faces turned
// towards the eye (or the light) need drawing. A plane and a disc are seen from either side, and
// a plug is open at the top when its sleeve is not drawn (a see-through or empty second slot).
bool Closed(Shape s) {
    return s == Shape::Box || s == Shape::Sphere || s == Shape::Cylinder || s == Shape::Ring;
}

// Whether `viewProj` turns what faces the eye clockwise on screen (a camera that mirrors the
// world): the faces to cull are then the other way round. The shapes and tubes wind their faces
// counter-clockwise seen from outside.
bool Mirrors(const glm::mat4& viewProj) {
    const glm::mat4 inv = glm::inverse(viewProj);
    auto world = [&inv](float x, float y, float z) {
        const glm::vec4 p = inv * glm::vec4(x, y, z, 1.0f);
        return glm::vec3(p) / p.w;
    };
    // A triangle counter-clockwise on screen, and whether it faces the eye in the world.
    const glm::vec3 a = world(0, 0, 0), b = world(1, 0, 0), c = world(0, 1, 0);
    const glm::vec3 towardsEye = world(0, 0, -1) - world(0, 0, 1);
    return glm::dot(glm::cross(b - a, c - a), towardsEye) < 0.0f;
}

struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
};

struct UiVertex {
    float position[2];
    float local[2];
    float shape[4];
    float color[4];
    float outline[4];
    float uvMode[3];
};

struct UiBatch {
    GLuint texture;
    bool clip;
    UiRect clipRect;
    GLint first;
    GLsizei count;
};

struct ImageEntry {
    std::weak_ptr<const Image> image;
    GLuint texture = 0;
    std::uint32_t version = 0;
};

// Designers pick colours on screen (sRGB-like); light adds up in linear space.
glm::vec3 Linear(const glm::vec3& c) {
    return glm::pow(glm::max(c, glm::vec3(0.0f)), glm::vec3(2.2f));
}

void SetupVertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
}

// The face in `path` (fontconfig's answer for `family`, empty when it had none); `error` says why
// there is no face.
std::unique_ptr<Font> LoadFace(const std::string& path, const std::string& family,
                               std::string& error) {
    if (path.empty()) {
        error = "fontconfig found no '" + family + "'";
        return nullptr;
    }
    engine::Result<std::unique_ptr<Font>> loaded = Font::Load(path);
    if (!loaded) {
        error = loaded.error();
        return nullptr;
    }
    return loaded.take();
}

// A run of rows [lo, hi) of a target, counted from the bottom as GL counts them.
struct Rows {
    int lo = 0, hi = 0;
};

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

// Limits drawing to `rows` of a target `height` tall; all of it needs no scissor.
void ScissorRows(const Rows& rows, int width, int height) {
    if (rows.lo <= 0 && rows.hi >= height) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, rows.lo, width, std::max(rows.hi - rows.lo, 0));
}

}  // namespace

StartedProgram StartProgram(const std::string& header, const shaders::ProgramSource& source) {
    StartedProgram p;
    p.vertex = StartStage(GL_VERTEX_SHADER, header, "", source.vsLibrary, source.vs);
    p.fragment =
        StartStage(GL_FRAGMENT_SHADER, header, source.fsDefines, source.fsLibrary, source.fs);
    p.program = glCreateProgram();
    glAttachShader(p.program, p.vertex);
    glAttachShader(p.program, p.fragment);
    glLinkProgram(p.program);
    return p;
}

engine::Result<std::uint32_t> FinishProgram(const StartedProgram& started) {
    using R = engine::Result<std::uint32_t>;
    // The stages' logs say more than the linker's about a stage that did not compile.
    std::string error = StageError(started.vertex, "vertex");
    if (error.empty()) error = StageError(started.fragment, "fragment");
    glDeleteShader(started.vertex);
    glDeleteShader(started.fragment);
    const GLuint p = started.program;
    if (error.empty()) {
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (ok) return R::Ok(p);
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::string text(static_cast<std::size_t>(std::max(len, 1)), '\0');
        glGetProgramInfoLog(p, len, nullptr, text.data());
        error = "link: " + text;
    }
    glDeleteProgram(p);
    return R::Fail(error);
}

engine::Result<std::uint32_t> CompileProgram(const std::string& header,
                                             const shaders::ProgramSource& source) {
    return FinishProgram(StartProgram(header, source));
}

struct GlRenderer::Impl {
    RendererOptions options;
    std::string header;
    bool es = false;

    std::array<Program, shaders::kProgramCount> programs;
    Program& ProgramFor(shaders::ProgramId id) { return programs[static_cast<std::size_t>(id)]; }
    Program& surface = ProgramFor(shaders::ProgramId::Surface);
    Program& rope = ProgramFor(shaders::ProgramId::Rope);
    Program& surfaceLights = ProgramFor(shaders::ProgramId::SurfaceLights);
    Program& ropeLights = ProgramFor(shaders::ProgramId::RopeLights);
    Program& depth = ProgramFor(shaders::ProgramId::Depth);
    Program& sky = ProgramFor(shaders::ProgramId::Sky);
    Program& particle = ProgramFor(shaders::ProgramId::Particle);
    Program& prefilter = ProgramFor(shaders::ProgramId::Prefilter);
    Program& down = ProgramFor(shaders::ProgramId::Down);
    Program& up = ProgramFor(shaders::ProgramId::Up);
    Program& upscale = ProgramFor(shaders::ProgramId::Upscale);
    Program& ui = ProgramFor(shaders::ProgramId::Ui);
    std::array<std::array<StaticMesh, kShapeDetails>, kShapeCount> shapes;
    GLuint instanceVbo = 0;
    std::vector<Instance> instances;
    std::vector<Batch> sceneBatches, shadowBatches;
    std::vector<std::pair<std::uint32_t, Instance>> sorting;
    GLuint emptyVao = 0;

    GLuint tubeVao = 0, tubeVbo = 0, tubeEbo = 0;
    std::vector<Vertex> tubeVertices;
    std::vector<std::uint32_t> tubeIndices;
    struct TubeRange {
        std::uint32_t first, count;
    };
    std::vector<TubeRange> tubeRanges;

    // The board ropes seen from straight above (see FitCrossings): a strip a little wider than
    // each rope that gaps under crossings, at the height of its axis, into a depth map that
    // keeps the highest. A rope pixel asks it whether another rope runs over it there.
    GLuint crossVao = 0, crossVbo = 0, crossEbo = 0, crossFbo = 0, crossTexture = 0;
    std::vector<Vertex> crossVertices;
    std::vector<std::uint32_t> crossIndices;
    glm::mat4 crossViewProj{1.0f}, crossMatrix{1.0f};
    bool crossOn = false;

    GLuint particleVao = 0, particleVbo = 0;
    std::vector<float> particleData;

    GLuint uiVao = 0, uiVbo = 0;
    std::vector<UiVertex> uiVertices;
    std::vector<UiBatch> uiBatches;

    GLuint whiteTexture = 0;
    std::unordered_map<const Image*, ImageEntry> images;
    std::unique_ptr<Font> font;
    std::unique_ptr<Font> boldFont;  // falls back to `font`

    Target scene;
    Target resolved;  // the anti-aliased scene, when it is drawn below the output's size
    GLuint shadowFbo = 0, shadowTexture = 0;
    // The first bloom level, and every smaller one in its own place in one target (see
    // BloomReady and BloomPass).
    Target bloomFirst, bloomAtlas;
    struct BloomLevel {
        int x = 0, y = 0, width = 0, height = 0;  // where in the atlas
    };
    std::array<BloomLevel, kMaxBloomLevels - 1> bloomLevel{};
    int bloomLevels = 0;     // the first one included
    bool bloomMade = false;  // the chain made for the scene's size (bloomLevels may still be 0)
    int bloomWarm = 0;       // the next piece of bloom WarmBloom makes; kBloomWarmed when done
    int framesDrawn = 0;
    bool builtThisFrame = false;  // a program was linked: the frame has had its share

    GLuint outFbo = 0;
    int outWidth = 0, outHeight = 0;
    float outDensity = 0.0f;
    FrameStats stats;

    // What each pass shades this frame: only what can be seen between the UI's bars, and what the
    // passes after it read of it (see FitRows). Under see-through bars only the sky is painted.
    Rows outRows, finalRows, bloomRows, sceneRows;
    std::vector<Rows> bars;
    bool skyUnderBars = false;

    glm::mat4 shadowMatrix{1.0f}, shadowViewProj{1.0f};
    float shadowUvPerUnit = 0.0f, shadowDepthPerUnit = 0.0f;
    float ropeCasterScale = 1.0f;  // of a rope's radius, as it casts its shadow (see FitShadow)
    int shadowLight = -1;

    GLuint queries[5] = {0, 0, 0, 0, 0};
    bool timing = false;
    void Begin(int pass) {
        if (timing) glBeginQuery(GL_TIME_ELAPSED, queries[pass]);
    }
    void End() {
        if (timing) glEndQuery(GL_TIME_ELAPSED);
    }

    std::array<bool, shaders::kProgramCount> failed{};

    ~Impl();
    engine::Status Init();
    // Compiles and links one program; in the background (see RendererOptions) it only starts
    // it the first time, and takes it once the driver is past it, leaving the id 0 until then.
    engine::Status Build(const shaders::ProgramSource& source);
    // The programs of every frame (not Deferred); a failure marks the program failed.
    engine::Status BuildFirstPrograms();
    bool firstProgramsReady = false;
    bool Wanted(shaders::ProgramId id) const;
    bool Deferred(shaders::ProgramId id) const;
    void ReleaseCompiler();
    // Builds `id` unless it is built; false when it cannot be (said once: `failed`) or is still
    // compiling in the background.
    bool Make(shaders::ProgramId id);
    // Builds those of `ids` not built yet (see Deferred); false when one cannot be built.
    bool Ready(std::initializer_list<shaders::ProgramId> ids);
    // The bloom chain's targets and programs, made the first time a frame blooms unless
    // WarmBloom made them before; false when this screen or context cannot bloom.
    bool BloomReady();
    void MakeBloomChain();
    // One piece of bloom made ahead of the frame that first blooms (see Draw).
    void WarmBloom();
    void EnsureTargets();
    void FitRows(const DrawList& list, bool bloomOn);
    void DestroyTarget(Target& t);
    void MakeTarget(Target& t, int w, int h, bool withDepth, bool floating);

    void FitShadow(const DrawList& list, const Frustum& camera);
    void FitCrossings(const DrawList& list, const Frustum& camera);
    void CrossingPass();
    void ShadowPass(const DrawList& list);
    void BuildTubes(const DrawList& list);
    void CollectBatches(const DrawList& list, const Frustum& view, const glm::mat4& viewProj,
                        float pixelsPerUnit, bool shadow, std::vector<Batch>& out);
    void UploadInstances();
    void DrawBatches(const std::vector<Batch>& batches, bool blended, bool shadow, bool ropes);
    // Of the first four lights, the one drawn as the key light (the shadowed one, else the first
    // directional one), or -1.
    int KeyLight(const DrawList& list) const;
    void SetSurfaceUniforms(Program& s, const DrawList& list, const glm::mat4& viewProj);
    void DrawTubes(const DrawList& list, bool lit, bool shadow, GLint inset = -1);
    void SkyPass(const DrawList& list);
    void SkyUnderBarsPass(const DrawList& list);
    // minAlpha: 0 in the scene, where alpha carries the glow; 1 into the output.
    void SetSkyUniforms(const DrawList& list, float minAlpha);
    void ParticlePass(const DrawList& list);
    void BloomPass();
    void PrefilterPass();
    void DownPass();
    void UpPass();
    void FinalPass(bool bloomOn);
    void UpscalePass();
    void UiPass(const DrawList& list);
    GLuint TextureFor(const std::shared_ptr<const Image>& image);
    GLuint AtlasTexture(Font::Atlas& atlas);
    void PushQuad(const UiQuad& q, GLuint texture);
    void PushText(const UiText& t);
    // The atlas and face a text is drawn from, or null when it draws nothing.
    Font::Atlas* AtlasOf(const UiText& t, Font*& face);
    void AddBatch(GLuint texture, bool clip, const UiRect& clipRect, std::size_t firstVertex);
    void Fullscreen() {
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        stats.drawCalls++;
    }
};

GlRenderer::Impl::~Impl() {
    for (auto& details : shapes) {
        for (auto& m : details) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ebo);
        }
    }
    glDeleteBuffers(1, &instanceVbo);
    for (const shaders::ProgramSource& source : shaders::kPrograms) {
        Program& p = ProgramFor(source.id);
        if (p.id) glDeleteProgram(p.id);
        if (p.started.program) {
            glDeleteShader(p.started.vertex);
            glDeleteShader(p.started.fragment);
            glDeleteProgram(p.started.program);
        }
        if (p.fence) glDeleteSync(p.fence);
    }
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &tubeVao);
    glDeleteBuffers(1, &tubeVbo);
    glDeleteBuffers(1, &tubeEbo);
    glDeleteVertexArrays(1, &particleVao);
    glDeleteBuffers(1, &particleVbo);
    glDeleteVertexArrays(1, &uiVao);
    glDeleteBuffers(1, &uiVbo);
    glDeleteTextures(1, &whiteTexture);
    for (auto& [key, entry] : images) glDeleteTextures(1, &entry.texture);
    for (Font* f : {font.get(), boldFont.get()}) {
        if (!f) continue;
        for (auto& a : f->Atlases()) glDeleteTextures(1, &a->texture);
    }
    DestroyTarget(scene);
    DestroyTarget(resolved);
    DestroyTarget(bloomFirst);
    DestroyTarget(bloomAtlas);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowTexture);
    glDeleteFramebuffers(1, &crossFbo);
    glDeleteTextures(1, &crossTexture);
    glDeleteVertexArrays(1, &crossVao);
    glDeleteBuffers(1, &crossVbo);
    glDeleteBuffers(1, &crossEbo);
    if (queries[0]) glDeleteQueries(5, queries);
}

engine::Status GlRenderer::Impl::Build(const shaders::ProgramSource& source) {
    Program& p = ProgramFor(source.id);
    engine::Result<std::uint32_t> id = engine::Result<std::uint32_t>::Ok(0);
    if (!options.compileInBackground) {
        id = CompileProgram(header, source);
    } else {
        if (!p.started.program) {
            p.started = StartProgram(header, source);
            p.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
            // Sent now, so that the driver compiles while the page does the rest of its start.
            glFlush();
            return engine::Status::Ok();
        }
        // Asked only once the driver is past it: the answer then costs no wait.
        GLint status = GL_UNSIGNALED;
        glGetSynciv(p.fence, GL_SYNC_STATUS, 1, nullptr, &status);
        if (status != GL_SIGNALED) return engine::Status::Ok();
        glDeleteSync(p.fence);
        p.fence = nullptr;
        id = FinishProgram(p.started);
        p.started = StartedProgram{};
    }
    if (!id) return engine::Status::Fail(std::string(source.name) + " program: " + id.error());
    p.id = id.value();
    return engine::Status::Ok();
}

engine::Status GlRenderer::Impl::BuildFirstPrograms() {
    for (const shaders::ProgramSource& source : shaders::kPrograms) {
        if (!Wanted(source.id) || Deferred(source.id) || ProgramFor(source.id).id) continue;
        if (engine::Status built = Build(source); !built) {
            failed[static_cast<std::size_t>(source.id)] = true;
            return built;
        }
    }
    return engine::Status::Ok();
}

bool GlRenderer::Impl::Wanted(shaders::ProgramId id) const {
    using shaders::ProgramId;
    // Only the final passes of this anti-aliasing setting, with bloom and without.
    const bool fxaaOnly = id == ProgramId::FinalBloom || id == ProgramId::Final;
    const bool plainOnly = id == ProgramId::FinalBloomNoFxaa || id == ProgramId::FinalNoFxaa;
    return !((fxaaOnly && !options.antiAliasing) || (plainOnly && options.antiAliasing));
}

bool GlRenderer::Impl::Deferred(shaders::ProgramId id) const {
    using shaders::ProgramId;
    // In the background every program is built before the first frame: asked about once frames
    // are being drawn, a program would wait for the driver to finish them too (50 ms a frame on
    // a software GPU), and the programs compile while the game starts anyway.
    if (options.compileInBackground) return false;
    // Most frames have no glow particles: their program waits for the first frame that draws
    // them rather than delay the first frame of all (and hold the driver's state of a program
    // nothing draws). Likewise the lit programs for a scene with lights besides its key light:
    // no level has one. Bloom's wait too, but only for the first frames (see WarmBloom).
    return id == ProgramId::Prefilter || id == ProgramId::Down || id == ProgramId::Up ||
           id == ProgramId::FinalBloom || id == ProgramId::FinalBloomNoFxaa ||
           id == ProgramId::Particle || id == ProgramId::SurfaceLights ||
           id == ProgramId::RopeLights;
}

void GlRenderer::Impl::ReleaseCompiler() {
    // Every program wanted so far is linked: the compiler's built-in function library (several
    // megabytes in a software driver) is no longer needed, and the driver builds it again should
    // anything compile later. The heap is not trimmed after it: on llvmpipe that took 9 ms of a
    // first frame to hand back a quarter of a megabyte at a phone's size (the frame's own
    // allocations reuse what was freed), under two at a stamp's.
    ReleaseShaderCompiler();
}

bool GlRenderer::Impl::Make(shaders::ProgramId id) {
    if (ProgramFor(id).id) return true;
    if (failed[static_cast<std::size_t>(id)]) return false;
    if (!ProgramFor(id).started.program) builtThisFrame = true;
    const shaders::ProgramSource* source =
        std::find_if(std::begin(shaders::kPrograms), std::end(shaders::kPrograms),
                     [id](const shaders::ProgramSource& p) { return p.id == id; });
    if (engine::Status status = Build(*source); !status) {
        // Said once; the frame goes on without the effect rather than fail every frame.
        failed[static_cast<std::size_t>(id)] = true;
        engine::Log::Error("renderer: " + status.error() + "; drawn without it");
        return false;
    }
    return ProgramFor(id).id != 0;  // not yet, while it compiles in the background
}

bool GlRenderer::Impl::Ready(std::initializer_list<shaders::ProgramId> ids) {
    bool built = false, ready = true;
    for (const shaders::ProgramId id : ids) {
        if (ProgramFor(id).id) continue;
        if (!Make(id)) {
            if (failed[static_cast<std::size_t>(id)]) return false;
            ready = false;  // compiling: the others start meanwhile
            continue;
        }
        built = true;
    }
    if (built && ready) ReleaseCompiler();
    return ready;
}

engine::Status GlRenderer::Impl::Init() {
    es = !IsDesktopGl();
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
    header = es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                : "#version 330 core\n";

    if (!options.compileInBackground) {
        if (engine::Status built = BuildFirstPrograms(); !built) return built;
        firstProgramsReady = true;
    }

    glGenBuffers(1, &instanceVbo);
    for (int i = 0; i < kShapeCount * kShapeDetails; ++i) {
        const MeshData data = BuildShape(static_cast<Shape>(i / kShapeDetails), i % kShapeDetails);
        StaticMesh& m = shapes[static_cast<std::size_t>(i / kShapeDetails)]
                              [static_cast<std::size_t>(i % kShapeDetails)];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m.ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        SetupVertexLayout();
        // What each copy carries comes from the instance buffer, one element per copy; where it
        // starts is set per batch (ES 3.0 has no base instance).
        for (GLuint a = 0; a < kInstanceAttribCount; ++a) {
            glEnableVertexAttribArray(kModelAttrib + a);
            glVertexAttribDivisor(kModelAttrib + a, 1);
        }
        m.slots = data.slots;
    }
    glGenVertexArrays(1, &emptyVao);

    glGenVertexArrays(1, &tubeVao);
    glBindVertexArray(tubeVao);
    glGenBuffers(1, &tubeVbo);
    glBindBuffer(GL_ARRAY_BUFFER, tubeVbo);
    glGenBuffers(1, &tubeEbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, tubeEbo);
    SetupVertexLayout();

    glGenVertexArrays(1, &crossVao);
    glBindVertexArray(crossVao);
    glGenBuffers(1, &crossVbo);
    glBindBuffer(GL_ARRAY_BUFFER, crossVbo);
    glGenBuffers(1, &crossEbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, crossEbo);
    SetupVertexLayout();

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

    glGenVertexArrays(1, &uiVao);
    glBindVertexArray(uiVao);
    glGenBuffers(1, &uiVbo);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    const GLsizei ustride = sizeof(UiVertex);
    const int sizes[6] = {2, 2, 4, 4, 4, 3};
    std::size_t offsets[6] = {offsetof(UiVertex, position), offsetof(UiVertex, local),
                              offsetof(UiVertex, shape),    offsetof(UiVertex, color),
                              offsetof(UiVertex, outline),  offsetof(UiVertex, uvMode)};
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, ustride,
                              reinterpret_cast<void*>(offsets[i]));
    }
    glBindVertexArray(0);

    auto solid = [](GLuint& tex, std::uint8_t v) {
        const std::uint8_t px[4] = {v, v, v, 255};
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        // Sampled as the icons and glyphs are (one pixel reads the same either way), so that the
        // UI's shader is built for one kind of texture only.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    };
    solid(whiteTexture, 255);

    // A depth map that is read compared and filtered, drawn into through a framebuffer of its
    // own; false when the driver cannot draw into it.
    auto comparedDepthMap = [](GLuint& tex, GLuint& fbo, int size) {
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
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return complete;
    };
    // 16 bits: the map's depth spans only the box fitted around what the camera sees, a few
    // units, so a step is a fraction of a millimetre, far under the shadow bias; half the memory
    // of a 24-bit map (which a software driver stores in 32) and half the bytes each pass writes.
    if (!comparedDepthMap(shadowTexture, shadowFbo, options.shadowMapSize)) {
        return engine::Status::Fail("the shadow map framebuffer is not supported");
    }
    // The crossing map is read as the shadow map is: compared and filtered, so that a gap's edge
    // is smooth across the map's texels.
    if (!comparedDepthMap(crossTexture, crossFbo, kCrossingMapSize)) {
        return engine::Status::Fail("the crossing map framebuffer is not supported");
    }
    // Begun after the maps' checks, which would otherwise wait for the compiles.
    if (options.compileInBackground) {
        if (engine::Status started = BuildFirstPrograms(); !started) return started;
    }

#ifndef __EMSCRIPTEN__
    lookup.join();
#endif
    // Released once the meshes and the lookup are done: their allocations then do not land in
    // what the compiler frees, and the heap holds a megabyte less (measured on llvmpipe).
    ReleaseCompiler();
    const std::string path = options.fontFile.empty() ? found.front() : options.fontFile;
    std::string fontError;
    font = LoadFace(path, options.fontFamily, fontError);
    if (!font) {
        engine::Log::Warning("renderer: no font for UI text (" + fontError +
                             "); texts are not drawn");
    } else {
        // Without a bold face the bold texts are drawn in the regular one: the game still reads,
        // but titles lose their weight, so it is said once rather than left to be noticed.
        const std::string boldPath =
            options.boldFontFile.empty() ? found.back() : options.boldFontFile;
        std::string boldError;
        if (boldPath == path) {
            boldError = "fontconfig has only the regular face";  // its nearest match for bold
        } else {
            boldFont = LoadFace(boldPath, options.boldFontFamily, boldError);
        }
        if (!boldFont) {
            engine::Log::Warning("renderer: no bold face (" + boldError +
                                 "); bold texts are drawn in the regular one");
        }
    }
    return engine::Status::Ok();
}

void GlRenderer::Impl::DestroyTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = Target{};
}

void GlRenderer::Impl::MakeTarget(Target& t, int w, int h, bool withDepth, bool floating) {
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
    // (Not asked of a driver that compiles in the background: the answer waits for the
    // compiles and for the frames before, and WebGL 2 renders to both formats.)
    if (!options.compileInBackground &&
        glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        engine::Log::Error("renderer: a floating-point render target is not supported here");
    }
}

void GlRenderer::Impl::EnsureTargets() {
    // A phone is about 360 points across its short side; a platform that knows better says so.
    const float density =
        outDensity > 0.0f ? outDensity : static_cast<float>(std::min(outWidth, outHeight)) / 360.0f;
    const float scale = std::clamp(options.maxSceneDensity / std::max(density, 1e-3f), 0.25f, 1.0f);
    const int sw =
        scale < 1.0f ? std::max(1, static_cast<int>(std::lround(outWidth * scale))) : outWidth;
    const int sh =
        scale < 1.0f ? std::max(1, static_cast<int>(std::lround(outHeight * scale))) : outHeight;
    // The output can change size under a scene that keeps its own (a density that follows it).
    const bool stretched = sw != outWidth || sh != outHeight;
    if (scene.width == sw && scene.height == sh && scene.fbo && (resolved.fbo != 0) == stretched) {
        return;
    }
    MakeTarget(scene, sw, sh, true, false);
    if (stretched) {
        MakeTarget(resolved, sw, sh, false, false);
    } else {
        DestroyTarget(resolved);
    }
    DestroyTarget(bloomFirst);
    DestroyTarget(bloomAtlas);
    bloomLevels = 0;
    bloomMade = false;
    bloomWarm = 0;  // made again ahead for the new size (its programs stay)
}

bool GlRenderer::Impl::BloomReady() {
    MakeBloomChain();
    using shaders::ProgramId;
    return bloomLevels > 0 &&
           Ready({ProgramId::Prefilter, ProgramId::Down, ProgramId::Up,
                  options.antiAliasing ? ProgramId::FinalBloom : ProgramId::FinalBloomNoFxaa});
}

void GlRenderer::Impl::MakeBloomChain() {
    if (!bloomMade) {
        bloomMade = true;
        // Bloom follows the scene's pixels, not the output's: glow is as soft either way.
        int w = std::max(1, scene.width / kBloomDivisor),
            h = std::max(1, scene.height / kBloomDivisor);
        if (std::min(w, h) >= 4) {
            MakeTarget(bloomFirst, w, h, false, true);
            bloomLevels = 1;
            // Each smaller level half the one before, as far as four pixels on the short side.
            // Every level costs about as much to make (a quarter of the pixels, four times the
            // taps), and the small ones fit in one tile: side by side, the last three would share
            // a tile and so one thread, which took most of the pass. So each level after the
            // first, which spreads over several tiles as it lies, is centred on a corner of tiles
            // of its own and split between four threads.
            int atlasWidth = 0, atlasHeight = 0;
            auto tileCeil = [](int v) { return (v + kRasterTile - 1) / kRasterTile * kRasterTile; };
            for (w /= 2, h /= 2; bloomLevels < kMaxBloomLevels && std::min(w, h) >= 4;
                 w /= 2, h /= 2) {
                BloomLevel l{0, 0, w, h};
                if (bloomLevels > 1) {
                    l.x = tileCeil(atlasWidth + (w + 1) / 2) - w / 2;
                    l.y = tileCeil((h + 1) / 2) - h / 2;
                }
                bloomLevel[static_cast<std::size_t>(bloomLevels - 1)] = l;
                atlasWidth = tileCeil(l.x + w);
                atlasHeight = std::max(atlasHeight, l.y + h);
                ++bloomLevels;
            }
            if (bloomLevels > 1) {
                const BloomLevel& last = bloomLevel[static_cast<std::size_t>(bloomLevels - 2)];
                MakeTarget(bloomAtlas, last.x + last.width, atlasHeight, false, true);
            }
        }
    }
}

void GlRenderer::Impl::WarmBloom() {
    // Every level ends with its picture lighting up, and bloom with it: made in that frame, the
    // chain, its four programs and the driver's shader for each pass cost 50 to 60 ms on a
    // software GPU, three or four frames lost at the moment the player watches most. So, once
    // the first frames are out and in a frame that builds nothing else, bloom is made ahead a
    // piece a frame: the chain, then each program, then each pass drawn once as a bloom frame
    // draws it (the driver builds its shader for the state a pass is drawn with, not when the
    // program links), over one row of its target that nothing shows.
    if (bloomWarm == kBloomWarmed || framesDrawn < kBloomWarmAfter || builtThisFrame) return;
    using shaders::ProgramId;
    const ProgramId programs[] = {
        ProgramId::Prefilter, ProgramId::Down, ProgramId::Up,
        options.antiAliasing ? ProgramId::FinalBloom : ProgramId::FinalBloomNoFxaa};
    const int step = bloomWarm++;
    if (step == 0) {
        MakeBloomChain();
        if (bloomLevels == 0) bloomWarm = kBloomWarmed;
        return;
    }
    if (step <= 4) {
        if (!Make(programs[step - 1])) {
            if (failed[static_cast<std::size_t>(programs[step - 1])]) {
                bloomWarm = kBloomWarmed;  // the frames that bloom skip it, as they would have
            } else {
                bloomWarm = step;  // compiling in the background: asked again next frame
            }
        } else if (step == 4) {
            ReleaseCompiler();
        }
        return;
    }
    // The passes draw one row; each is drawn again whole before anything reads it.
    const Rows bloomWas = bloomRows, finalWas = finalRows;
    bloomRows = {0, 1};
    switch (step) {
        case 5:
            PrefilterPass();
            break;
        case 6:
            if (bloomLevels > 1) DownPass();
            break;
        case 7:
            if (bloomLevels > 1) UpPass();
            break;
        default:
            // Into the frame's own output, over a row its final pass paints straight after.
            if (finalWas.hi > finalWas.lo) {
                finalRows = {finalWas.lo, finalWas.lo + 1};
                FinalPass(true);
            }
            bloomWarm = kBloomWarmed;
            break;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    bloomRows = bloomWas;
    finalRows = finalWas;
}

void GlRenderer::Impl::FitRows(const DrawList& list, bool bloomOn) {
    // The game's top and bottom bars hide about a quarter of a phone's rows; a software GPU pays
    // for every pixel of every pass, so those rows are left out of each pass that ends under
    // them. Each pass keeps the rows the next one reads: the stretch's filter reads a texel
    // beyond, the anti-aliasing a few, the bloom's first level a scene texel around its own.
    outRows = VisibleRows(list, outWidth, outHeight, bars, skyUnderBars);
    finalRows = resolved.fbo ? SourceRows(outRows, outHeight, scene.height, 0.0f) : outRows;
    // The anti-aliasing steps up to 4 texels along an edge and filters there.
    sceneRows =
        SourceRows(finalRows, scene.height, scene.height, options.antiAliasing ? 5.0f : 0.0f);
    bloomRows = {0, bloomFirst.height};
    if (bloomOn) {
        bloomRows = SourceRows(finalRows, scene.height, bloomFirst.height, 0.0f);
        const Rows read = SourceRows(bloomRows, bloomFirst.height, scene.height, 1.0f);
        if (read.hi > read.lo) {
            sceneRows = {std::min(sceneRows.lo, read.lo), std::max(sceneRows.hi, read.hi)};
        }
    }
}

void GlRenderer::Impl::BuildTubes(const DrawList& list) {
    tubeVertices.clear();
    tubeIndices.clear();
    tubeRanges.clear();
    // Sides by the rope's size in the scene's pixels where it comes closest to the camera.
    const float pixelsPerUnit =
        list.camera.projection[1][1] * 0.5f * static_cast<float>(scene.height);
    const glm::mat4 viewProj = list.camera.projection * list.camera.view;
    for (const TubeDraw& t : list.tubes) {
        float nearest = 1e30f;
        const glm::vec3* pts = list.points.data() + t.firstPoint;
        for (std::uint32_t i = 0; i < t.pointCount; ++i) {
            const float z = (viewProj * glm::vec4(pts[i], 1.0f)).w;
            nearest = std::min(nearest, z);
        }
        TubeSettings settings;
        settings.sides =
            TubeSides(t.radius * pixelsPerUnit / std::max(nearest, list.camera.nearClip));
        const std::uint32_t first = static_cast<std::uint32_t>(tubeIndices.size());
        const std::uint32_t count =
            AppendTube(pts, t.pointCount, t.radius, settings, tubeVertices, tubeIndices);
        tubeRanges.push_back({first, count});
    }
    glBindVertexArray(tubeVao);
    glBindBuffer(GL_ARRAY_BUFFER, tubeVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(tubeVertices.size() * sizeof(Vertex)),
                 tubeVertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, tubeEbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(tubeIndices.size() * sizeof(std::uint32_t)),
                 tubeIndices.data(), GL_STREAM_DRAW);
}

void GlRenderer::Impl::CollectBatches(const DrawList& list, const Frustum& view,
                                      const glm::mat4& viewProj, float pixelsPerUnit, bool shadow,
                                      std::vector<Batch>& out) {
    out.clear();
    sorting.clear();
    // Opaque copies are drawn smallest first, by the octave of their size on screen: what lies on
    // the board then hides the board's pixels behind it before the board is drawn, and they fail
    // the depth test instead of being shaded and painted over.
    auto key = [](Shape shape, int detail, std::size_t slot, bool blended, bool rope = false,
                  int sizeClass = 0) {
        return (static_cast<std::uint32_t>(sizeClass) << 26) |
               (static_cast<std::uint32_t>(blended) << 24) |
               (static_cast<std::uint32_t>(rope) << 25) |
               (static_cast<std::uint32_t>(shape) << 16) |
               (static_cast<std::uint32_t>(detail) << 8) | static_cast<std::uint32_t>(slot);
    };
    auto instance = [](const glm::mat4& model, const SurfaceData& s, float lift, float ropeRadius,
                       bool gaps = false) {
        return Instance{
            model, glm::vec4(Linear(glm::vec3(s.baseColor)), s.baseColor.a),
            glm::vec4(Linear(s.emission), s.smoothness),
            glm::vec4(lift, ropeRadius > 0.0f ? 1.0f : 0.0f, ropeRadius, gaps ? 1.0f : 0.0f)};
    };
    // Every shape is unit sized and centred: its bounding sphere follows from the matrix.
    auto radiusOf = [](const glm::mat4& m) {
        return 0.8661f * std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                                   glm::length(glm::vec3(m[2]))});
    };
    auto pixelsOf = [&](const glm::vec3& centre, float unitSize) {
        // Clip w is the distance along the view axis, whichever way the camera's space turns.
        const float depth = (viewProj * glm::vec4(centre, 1.0f)).w;
        return unitSize * pixelsPerUnit / std::max(depth, 1e-3f);
    };
    auto detailOf = [&](Shape shape, const glm::vec3& centre, float unitSize) {
        // Shadows are soft and small on the map: the coarsest copy casts them.
        if (shadow) return kShapeDetails - 1;
        return DetailFor(shape, pixelsOf(centre, unitSize));
    };
    auto sizeClassOf = [&](const glm::vec3& centre, float unitSize) {
        if (shadow) return 0;  // depth alone costs the same in any order
        return std::clamp(static_cast<int>(std::log2(std::max(pixelsOf(centre, unitSize), 1.0f))),
                          0, 15);
    };
    for (const MeshDraw& m : list.meshes) {
        if (shadow && !m.castsShadow) continue;
        const glm::vec3 centre(m.model[3]);
        const float radius = radiusOf(m.model);
        if (!view.Sees(centre, radius)) continue;
        const int detail = detailOf(m.shape, centre, radius / 0.8661f);
        const int sizeClass = sizeClassOf(centre, radius / 0.8661f);
        const std::size_t slots = shapes[static_cast<std::size_t>(m.shape)][0].slots.size();
        for (std::size_t slot = 0; slot < slots; ++slot) {
            const SurfaceData& s = m.slots[std::min<std::size_t>(slot, kMaxMaterialSlots - 1)];
            if (s.baseColor.a <= 0.0f && !shadow) continue;
            const bool blended = !shadow && s.baseColor.a < 0.999f;
            sorting.push_back({key(m.shape, detail, slot, blended, false, blended ? 0 : sizeClass),
                               instance(m.model, s, m.lift, 0)});
        }
    }
    // Rope ends: a sphere of the rope's own look closes each tube.
    for (std::size_t i = 0; i < list.tubes.size(); ++i) {
        const TubeDraw& t = list.tubes[i];
        if ((shadow && !t.castsShadow) || tubeRanges[i].count == 0) continue;
        const glm::vec3* pts = list.points.data() + t.firstPoint;
        for (const glm::vec3& end : {pts[0], pts[t.pointCount - 1]}) {
            if (!view.Sees(end, t.radius)) continue;
            const float size = t.radius * 2.0f * (shadow ? ropeCasterScale : 1.0f);
            const glm::mat4 model =
                glm::scale(glm::translate(glm::mat4(1.0f), end), glm::vec3(size));
            const int detail = detailOf(Shape::Sphere, end, t.radius * 2.0f);
            sorting.push_back(
                {key(Shape::Sphere, detail, 0, false, !shadow),
                 instance(model, t.surface, t.lift, t.radius, t.gapsUnderCrossings && crossOn)});
        }
    }
    // Opaque copies grouped by shape; see-through ones after, in the order they came.
    std::stable_sort(sorting.begin(), sorting.end(), [](const auto& a, const auto& b) {
        const bool ba = ((a.first >> 24) & 1) != 0, bb = ((b.first >> 24) & 1) != 0;
        if (ba != bb) return !ba;
        return !ba && a.first < b.first;
    });
    for (const auto& [k, inst] : sorting) {
        const bool blended = ((k >> 24) & 1) != 0;
        const bool rope = ((k >> 25) & 1) != 0;
        const auto shape = static_cast<std::uint8_t>((k >> 16) & 0xff);
        const auto detail = static_cast<std::uint8_t>((k >> 8) & 0xff);
        const auto slot = static_cast<std::uint8_t>(k & 0xff);
        const auto index = static_cast<std::uint32_t>(instances.size());
        instances.push_back(inst);
        if (!out.empty() && out.back().shape == shape && out.back().detail == detail &&
            out.back().slot == slot && out.back().blended == blended && !blended &&
            out.back().rope == rope) {
            out.back().count++;
            continue;
        }
        out.push_back({shape, detail, slot, blended, rope, index, 1});
    }
}

void GlRenderer::Impl::UploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                 instances.data(), GL_STREAM_DRAW);
}

void GlRenderer::Impl::DrawBatches(const std::vector<Batch>& batches, bool blended, bool shadow,
                                   bool ropes) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (const Batch& b : batches) {
        if (b.blended != blended || b.rope != ropes) continue;
        // The far side of a closed shape is hidden by its near side, but a software GPU still
        // steps over every pixel of it and tests its depth (the board's underside is as large as
        // its top, in the shadow map too). Not through something see-through, where it shows.
        if (!blended && Closed(static_cast<Shape>(b.shape))) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
        const StaticMesh& mesh = shapes[b.shape][b.detail];
        const MeshData::Range& range = mesh.slots[b.slot];
        glBindVertexArray(mesh.vao);
        const std::size_t at = static_cast<std::size_t>(b.first) * sizeof(Instance);
        for (GLuint c = 0; c < 4; ++c) {
            glVertexAttribPointer(kModelAttrib + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(at + c * sizeof(glm::vec4)));
        }
        glVertexAttribPointer(kBaseAttrib, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(at + offsetof(Instance, base)));
        glVertexAttribPointer(kEmissionAttrib, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(at + offsetof(Instance, emission)));
        glVertexAttribPointer(kLookAttrib, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(at + offsetof(Instance, look)));
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(range.first * sizeof(std::uint32_t)),
                                static_cast<GLsizei>(b.count));
        stats.drawCalls++;
        const int triangles = static_cast<int>(range.count / 3 * b.count);
        stats.triangles += triangles;
        if (shadow) stats.shadowTriangles += triangles;
    }
    glDisable(GL_CULL_FACE);
}

void GlRenderer::Impl::DrawTubes(const DrawList& list, bool lit, bool shadow, GLint inset) {
    // The tube's vertices are in world space; its look is the same all along, so the per-copy
    // attributes are constants here. Both its sides are drawn: the sphere closing each end is
    // coarser than the tube and leaves slits at its rim through which the tube's inside shows.
    glBindVertexArray(tubeVao);
    glVertexAttrib4f(kModelAttrib + 0, 1, 0, 0, 0);
    glVertexAttrib4f(kModelAttrib + 1, 0, 1, 0, 0);
    glVertexAttrib4f(kModelAttrib + 2, 0, 0, 1, 0);
    glVertexAttrib4f(kModelAttrib + 3, 0, 0, 0, 1);
    for (std::size_t i = 0; i < list.tubes.size(); ++i) {
        const TubeDraw& t = list.tubes[i];
        if (shadow && !t.castsShadow) continue;
        if (tubeRanges[i].count == 0) continue;
        if (inset >= 0) glUniform1f(inset, t.radius * (1.0f - ropeCasterScale));
        if (lit) {
            const glm::vec3 base = Linear(glm::vec3(t.surface.baseColor));
            const glm::vec3 emission = Linear(t.surface.emission);
            glVertexAttrib4f(kBaseAttrib, base.r, base.g, base.b, t.surface.baseColor.a);
            glVertexAttrib4f(kEmissionAttrib, emission.r, emission.g, emission.b,
                             t.surface.smoothness);
            glVertexAttrib4f(kLookAttrib, t.lift, 1.0f, t.radius,
                             t.gapsUnderCrossings && crossOn ? 1.0f : 0.0f);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(tubeRanges[i].count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(tubeRanges[i].first * sizeof(std::uint32_t)));
        stats.drawCalls++;
        const int triangles = static_cast<int>(tubeRanges[i].count / 3);
        stats.triangles += triangles;
        if (shadow) stats.shadowTriangles += triangles;
    }
}

int GlRenderer::Impl::KeyLight(const DrawList& list) const {
    if (shadowLight >= 0) return shadowLight;
    for (std::size_t i = 0; i < list.lights.size() && i < 4; ++i) {
        if (list.lights[i].type == LightData::Type::Directional) return static_cast<int>(i);
    }
    return -1;
}

void GlRenderer::Impl::SetSurfaceUniforms(Program& s, const DrawList& list,
                                          const glm::mat4& viewProj) {
    glUseProgram(s.id);
    glUniformMatrix4fv(s["uViewProj"], 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(s["uShadowMatrix"], 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    glUniform3fv(s["uCameraPos"], 1, glm::value_ptr(list.camera.position));
    const glm::vec3 ambient = Linear(list.ambient), skyTop = Linear(list.sky.top),
                    skyBottom = Linear(list.sky.bottom);
    glUniform3fv(s["uAmbient"], 1, glm::value_ptr(ambient));
    glUniform3fv(s["uSkyTop"], 1, glm::value_ptr(skyTop));
    glUniform3fv(s["uSkyBottom"], 1, glm::value_ptr(skyBottom));
    // The key light on its own, every other light (of the first four) in the arrays; a program
    // without them draws only the key light (see kSurfaceFs).
    const int count = static_cast<int>(std::min<std::size_t>(list.lights.size(), 4));
    const int key = KeyLight(list);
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
    glUniform1i(s["uShadowLight"], shadowLight);
    glUniform1f(s["uGlowThreshold"], options.bloomThreshold);
    glUniform1i(s["uBlended"], 0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glUniform1i(s["uShadowMap"], 2);
    // Shapes cast their shadow from their coarsest copy, up to about 2 cm inside the one drawn.
    glUniform1f(s["uShadowBias"], 0.02f * shadowDepthPerUnit);
    // Ropes read the map as a height field for what lies over them (see ropeOcclusion).
    glUniform2f(s["uShadowScale"], shadowUvPerUnit, shadowDepthPerUnit);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, crossTexture);
    glUniform1i(s["uCrossMap"], 3);
    glUniformMatrix4fv(s["uCrossMatrix"], 1, GL_FALSE, glm::value_ptr(crossMatrix));
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::Impl::FitShadow(const DrawList& list, const Frustum& camera) {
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
    CollectBatches(list, Frustum(shadowViewProj), shadowViewProj, 0.0f, true, shadowBatches);
}

void GlRenderer::Impl::FitCrossings(const DrawList& list, const Frustum& camera) {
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

void GlRenderer::Impl::CrossingPass() {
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
    stats.drawCalls++;
    stats.triangles += static_cast<int>(crossIndices.size() / 3);
}

void GlRenderer::Impl::ShadowPass(const DrawList& list) {
    if (shadowLight < 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, options.shadowMapSize, options.shadowMapSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glFrontFace(Mirrors(shadowViewProj) ? GL_CW : GL_CCW);
    glUseProgram(depth.id);
    glUniformMatrix4fv(depth["uViewProj"], 1, GL_FALSE, glm::value_ptr(shadowViewProj));
    glUniform1f(depth["uInset"], 0.0f);
    DrawBatches(shadowBatches, false, true, false);
    DrawTubes(list, false, true, depth["uInset"]);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::Impl::SkyPass(const DrawList& list) {
    // At the far plane, after the opaque scene: only what nothing covers is shaded.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    SetSkyUniforms(list, 0.0f);
    Fullscreen();
    glDepthFunc(GL_LESS);
}

void GlRenderer::Impl::SkyUnderBarsPass(const DrawList& list) {
    // Straight into the output, at its resolution: the gradient needs no anti-aliasing, and these
    // rows then cost one cheap pixel each instead of a scene, an anti-aliasing and a stretch.
    // Opaque, as everything the stretch writes is.
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo);
    glViewport(0, 0, outWidth, outHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    SetSkyUniforms(list, 1.0f);
    glEnable(GL_SCISSOR_TEST);
    if (outRows.lo > 0) {
        glScissor(0, 0, outWidth, outRows.lo);
        Fullscreen();
    }
    if (outRows.hi < outHeight) {
        glScissor(0, outRows.hi, outWidth, outHeight - outRows.hi);
        Fullscreen();
    }
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::Impl::SetSkyUniforms(const DrawList& list, float minAlpha) {
    glUseProgram(sky.id);
    const glm::mat4 inv = glm::inverse(list.camera.projection * list.camera.view);
    glUniformMatrix4fv(sky["uInvViewProj"], 1, GL_FALSE, glm::value_ptr(inv));
    const glm::vec3 top = Linear(list.sky.top), horizon = Linear(list.sky.horizon),
                    bottom = Linear(list.sky.bottom);
    glUniform3fv(sky["uTop"], 1, glm::value_ptr(top));
    glUniform3fv(sky["uHorizon"], 1, glm::value_ptr(horizon));
    glUniform3fv(sky["uBottom"], 1, glm::value_ptr(bottom));
    glUniform1f(sky["uGlowThreshold"], options.bloomThreshold);
    glUniform1f(sky["uMinAlpha"], minAlpha);
}

void GlRenderer::Impl::ParticlePass(const DrawList& list) {
    if (list.particles.empty() || !Ready({shaders::ProgramId::Particle})) return;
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
    stats.drawCalls++;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

namespace {
void BindBloomPass(Program& p, GLuint source, int srcW, int srcH, const Target& dst) {
    glBindFramebuffer(GL_FRAMEBUFFER, dst.fbo);
    glViewport(0, 0, dst.width, dst.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(p.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glUniform1i(p["uSource"], 0);
    glUniform2f(p["uTexel"], 1.0f / static_cast<float>(srcW), 1.0f / static_cast<float>(srcH));
}
}  // namespace

void GlRenderer::Impl::BloomPass() {
    PrefilterPass();
    if (bloomLevels < 2) return;
    // Every smaller level straight from the first, each in its place in one target, in one pass;
    // then all of them stretched over the first and added to it in another. A software GPU pays
    // most of a pass whatever its size: a pass a level down the chain and one a level back up would
    // make eleven passes where these make three.
    DownPass();
    UpPass();
}

void GlRenderer::Impl::PrefilterPass() {
    BindBloomPass(prefilter, scene.color, scene.width, scene.height, bloomFirst);
    if (bloomRows.lo > 0 || bloomRows.hi < bloomFirst.height) {
        // Under the bars the scene was not drawn: no glow there, rather than last frame's.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    ScissorRows(bloomRows, bloomFirst.width, bloomFirst.height);
    Fullscreen();
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::Impl::DownPass() {
    // One target, so one pass: a draw a level, each in its own place.
    BindBloomPass(down, bloomFirst.color, bloomFirst.width, bloomFirst.height, bloomAtlas);
    for (int i = 0; i < bloomLevels - 1; ++i) {
        const BloomLevel& l = bloomLevel[static_cast<std::size_t>(i)];
        glViewport(l.x, l.y, l.width, l.height);
        glUniform2f(down["uOrigin"], static_cast<float>(l.x), static_cast<float>(l.y));
        glUniform2f(down["uSize"], static_cast<float>(l.width), static_cast<float>(l.height));
        glUniform1i(down["uTaps"], 2 << i);
        Fullscreen();
    }
}

void GlRenderer::Impl::UpPass() {
    const int smaller = bloomLevels - 1;
    float origins[2 * (kMaxBloomLevels - 1)] = {}, sizes[2 * (kMaxBloomLevels - 1)] = {},
                                         weights[kMaxBloomLevels - 1] = {};
    for (int i = 0; i < kMaxBloomLevels - 1; ++i) {
        // A level the screen is too small for reads the smallest there is, weighing nothing.
        const BloomLevel& l = bloomLevel[static_cast<std::size_t>(std::min(i, smaller - 1))];
        origins[2 * i] = static_cast<float>(l.x);
        origins[2 * i + 1] = static_cast<float>(l.y);
        sizes[2 * i] = static_cast<float>(l.width);
        sizes[2 * i + 1] = static_cast<float>(l.height);
        weights[i] = i < smaller ? kBloomWeights[i] : 0.0f;
    }
    BindBloomPass(up, bloomAtlas.color, bloomAtlas.width, bloomAtlas.height, bloomFirst);
    ScissorRows(bloomRows, bloomFirst.width, bloomFirst.height);
    glUniform2fv(up["uLevelOrigin[0]"], kMaxBloomLevels - 1, origins);
    glUniform2fv(up["uLevelSize[0]"], kMaxBloomLevels - 1, sizes);
    glUniform1fv(up["uWeight[0]"], kMaxBloomLevels - 1, weights);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    Fullscreen();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

void GlRenderer::Impl::FinalPass(bool bloomOn) {
    // At the scene's resolution: anti-aliasing works on its pixels, and fewer of them cost less.
    glBindFramebuffer(GL_FRAMEBUFFER, resolved.fbo ? resolved.fbo : outFbo);
    glViewport(0, 0, scene.width, scene.height);
    ScissorRows(finalRows, scene.width, scene.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    using shaders::ProgramId;
    Program& final = ProgramFor(
        options.antiAliasing ? (bloomOn ? ProgramId::FinalBloom : ProgramId::Final)
                             : (bloomOn ? ProgramId::FinalBloomNoFxaa : ProgramId::FinalNoFxaa));
    glUseProgram(final.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene.color);
    glUniform1i(final["uScene"], 0);
    if (bloomOn) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, bloomFirst.color);
        glUniform1i(final["uBloom"], 1);
        glActiveTexture(GL_TEXTURE0);
        glUniform1f(final["uBloomIntensity"], options.bloomIntensity);
    }
    glUniform2f(final["uTexel"], 1.0f / static_cast<float>(scene.width),
                1.0f / static_cast<float>(scene.height));
    Fullscreen();
}

void GlRenderer::Impl::UpscalePass() {
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo);
    glViewport(0, 0, outWidth, outHeight);
    ScissorRows(outRows, outWidth, outHeight);
    glUseProgram(upscale.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, resolved.color);
    glUniform1i(upscale["uSource"], 0);
    Fullscreen();
}

GLuint GlRenderer::Impl::TextureFor(const std::shared_ptr<const Image>& image) {
    if (!image || image->width <= 0 || image->height <= 0 ||
        image->pixels.size() < static_cast<std::size_t>(image->width) * image->height * 4) {
        return whiteTexture;
    }
    ImageEntry& e = images[image.get()];
    if (e.image.expired() || e.image.lock() != image) {
        // A new picture at the address of one that is gone: upload afresh.
        e.image = image;
        e.version = 0;
    }
    if (!e.texture) glGenTextures(1, &e.texture);
    if (e.version != image->version) {
        glBindTexture(GL_TEXTURE_2D, e.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, image->pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        e.version = image->version;
    }
    return e.texture;
}

GLuint GlRenderer::Impl::AtlasTexture(Font::Atlas& atlas) {
    if (atlas.texture && !atlas.Dirty()) return atlas.texture;
    const bool fresh = !atlas.texture;
    if (fresh) glGenTextures(1, &atlas.texture);
    glBindTexture(GL_TEXTURE_2D, atlas.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Uploaded as RGBA, the coverage in every channel: the UI then binds one kind of texture
    // only (icons are RGBA too), and a software driver builds the UI's shader once instead of
    // once for glyphs and again for icons (a tenth of a second with its shader cache cold).
    // The atlas keeps one byte a pixel; the texture takes four.
    const bool whole =
        fresh || atlas.uploadedWidth != atlas.width || atlas.uploadedHeight != atlas.height;
    const int top = whole ? 0 : atlas.dirtyTop;
    const int rows = whole ? atlas.height : atlas.dirtyBottom - atlas.dirtyTop;
    const std::size_t first = static_cast<std::size_t>(top) * atlas.width;
    const std::size_t count = static_cast<std::size_t>(rows) * atlas.width;
    std::vector<std::uint8_t> rgba(count * 4);
    for (std::size_t i = 0; i < count; ++i) std::memset(&rgba[i * 4], atlas.coverage[first + i], 4);
    if (whole) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.width, atlas.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba.data());
    } else {
        // Only the rows the new glyphs were drawn into.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, atlas.width, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                        rgba.data());
    }
    atlas.Uploaded();
    if (fresh) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return atlas.texture;
}

void GlRenderer::Impl::AddBatch(GLuint texture, bool clip, const UiRect& clipRect,
                                std::size_t firstVertex) {
    const GLsizei count = static_cast<GLsizei>(uiVertices.size() - firstVertex);
    if (count <= 0) return;
    if (!uiBatches.empty()) {
        UiBatch& b = uiBatches.back();
        const bool sameClip =
            b.clip == clip && (!clip || std::memcmp(&b.clipRect, &clipRect, sizeof(UiRect)) == 0);
        // A plain shape samples nothing (texture 0): it joins whatever its neighbours bind.
        const bool sameTexture = b.texture == texture || texture == 0 || b.texture == 0;
        if (sameTexture && sameClip && static_cast<std::size_t>(b.first + b.count) == firstVertex) {
            b.count += count;
            if (b.texture == 0) b.texture = texture;
            return;
        }
    }
    uiBatches.push_back({texture, clip, clipRect, static_cast<GLint>(firstVertex), count});
}

void GlRenderer::Impl::PushQuad(const UiQuad& q, GLuint texture) {
    const std::size_t first = uiVertices.size();
    const float hw = q.rect.width * 0.5f, hh = q.rect.height * 0.5f;
    const glm::vec2 c(q.rect.x + hw, q.rect.y + hh);
    // One pixel of margin so the distance-based edge can fade out inside the quad.
    const float mx = hw + 1.0f, my = hh + 1.0f;
    const float cs = std::cos(q.rotation), sn = std::sin(q.rotation);
    const float corner[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    const float mode = q.image ? 1.0f : 0.0f;
    for (const auto& k : corner) {
        const glm::vec2 local(k[0] * mx, k[1] * my);
        const glm::vec2 p = c + glm::vec2(local.x * cs - local.y * sn, local.x * sn + local.y * cs);
        const float u = q.uv.x + (q.uv.z - q.uv.x) * (0.5f + 0.5f * local.x / std::max(hw, 1e-3f));
        const float v = q.uv.y + (q.uv.w - q.uv.y) * (0.5f + 0.5f * local.y / std::max(hh, 1e-3f));
        UiVertex vx{{p.x, p.y},
                    {local.x, local.y},
                    {hw, hh, q.cornerRadius, q.outlineWidth},
                    {q.color.r, q.color.g, q.color.b, q.color.a},
                    {q.outlineColor.r, q.outlineColor.g, q.outlineColor.b, q.outlineColor.a},
                    {u, v, mode}};
        uiVertices.push_back(vx);
    }
    AddBatch(texture, q.clip, q.clipRect, first);
}

void GlRenderer::Impl::PushText(const UiText& t) {
    Font* face = nullptr;
    Font::Atlas* found = AtlasOf(t, face);
    if (!found) return;
    Font::Atlas& atlas = *found;
    const GLuint tex = AtlasTexture(atlas);
    const float lineHeight = atlas.ascent - atlas.descent + atlas.lineGap;

    // Lines: split at '\n'; with wrap, also break between words that overflow the rect.
    struct Line {
        std::size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    auto widthOf = [&](std::size_t b, std::size_t e) {
        float w = 0.0f;
        for (std::size_t i = b; i < e;) w += face->Advance(atlas, NextCodepoint(t.text, i));
        return w;
    };
    std::size_t start = 0;
    while (start <= t.text.size()) {
        std::size_t nl = t.text.find('\n', start);
        if (nl == std::string::npos) nl = t.text.size();
        if (!t.wrap) {
            lines.push_back({start, nl, widthOf(start, nl)});
        } else {
            std::size_t lineBegin = start, lastBreak = std::string::npos;
            for (std::size_t i = start; i <= nl; ++i) {
                if (i == nl || t.text[i] == ' ') {
                    if (widthOf(lineBegin, i) > t.rect.width && lastBreak != std::string::npos) {
                        lines.push_back({lineBegin, lastBreak, widthOf(lineBegin, lastBreak)});
                        lineBegin = lastBreak + 1;
                    }
                    lastBreak = i;
                }
            }
            lines.push_back({lineBegin, nl, widthOf(lineBegin, nl)});
        }
        start = nl + 1;
    }
    const float blockHeight =
        (atlas.ascent - atlas.descent) + static_cast<float>(lines.size() - 1) * lineHeight;
    float top = t.rect.y + t.rect.height;
    if (t.valign == TextVAlign::Middle) top = t.rect.y + (t.rect.height + blockHeight) * 0.5f;
    if (t.valign == TextVAlign::Bottom) top = t.rect.y + blockHeight;

    const std::size_t first = uiVertices.size();
    float baseline = top - atlas.ascent;
    for (const Line& line : lines) {
        float pen = t.rect.x;
        if (t.align == TextAlign::Center) pen = t.rect.x + (t.rect.width - line.width) * 0.5f;
        if (t.align == TextAlign::Right) pen = t.rect.x + t.rect.width - line.width;
        pen = std::round(pen);
        const float base = std::round(baseline);
        for (std::size_t i = line.begin; i < line.end;) {
            std::uint32_t cp = NextCodepoint(t.text, i);
            GlyphQuad g;
            if (!face->Glyph(atlas, cp, pen, g) && !face->Glyph(atlas, '?', pen, g)) continue;
            if (g.p1.x <= g.p0.x) continue;  // spaces
            const float x0 = g.p0.x, x1 = g.p1.x;
            const float y0 = base - g.p1.y, y1 = base - g.p0.y;  // glyph y runs down
            const float quad[6][4] = {{x0, y0, g.uv0.x, g.uv1.y}, {x1, y0, g.uv1.x, g.uv1.y},
                                      {x1, y1, g.uv1.x, g.uv0.y}, {x0, y0, g.uv0.x, g.uv1.y},
                                      {x1, y1, g.uv1.x, g.uv0.y}, {x0, y1, g.uv0.x, g.uv0.y}};
            for (const auto& v : quad) {
                uiVertices.push_back({{v[0], v[1]},
                                      {0, 0},
                                      {0, 0, 0, 0},
                                      {t.color.r, t.color.g, t.color.b, t.color.a},
                                      {0, 0, 0, 0},
                                      {v[2], v[3], 2.0f}});
            }
        }
        baseline -= lineHeight;
    }
    AddBatch(tex, t.clip, t.clipRect, first);
}

Font::Atlas* GlRenderer::Impl::AtlasOf(const UiText& t, Font*& face) {
    if (!font || t.text.empty() || t.size <= 0.5f) return nullptr;
    const int px = std::clamp(static_cast<int>(std::lround(t.size)), 4, 256);
    face = t.bold && boldFont ? boldFont.get() : font.get();
    return &face->AtlasFor(px, t.text);
}

void GlRenderer::Impl::UiPass(const DrawList& list) {
    if (list.ui.empty()) return;
    uiVertices.clear();
    uiBatches.clear();
    // Every text's glyphs into their atlases first: the quads of a text pushed before its atlas
    // grew would point into the size it had before.
    for (const UiCommand& c : list.ui) {
        Font* face = nullptr;
        if (c.kind == UiCommand::Kind::Text) AtlasOf(list.texts[c.index], face);
    }
    for (const UiCommand& c : list.ui) {
        if (c.kind == UiCommand::Kind::Quad) {
            const UiQuad& q = list.quads[c.index];
            PushQuad(q, q.image ? TextureFor(q.image) : 0);
        } else {
            PushText(list.texts[c.index]);
        }
    }
    if (uiVertices.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo);
    glViewport(0, 0, outWidth, outHeight);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui.id);
    glUniform2f(ui["uScreen"], static_cast<float>(outWidth), static_cast<float>(outHeight));
    glUniform1i(ui["uTexture"], 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)),
                 uiVertices.data(), GL_STREAM_DRAW);
    // Plain shapes are drawn with a texture the UI binds anyway: a software driver builds its
    // shader once per kind of texture bound, and a white one of its own would cost a build.
    GLuint bound = whiteTexture;
    for (const UiBatch& b : uiBatches) {
        if (b.texture) {
            bound = b.texture;
            break;
        }
    }
    glBindTexture(GL_TEXTURE_2D, bound);
    for (const UiBatch& b : uiBatches) {
        if (b.clip) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(b.clipRect.x)),
                      static_cast<GLint>(std::floor(b.clipRect.y)),
                      static_cast<GLsizei>(std::ceil(std::max(b.clipRect.width, 0.0f))),
                      static_cast<GLsizei>(std::ceil(std::max(b.clipRect.height, 0.0f))));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (b.texture && b.texture != bound) {
            bound = b.texture;
            glBindTexture(GL_TEXTURE_2D, bound);
        }
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        stats.drawCalls++;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // Forget pictures nobody holds any more.
    for (auto it = images.begin(); it != images.end();) {
        if (it->second.image.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = images.erase(it);
        } else {
            ++it;
        }
    }
}

// --- GlRenderer ---------------------------------------------------------------------------------

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlRenderer::~GlRenderer() = default;

engine::Result<std::unique_ptr<GlRenderer>> GlRenderer::Create(const RendererOptions& options) {
    using R = engine::Result<std::unique_ptr<GlRenderer>>;
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    if (engine::Status init = impl->Init(); !init) return R::Fail(init.error());
    return R::Ok(std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl))));
}

void GlRenderer::SetTarget(std::uint32_t framebuffer, int width, int height, float pixelDensity) {
    impl_->outFbo = framebuffer;
    impl_->outDensity = pixelDensity;
    impl_->outWidth = std::max(width, 1);
    impl_->outHeight = std::max(height, 1);
}
int GlRenderer::TargetWidth() const {
    return impl_->outWidth;
}
int GlRenderer::TargetHeight() const {
    return impl_->outHeight;
}
const FrameStats& GlRenderer::LastFrame() const {
    return impl_->stats;
}
const std::string& GlRenderer::ShaderHeader() const {
    return impl_->header;
}

engine::Result<bool> GlRenderer::ProgramsReady() {
    using R = engine::Result<bool>;
    Impl& r = *impl_;
    if (r.firstProgramsReady) return R::Ok(true);
    if (engine::Status built = r.BuildFirstPrograms(); !built) return R::Fail(built.error());
    for (const shaders::ProgramSource& source : shaders::kPrograms) {
        if (!r.Wanted(source.id) || r.Deferred(source.id)) continue;
        if (r.failed[static_cast<std::size_t>(source.id)]) {
            return R::Fail(std::string(source.name) + " program: it did not build");
        }
        if (!r.ProgramFor(source.id).id) return R::Ok(false);
    }
    r.ReleaseCompiler();
    r.firstProgramsReady = true;
    return R::Ok(true);
}

void GlRenderer::Draw(const DrawList& list) {
    Impl& r = *impl_;
    if (r.outWidth <= 0 || r.outHeight <= 0) return;
    if (!r.firstProgramsReady) {
        const engine::Result<bool> ready = ProgramsReady();
        if (!ready || !ready.value()) return;
    }
    r.stats = FrameStats{};
    r.builtThisFrame = false;
    r.EnsureTargets();
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);

    r.BuildTubes(list);
    const glm::mat4 vp = list.camera.projection * list.camera.view;
    const Frustum camera(vp);
    r.FitCrossings(list, camera);
    r.instances.clear();
    r.CollectBatches(list, camera, vp,
                     list.camera.projection[1][1] * 0.5f * static_cast<float>(r.scene.height),
                     false, r.sceneBatches);
    r.FitShadow(list, camera);
    r.UploadInstances();
    const bool bloomOn = list.camera.postProcessing && r.BloomReady();
    r.FitRows(list, bloomOn);
    r.Begin(0);
    r.ShadowPass(list);
    r.CrossingPass();
    r.End();
    r.Begin(1);

    glBindFramebuffer(GL_FRAMEBUFFER, r.scene.fbo);
    glViewport(0, 0, r.scene.width, r.scene.height);
    ScissorRows(r.sceneRows, r.scene.width, r.scene.height);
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
    const bool more = lights > (r.KeyLight(list) >= 0 ? 1 : 0) &&
                      r.Ready({ProgramId::SurfaceLights, ProgramId::RopeLights});
    Program& rope = more ? r.ropeLights : r.rope;
    Program& surface = more ? r.surfaceLights : r.surface;
    // Ropes and small things first: the board behind them then fails the depth test instead of
    // being shaded and painted over.
    r.SetSurfaceUniforms(rope, list, vp);
    r.DrawTubes(list, true, false);
    r.DrawBatches(r.sceneBatches, false, false, true);
    r.SetSurfaceUniforms(surface, list, vp);
    r.DrawBatches(r.sceneBatches, false, false, false);
    r.SkyPass(list);
    // See-through parts last, blended over what is behind them.
    glUseProgram(surface.id);
    glUniform1i(surface["uBlended"], 1);
    glEnable(GL_BLEND);
    // Over what is behind, keeping its glow.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    r.DrawBatches(r.sceneBatches, true, false, false);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    r.ParticlePass(list);
    glFrontFace(GL_CCW);
    glDisable(GL_SCISSOR_TEST);
    r.End();

    r.Begin(2);
    if (bloomOn) {
        r.BloomPass();
        r.bloomWarm = kBloomWarmed;  // all of it made for this frame
    } else {
        r.WarmBloom();
    }
    r.End();
    r.stats.bloomed = bloomOn;
    r.stats.sceneWidth = r.scene.width;
    r.stats.sceneHeight = r.scene.height;
    r.stats.sceneRows = r.sceneRows.hi - r.sceneRows.lo;
    r.Begin(3);
    r.FinalPass(bloomOn);
    if (r.resolved.fbo) r.UpscalePass();
    glDisable(GL_SCISSOR_TEST);
    if (r.skyUnderBars) r.SkyUnderBarsPass(list);
    r.End();
    r.Begin(4);
    r.UiPass(list);
    r.End();
    glBindVertexArray(0);
    glUseProgram(0);
    r.framesDrawn++;
    if (r.timing) {
        for (int i = 0; i < 5; ++i) {
            GLuint64 ns = 0;
            glGetQueryObjectui64v(r.queries[i], GL_QUERY_RESULT, &ns);
            r.stats.passMs[i] = static_cast<double>(ns) / 1e6;
        }
    }
}

std::vector<std::uint8_t> GlRenderer::ReadPixels() const {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(impl_->outWidth) * impl_->outHeight * 4);
    ReadRows(0, impl_->outHeight, px.data());
    return px;
}

void GlRenderer::ReadRows(int top, int rows, std::uint8_t* out) const {
    const Impl& r = *impl_;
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
