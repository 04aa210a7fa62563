// The renderer's passes and what they share, internal to platform/gl/. GlRenderer.cpp runs the
// frame's sequence over them; each pass keeps its own GL objects and state and is written in its
// own file: the programs (GlPrograms.cpp), the meshes and ropes as the GPU draws them
// (SceneGeometry.cpp), the shadow and crossing maps (ShadowPass.cpp), the lit scene with its sky
// and particles (ScenePass.cpp), bloom (BloomPass.cpp), anti-aliasing and the stretch to the
// output (AntiAliasPass.cpp) and the UI (UiPass.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Result.h"
#include "engine/render/DrawList.h"
#include "platform/gl/Font.h"
#include "platform/gl/Geometry.h"
#include "platform/gl/GlApi.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/Shaders.h"

namespace platform::gl {

// --- What every pass shares ---------------------------------------------------------------------

constexpr int kShapeCount = 7;

// Vertex attribute locations of what each drawn copy carries (see kSurfaceVs).
constexpr GLuint kModelAttrib = 2;  // four columns, 2..5
constexpr GLuint kBaseAttrib = 6;
constexpr GLuint kEmissionAttrib = 7;
constexpr GLuint kLookAttrib = 8;
constexpr GLuint kInstanceAttribCount = 7;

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

// Every program of shaders::kPrograms, built when the renderer starts or, for those a frame may
// never need, when a frame first does (GlPrograms.cpp).
struct Programs {
    std::string header;  // the GLSL version line of this context
    bool antiAliasing = true;
    bool inBackground = false;  // RendererOptions::compileInBackground
    bool firstReady = false;    // every program a frame needs now is linked
    std::array<Program, shaders::kProgramCount> all;
    Program& For(shaders::ProgramId id) { return all[static_cast<std::size_t>(id)]; }
    Program& surface = For(shaders::ProgramId::Surface);
    Program& rope = For(shaders::ProgramId::Rope);
    Program& surfaceLights = For(shaders::ProgramId::SurfaceLights);
    Program& ropeLights = For(shaders::ProgramId::RopeLights);
    Program& depth = For(shaders::ProgramId::Depth);
    Program& sky = For(shaders::ProgramId::Sky);
    Program& particle = For(shaders::ProgramId::Particle);
    Program& prefilter = For(shaders::ProgramId::Prefilter);
    Program& down = For(shaders::ProgramId::Down);
    Program& up = For(shaders::ProgramId::Up);
    Program& upscale = For(shaders::ProgramId::Upscale);
    Program& ui = For(shaders::ProgramId::Ui);
    std::array<bool, shaders::kProgramCount> failed{};
    bool builtThisFrame = false;  // a program was linked: the frame has had its share

    Programs() = default;
    Programs(const Programs&) = delete;
    Programs& operator=(const Programs&) = delete;
    ~Programs();
    // Compiles and links one program; in the background it only starts it the first time, and
    // takes it once the driver is past it, leaving the id 0 until then.
    engine::Status Build(const shaders::ProgramSource& source);
    // The programs of every frame (not Deferred); a failure marks the program failed. In the
    // background, the driver is asked about at most `askAtMost` programs it is past (-1: all):
    // its answer can still wait for the compile, so a caller that must not wait long asks one
    // at a time.
    engine::Status BuildFirst(int askAtMost = -1);
    bool Wanted(shaders::ProgramId id) const;
    bool Deferred(shaders::ProgramId id) const;
    void ReleaseCompiler();
    // Builds `id` unless it is built; false when it cannot be (said once: `failed`) or is still
    // compiling in the background.
    bool Make(shaders::ProgramId id);
    // Builds those of `ids` not built yet (see Deferred); false when one cannot be built.
    bool Ready(std::initializer_list<shaders::ProgramId> ids);
};

struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
};
void DestroyTarget(Target& t);
// `askComplete`: whether to ask the driver if it can draw into it (which waits for the GPU).
void MakeTarget(Target& t, int w, int h, bool withDepth, bool floating, bool askComplete);

// A run of rows [lo, hi) of a target, counted from the bottom as GL counts them.
struct Rows {
    int lo = 0, hi = 0;
};
// Limits drawing to `rows` of a target `height` tall; all of it needs no scissor.
void ScissorRows(const Rows& rows, int width, int height);

// A sphere and a frustum as planes (xyz inward normal, w offset): what the camera or the light
// can see.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m);
    bool Sees(const glm::vec3& c, float r) const {
        for (const glm::vec4& p : planes) {
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        }
        return true;
    }
};

// Whether `viewProj` turns what faces the eye clockwise on screen (a camera that mirrors the
// world): the faces to cull are then the other way round. The shapes and tubes wind their faces
// counter-clockwise seen from outside.
bool Mirrors(const glm::mat4& viewProj);

// Designers pick colours on screen (sRGB-like); light adds up in linear space.
glm::vec3 Linear(const glm::vec3& c);

void SetupVertexLayout();

// What the passes of a frame share: the options, the programs, the output, the rows each pass
// shades (see FitRows in GlRenderer.cpp) and the frame's counts.
struct Gpu {
    RendererOptions options;
    Programs programs;
    FrameStats stats;
    GLuint emptyVao = 0;

    GLuint outFbo = 0;
    int outWidth = 0, outHeight = 0;
    float outDensity = 0.0f;

    // What each pass shades this frame: only what can be seen between the UI's bars, and what the
    // passes after it read of it (see FitRows). Under see-through bars only the sky is painted.
    Rows outRows, finalRows, bloomRows, sceneRows;
    std::vector<Rows> bars;
    bool skyUnderBars = false;

    Gpu() = default;
    Gpu(const Gpu&) = delete;
    Gpu& operator=(const Gpu&) = delete;
    ~Gpu();
    // A triangle over the whole viewport.
    void Fullscreen() {
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        stats.drawCalls++;
    }
};

// --- The meshes and ropes as the GPU draws them, for the scene and the shadow (SceneGeometry.cpp)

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

struct SceneGeometry {
    std::array<std::array<StaticMesh, kShapeDetails>, kShapeCount> shapes;
    GLuint instanceVbo = 0;
    std::vector<Instance> instances;
    std::vector<std::pair<std::uint32_t, Instance>> sorting;

    GLuint tubeVao = 0, tubeVbo = 0, tubeEbo = 0;
    std::vector<Vertex> tubeVertices;
    std::vector<std::uint32_t> tubeIndices;
    struct TubeRange {
        std::uint32_t first, count;
    };
    std::vector<TubeRange> tubeRanges;

    SceneGeometry() = default;
    SceneGeometry(const SceneGeometry&) = delete;
    SceneGeometry& operator=(const SceneGeometry&) = delete;
    ~SceneGeometry();
    void Init();
    void BuildTubes(const engine::render::DrawList& list, int sceneHeight);
    // `casterScale`: of a rope's radius, as it casts its shadow; `ropeGaps`: the crossing map is
    // on.
    void CollectBatches(const engine::render::DrawList& list, const Frustum& view,
                        const glm::mat4& viewProj, float pixelsPerUnit, bool shadow,
                        float casterScale, bool ropeGaps, std::vector<Batch>& out);
    void UploadInstances();
    void DrawBatches(Gpu& gpu, const std::vector<Batch>& batches, bool blended, bool shadow,
                     bool ropes);
    void DrawTubes(Gpu& gpu, const engine::render::DrawList& list, bool lit, bool shadow,
                   float casterScale, bool ropeGaps, GLint inset = -1);
};

// --- The shadow map and the board ropes' crossing map (ShadowPass.cpp) ------------------------

// The board ropes' crossing map (see FitCrossings): its size, and how far past a rope's side,
// in radii, a rope going under it is broken off.
constexpr int kCrossingMapSize = 512;
constexpr float kCrossingGap = 0.4f;

struct ShadowMaps {
    GLuint shadowFbo = 0, shadowTexture = 0;
    std::vector<Batch> shadowBatches;
    glm::mat4 shadowMatrix{1.0f}, shadowViewProj{1.0f};
    float shadowUvPerUnit = 0.0f, shadowDepthPerUnit = 0.0f;
    float ropeCasterScale = 1.0f;  // of a rope's radius, as it casts its shadow (see FitShadow)
    int shadowLight = -1;

    // The board ropes seen from straight above (see FitCrossings): a strip a little wider than
    // each rope that gaps under crossings, at the height of its axis, into a depth map that
    // keeps the highest. A rope pixel asks it whether another rope runs over it there.
    GLuint crossVao = 0, crossVbo = 0, crossEbo = 0, crossFbo = 0, crossTexture = 0;
    std::vector<Vertex> crossVertices;
    std::vector<std::uint32_t> crossIndices;
    glm::mat4 crossViewProj{1.0f}, crossMatrix{1.0f};
    bool crossOn = false;

    ShadowMaps() = default;
    ShadowMaps(const ShadowMaps&) = delete;
    ShadowMaps& operator=(const ShadowMaps&) = delete;
    ~ShadowMaps();
    void InitCrossingMesh();
    // `ask`: whether to ask the driver if it can draw into them (see MakeTarget).
    engine::Status InitMaps(int shadowMapSize, bool ask);
    void FitShadow(const engine::render::DrawList& list, const Frustum& camera,
                   SceneGeometry& geometry);
    void FitCrossings(const engine::render::DrawList& list, const Frustum& camera);
    void CrossingPass(Gpu& gpu);
    void ShadowPass(Gpu& gpu, const engine::render::DrawList& list, SceneGeometry& geometry);
};

// --- The lit scene, its sky and its glow particles (ScenePass.cpp) ------------------------------

struct ScenePass {
    Target target;
    std::vector<Batch> batches;
    GLuint particleVao = 0, particleVbo = 0;
    std::vector<float> particleData;

    ScenePass() = default;
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;
    ~ScenePass();
    void Init();
    // Pixels per world unit at a distance of one, along the screen's height.
    float PixelsPerUnit(const engine::render::DrawList& list) const;
    void Draw(Gpu& gpu, const engine::render::DrawList& list, const glm::mat4& viewProj,
              SceneGeometry& geometry, const ShadowMaps& shadow);
    void SkyUnderBarsPass(Gpu& gpu, const engine::render::DrawList& list);

private:
    void SetSurfaceUniforms(Gpu& gpu, Program& s, const engine::render::DrawList& list,
                            const glm::mat4& viewProj, const ShadowMaps& shadow);
    void SkyPass(Gpu& gpu, const engine::render::DrawList& list);
    // minAlpha: 0 in the scene, where alpha carries the glow; 1 into the output.
    void SetSkyUniforms(Gpu& gpu, const engine::render::DrawList& list, float minAlpha);
    void ParticlePass(Gpu& gpu, const engine::render::DrawList& list);
};

// Of the first four lights, the one drawn as the key light (the shadowed one, else the first
// directional one), or -1.
int KeyLight(const engine::render::DrawList& list, int shadowLight);

// --- Bloom (BloomPass.cpp) ----------------------------------------------------------------------

constexpr int kMaxBloomLevels = 6;
// Bloom is made ahead from this frame on (see BloomChain::Warm): the first frames have their own
// shaders to build.
constexpr int kBloomWarmAfter = 3;
constexpr int kBloomWarmed = 9;  // past Warm's last step

struct AntiAliasing;

struct BloomChain {
    // The first bloom level, and every smaller one in its own place in one target (see Ready
    // and Draw).
    Target first, atlas;
    struct Level {
        int x = 0, y = 0, width = 0, height = 0;  // where in the atlas
    };
    std::array<Level, kMaxBloomLevels - 1> level{};
    int levels = 0;     // the first one included
    bool made = false;  // the chain made for the scene's size (levels may still be 0)
    int warm = 0;       // the next piece of bloom Warm makes; kBloomWarmed when done

    BloomChain() = default;
    BloomChain(const BloomChain&) = delete;
    BloomChain& operator=(const BloomChain&) = delete;
    ~BloomChain();
    // Forgets the chain of a scene of another size (its programs stay).
    void Reset();
    // The chain's targets and programs, made the first time a frame blooms unless Warm made them
    // before; false when this screen or context cannot bloom.
    bool Ready(Gpu& gpu, const Target& scene);
    // `ask`: see MakeTarget.
    void MakeChain(const Target& scene, bool ask);
    // One piece of bloom made ahead of the frame that first blooms (see GlRenderer::Draw).
    void Warm(Gpu& gpu, const Target& scene, int framesDrawn, AntiAliasing& aa);
    void Draw(Gpu& gpu, const Target& scene);

private:
    void PrefilterPass(Gpu& gpu, const Target& scene);
    void DownPass(Gpu& gpu);
    void UpPass(Gpu& gpu);
};

// --- Anti-aliasing, bloom added, and the stretch to the output (AntiAliasPass.cpp) ---------------

struct AntiAliasing {
    Target resolved;  // the anti-aliased scene, when it is drawn below the output's size

    AntiAliasing() = default;
    AntiAliasing(const AntiAliasing&) = delete;
    AntiAliasing& operator=(const AntiAliasing&) = delete;
    ~AntiAliasing();
    void FinalPass(Gpu& gpu, const Target& scene, const BloomChain& bloom, bool bloomOn);
    void UpscalePass(Gpu& gpu);
};

// --- The UI over the frame (UiPass.cpp) ---------------------------------------------------------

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
    engine::render::UiRect clipRect;
    GLint first;
    GLsizei count;
};

struct ImageEntry {
    std::weak_ptr<const engine::render::Image> image;
    GLuint texture = 0;
    std::uint32_t version = 0;
};

struct UiPass {
    GLuint uiVao = 0, uiVbo = 0;
    std::vector<UiVertex> uiVertices;
    std::vector<UiBatch> uiBatches;

    GLuint whiteTexture = 0;
    std::unordered_map<const engine::render::Image*, ImageEntry> images;
    std::unique_ptr<Font> font;
    std::unique_ptr<Font> boldFont;  // falls back to `font`

    UiPass() = default;
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;
    ~UiPass();
    void Init();
    // The faces: `found` is fontconfig's answer for the families not given as files, in the
    // order asked (see GlRenderer::Impl::Init).
    void LoadFonts(const RendererOptions& options, const std::vector<std::string>& found);
    void Draw(Gpu& gpu, const engine::render::DrawList& list);

private:
    GLuint TextureFor(const std::shared_ptr<const engine::render::Image>& image);
    GLuint AtlasTexture(Font::Atlas& atlas);
    void PushQuad(const engine::render::UiQuad& q, GLuint texture);
    void PushText(const engine::render::UiText& t);
    // The atlas and face a text is drawn from, or null when it draws nothing.
    Font::Atlas* AtlasOf(const engine::render::UiText& t, Font*& face);
    void AddBatch(GLuint texture, bool clip, const engine::render::UiRect& clipRect,
                  std::size_t firstVertex);
};

}  // namespace platform::gl
