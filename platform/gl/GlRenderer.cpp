#include "platform/gl/GlRenderer.h"

#include <stb_image_write.h>
#include "platform/gl/GlApi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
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

GLuint CompileStage(GLenum stage, const std::string& header, const char* body, std::string* log) {
    GLuint s = glCreateShader(stage);
    const char* sources[2] = {header.c_str(), body};
    glShaderSource(s, 2, sources, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::string text(static_cast<std::size_t>(std::max(len, 1)), '\0');
        glGetShaderInfoLog(s, len, nullptr, text.data());
        if (log)
            *log = (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + text;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

struct Program {
    GLuint id = 0;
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

}  // namespace

std::uint32_t CompileProgram(const std::string& header, const char* vs, const char* fs,
                             std::string* log) {
    GLuint v = CompileStage(GL_VERTEX_SHADER, header, vs, log);
    if (!v) return 0;
    GLuint f = CompileStage(GL_FRAGMENT_SHADER, header, fs, log);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::string text(static_cast<std::size_t>(std::max(len, 1)), '\0');
        glGetProgramInfoLog(p, len, nullptr, text.data());
        if (log) *log = "link: " + text;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return false;
    }
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

struct GlRenderer::Impl {
    RendererOptions options;
    std::string header;
    bool es = false;

    Program surface, depth, sky, particle, prefilter, down, up, final, ui;
    std::array<StaticMesh, kShapeCount> shapes;
    GLuint emptyVao = 0;

    GLuint tubeVao = 0, tubeVbo = 0, tubeEbo = 0;
    std::vector<Vertex> tubeVertices;
    std::vector<std::uint32_t> tubeIndices;
    struct TubeRange {
        std::uint32_t first, count;
    };
    std::vector<TubeRange> tubeRanges;
    TubeSettings tubeSettings;

    GLuint particleVao = 0, particleVbo = 0;
    std::vector<float> particleData;

    GLuint uiVao = 0, uiVbo = 0;
    std::vector<UiVertex> uiVertices;
    std::vector<UiBatch> uiBatches;

    GLuint whiteTexture = 0, blackTexture = 0;
    std::unordered_map<const Image*, ImageEntry> images;
    std::unique_ptr<Font> font;
    std::unique_ptr<Font> boldFont;  // falls back to `font`

    Target scene;
    GLuint shadowFbo = 0, shadowTexture = 0;
    std::array<Target, kMaxBloomLevels> bloom{};
    int bloomLevels = 0;

    GLuint outFbo = 0;
    int outWidth = 0, outHeight = 0;
    FrameStats stats;

    glm::mat4 shadowMatrix{1.0f};
    int shadowLight = -1;

    GLuint queries[5] = {0, 0, 0, 0, 0};
    bool timing = false;
    void Begin(int pass) {
        if (timing) glBeginQuery(GL_TIME_ELAPSED, queries[pass]);
    }
    void End() {
        if (timing) glEndQuery(GL_TIME_ELAPSED);
    }

    ~Impl();
    bool Init(std::string* error);
    bool Build(Program& p, const char* vs, const char* fs, std::string* error);
    void EnsureTargets();
    void DestroyTarget(Target& t);
    void MakeTarget(Target& t, int w, int h, bool withDepth);

    void ShadowPass(const DrawList& list);
    void BuildTubes(const DrawList& list);
    void DrawGeometry(Program& p, const DrawList& list, bool opaquePass, bool shadowPass);
    void SetSurface(const SurfaceData& s);
    void SkyPass(const DrawList& list);
    void ParticlePass(const DrawList& list);
    void BloomPass();
    void FinalPass(bool bloomOn);
    void UiPass(const DrawList& list);
    GLuint TextureFor(const std::shared_ptr<const Image>& image);
    GLuint AtlasTexture(Font::Atlas& atlas);
    void PushQuad(const UiQuad& q, GLuint texture);
    void PushText(const UiText& t);
    void AddBatch(GLuint texture, bool clip, const UiRect& clipRect, std::size_t firstVertex);
    void Fullscreen() {
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        stats.drawCalls++;
    }
};

GlRenderer::Impl::~Impl() {
    for (auto& m : shapes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (Program* p : {&surface, &depth, &sky, &particle, &prefilter, &down, &up, &final, &ui}) {
        if (p->id) glDeleteProgram(p->id);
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
    glDeleteTextures(1, &blackTexture);
    for (auto& [key, entry] : images) glDeleteTextures(1, &entry.texture);
    for (Font* f : {font.get(), boldFont.get()}) {
        if (!f) continue;
        for (auto& a : f->Atlases()) glDeleteTextures(1, &a->texture);
    }
    DestroyTarget(scene);
    for (auto& b : bloom) DestroyTarget(b);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowTexture);
    if (queries[0]) glDeleteQueries(5, queries);
}

bool GlRenderer::Impl::Build(Program& p, const char* vs, const char* fs, std::string* error) {
    std::string log;
    p.id = CompileProgram(header, vs, fs, &log);
    if (!p.id && error) *error = log;
    return p.id != 0;
}

bool GlRenderer::Impl::Init(std::string* error) {
    es = !IsDesktopGl();
    const int version = GlVersion();
    if ((!es && version < 33) || (es && version < 30)) {
        if (error)
            *error = "OpenGL 3.3 or OpenGL ES 3.0 is needed; this context offers " +
                     std::to_string(version / 10) + "." + std::to_string(version % 10);
        return false;
    }
    timing = options.measurePasses && !es;
    if (timing) glGenQueries(5, queries);
    header = es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                : "#version 330 core\n";
    namespace s = shaders;
    if (!Build(surface, s::kSurfaceVs, s::kSurfaceFs, error) ||
        !Build(depth, s::kDepthVs, s::kDepthFs, error) ||
        !Build(sky, s::kFullscreenVs, s::kSkyFs, error) ||
        !Build(particle, s::kParticleVs, s::kParticleFs, error) ||
        !Build(prefilter, s::kFullscreenVs, s::kBloomPrefilterFs, error) ||
        !Build(down, s::kFullscreenVs, s::kBloomDownFs, error) ||
        !Build(up, s::kFullscreenVs, s::kBloomUpFs, error) ||
        !Build(final, s::kFullscreenVs, s::kFinalFs, error) ||
        !Build(ui, s::kUiVs, s::kUiFs, error)) {
        return false;
    }

    for (int i = 0; i < kShapeCount; ++i) {
        const MeshData data = BuildShape(static_cast<Shape>(i));
        StaticMesh& m = shapes[static_cast<std::size_t>(i)];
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
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    };
    solid(whiteTexture, 255);
    solid(blackTexture, 0);

    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, options.shadowMapSize,
                 options.shadowMapSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool shadowOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!shadowOk) {
        if (error) *error = "the shadow map framebuffer is not supported";
        return false;
    }

    std::string path =
        options.fontFile.empty() ? FindFontFile(options.fontFamily) : options.fontFile;
    std::string fontError;
    if (!path.empty()) font = Font::Load(path, &fontError);
    if (!font) {
        engine::Log::Warning(
            "renderer: no font for UI text (" +
            (path.empty() ? "fontconfig found no '" + options.fontFamily + "'" : fontError) +
            "); texts are not drawn");
    }
    if (font) {
        const std::string boldPath = FindFontFile(options.boldFontFamily);
        if (!boldPath.empty() && boldPath != path) boldFont = Font::Load(boldPath, nullptr);
    }
    return true;
}

void GlRenderer::Impl::DestroyTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = Target{};
}

void GlRenderer::Impl::MakeTarget(Target& t, int w, int h, bool withDepth) {
    DestroyTarget(t);
    t.width = w;
    t.height = h;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, w, h, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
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
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        engine::Log::Error("renderer: a floating-point render target is not supported here");
    }
}

void GlRenderer::Impl::EnsureTargets() {
    if (scene.width == outWidth && scene.height == outHeight && scene.fbo) return;
    MakeTarget(scene, outWidth, outHeight, true);
    for (auto& b : bloom) DestroyTarget(b);
    bloomLevels = 0;
    int w = std::max(1, outWidth / 2), h = std::max(1, outHeight / 2);
    while (bloomLevels < kMaxBloomLevels && std::min(w, h) >= 4) {
        MakeTarget(bloom[static_cast<std::size_t>(bloomLevels)], w, h, false);
        ++bloomLevels;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
}

void GlRenderer::Impl::SetSurface(const SurfaceData& s) {
    const glm::vec4 base(Linear(glm::vec3(s.baseColor)), s.baseColor.a);
    const glm::vec3 emission = Linear(s.emission);
    glUniform4fv(surface["uBaseColor"], 1, glm::value_ptr(base));
    glUniform3fv(surface["uEmission"], 1, glm::value_ptr(emission));
    glUniform1f(surface["uSmoothness"], s.smoothness);
}

void GlRenderer::Impl::BuildTubes(const DrawList& list) {
    tubeVertices.clear();
    tubeIndices.clear();
    tubeRanges.clear();
    for (const TubeDraw& t : list.tubes) {
        const std::uint32_t first = static_cast<std::uint32_t>(tubeIndices.size());
        const std::uint32_t count = AppendTube(list.points.data() + t.firstPoint, t.pointCount,
                                               t.radius, tubeSettings, tubeVertices, tubeIndices);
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

void GlRenderer::Impl::DrawGeometry(Program& p, const DrawList& list, bool opaquePass,
                                    bool shadowPass) {
    const bool lit = &p == &surface;
    for (const MeshDraw& m : list.meshes) {
        if (shadowPass && !m.castsShadow) continue;
        const StaticMesh& mesh = shapes[static_cast<std::size_t>(m.shape)];
        glUniformMatrix4fv(p["uModel"], 1, GL_FALSE, glm::value_ptr(m.model));
        glBindVertexArray(mesh.vao);
        for (std::size_t slot = 0; slot < mesh.slots.size(); ++slot) {
            const SurfaceData& s = m.slots[std::min<std::size_t>(slot, kMaxMaterialSlots - 1)];
            if (!shadowPass) {
                const bool opaque = s.baseColor.a >= 0.999f;
                if (opaque != opaquePass) continue;
                if (s.baseColor.a <= 0.0f) continue;
            }
            if (lit) SetSurface(s);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.slots[slot].count),
                           GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(mesh.slots[slot].first * sizeof(std::uint32_t)));
            stats.drawCalls++;
            stats.triangles += static_cast<int>(mesh.slots[slot].count / 3);
        }
    }
    if (!opaquePass && !shadowPass) return;
    const glm::mat4 identity(1.0f);
    glUniformMatrix4fv(p["uModel"], 1, GL_FALSE, glm::value_ptr(identity));
    glBindVertexArray(tubeVao);
    for (std::size_t i = 0; i < list.tubes.size(); ++i) {
        const TubeDraw& t = list.tubes[i];
        if (shadowPass && !t.castsShadow) continue;
        if (tubeRanges[i].count == 0) continue;
        if (lit) SetSurface(t.surface);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(tubeRanges[i].count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(tubeRanges[i].first * sizeof(std::uint32_t)));
        stats.drawCalls++;
        stats.triangles += static_cast<int>(tubeRanges[i].count / 3);
    }
}

void GlRenderer::Impl::ShadowPass(const DrawList& list) {
    shadowLight = -1;
    for (std::size_t i = 0; i < list.lights.size() && i < 4; ++i) {
        const LightData& l = list.lights[i];
        if (l.type == LightData::Type::Directional && l.castsShadow && l.intensity > 0.0f) {
            shadowLight = static_cast<int>(i);
            break;
        }
    }
    if (shadowLight < 0) return;
    // Fit the light's box around everything that casts or receives: the level is small.
    glm::vec3 lo(1e30f), hi(-1e30f);
    auto grow = [&](const glm::vec3& p, float r) {
        lo = glm::min(lo, p - r);
        hi = glm::max(hi, p + r);
    };
    for (const MeshDraw& m : list.meshes) {
        const float r =
            0.5f *
            std::max({glm::length(glm::vec3(m.model[0])), glm::length(glm::vec3(m.model[1])),
                      glm::length(glm::vec3(m.model[2]))}) *
            1.7321f;
        grow(glm::vec3(m.model[3]), r);
    }
    for (const glm::vec3& p : list.points) grow(p, 0.2f);
    if (lo.x > hi.x) {
        shadowLight = -1;
        return;
    }
    const glm::vec3 centre = (lo + hi) * 0.5f;
    const float radius = std::max(glm::length(hi - lo) * 0.5f, 0.5f);
    const glm::vec3 dir =
        glm::normalize(list.lights[static_cast<std::size_t>(shadowLight)].direction);
    const glm::vec3 up = std::abs(dir.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 view = glm::lookAt(centre - dir * radius * 2.0f, centre, up);
    const glm::mat4 proj =
        glm::ortho(-radius, radius, -radius, radius, radius * 0.5f, radius * 3.5f);
    const glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) *
                           glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    shadowMatrix = bias * proj * view;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, options.shadowMapSize, options.shadowMapSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(depth.id);
    const glm::mat4 vp = proj * view;
    glUniformMatrix4fv(depth["uViewProj"], 1, GL_FALSE, glm::value_ptr(vp));
    DrawGeometry(depth, list, true, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::Impl::SkyPass(const DrawList& list) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glUseProgram(sky.id);
    const glm::mat4 inv = glm::inverse(list.camera.projection * list.camera.view);
    glUniformMatrix4fv(sky["uInvViewProj"], 1, GL_FALSE, glm::value_ptr(inv));
    const glm::vec3 top = Linear(list.sky.top), horizon = Linear(list.sky.horizon),
                    bottom = Linear(list.sky.bottom);
    glUniform3fv(sky["uTop"], 1, glm::value_ptr(top));
    glUniform3fv(sky["uHorizon"], 1, glm::value_ptr(horizon));
    glUniform3fv(sky["uBottom"], 1, glm::value_ptr(bottom));
    Fullscreen();
}

void GlRenderer::Impl::ParticlePass(const DrawList& list) {
    if (list.particles.empty()) return;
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

void GlRenderer::Impl::BloomPass() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    auto bind = [&](Program& p, GLuint source, int srcW, int srcH, const Target& dst) {
        glBindFramebuffer(GL_FRAMEBUFFER, dst.fbo);
        glViewport(0, 0, dst.width, dst.height);
        glUseProgram(p.id);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, source);
        glUniform1i(p["uSource"], 0);
        glUniform2f(p["uTexel"], 1.0f / static_cast<float>(srcW), 1.0f / static_cast<float>(srcH));
    };
    bind(prefilter, scene.color, scene.width, scene.height, bloom[0]);
    glUniform1f(prefilter["uThreshold"], options.bloomThreshold);
    Fullscreen();
    for (int i = 1; i < bloomLevels; ++i) {
        const Target& src = bloom[static_cast<std::size_t>(i - 1)];
        bind(down, src.color, src.width, src.height, bloom[static_cast<std::size_t>(i)]);
        Fullscreen();
    }
    // Back up the chain, each level adding the blurred smaller one: wide, soft halos.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    for (int i = bloomLevels - 1; i > 0; --i) {
        const Target& src = bloom[static_cast<std::size_t>(i)];
        bind(up, src.color, src.width, src.height, bloom[static_cast<std::size_t>(i - 1)]);
        Fullscreen();
    }
    glDisable(GL_BLEND);
}

void GlRenderer::Impl::FinalPass(bool bloomOn) {
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo);
    glViewport(0, 0, outWidth, outHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(final.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene.color);
    glUniform1i(final["uScene"], 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, bloomOn ? bloom[0].color : blackTexture);
    glUniform1i(final["uBloom"], 1);
    glActiveTexture(GL_TEXTURE0);
    glUniform1f(final["uBloomIntensity"], bloomOn ? options.bloomIntensity : 0.0f);
    glUniform2f(final["uTexel"], 1.0f / static_cast<float>(outWidth),
                1.0f / static_cast<float>(outHeight));
    glUniform1i(final["uFxaa"], options.antiAliasing ? 1 : 0);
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
    if (atlas.texture) return atlas.texture;
    glGenTextures(1, &atlas.texture);
    glBindTexture(GL_TEXTURE_2D, atlas.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.coverage.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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
        if (b.texture == texture && sameClip &&
            static_cast<std::size_t>(b.first + b.count) == firstVertex) {
            b.count += count;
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
    if (!font || t.text.empty() || t.size <= 0.5f) return;
    const int px = std::clamp(static_cast<int>(std::lround(t.size)), 4, 256);
    Font* face = t.bold && boldFont ? boldFont.get() : font.get();
    Font::Atlas& atlas = face->AtlasFor(px);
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

void GlRenderer::Impl::UiPass(const DrawList& list) {
    if (list.ui.empty()) return;
    uiVertices.clear();
    uiBatches.clear();
    for (const UiCommand& c : list.ui) {
        if (c.kind == UiCommand::Kind::Quad) {
            const UiQuad& q = list.quads[c.index];
            PushQuad(q, q.image ? TextureFor(q.image) : whiteTexture);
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
        glBindTexture(GL_TEXTURE_2D, b.texture);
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

std::unique_ptr<GlRenderer> GlRenderer::Create(const RendererOptions& options, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    if (!impl->Init(error)) return nullptr;
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

void GlRenderer::SetTarget(std::uint32_t framebuffer, int width, int height) {
    impl_->outFbo = framebuffer;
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

void GlRenderer::Draw(const DrawList& list) {
    Impl& r = *impl_;
    if (r.outWidth <= 0 || r.outHeight <= 0) return;
    r.stats = FrameStats{};
    r.EnsureTargets();
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);

    r.BuildTubes(list);
    r.Begin(0);
    r.ShadowPass(list);
    r.End();
    r.Begin(1);

    glBindFramebuffer(GL_FRAMEBUFFER, r.scene.fbo);
    glViewport(0, 0, r.scene.width, r.scene.height);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    r.SkyPass(list);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    Program& s = r.surface;
    glUseProgram(s.id);
    const glm::mat4 vp = list.camera.projection * list.camera.view;
    glUniformMatrix4fv(s["uViewProj"], 1, GL_FALSE, glm::value_ptr(vp));
    glUniformMatrix4fv(s["uShadowMatrix"], 1, GL_FALSE, glm::value_ptr(r.shadowMatrix));
    glUniform3fv(s["uCameraPos"], 1, glm::value_ptr(list.camera.position));
    const glm::vec3 ambient = Linear(list.ambient), skyTop = Linear(list.sky.top),
                    skyBottom = Linear(list.sky.bottom);
    glUniform3fv(s["uAmbient"], 1, glm::value_ptr(ambient));
    glUniform3fv(s["uSkyTop"], 1, glm::value_ptr(skyTop));
    glUniform3fv(s["uSkyBottom"], 1, glm::value_ptr(skyBottom));
    glm::vec4 lpos[4]{}, ldir[4]{};
    glm::vec3 lcol[4]{};
    const int count = static_cast<int>(std::min<std::size_t>(list.lights.size(), 4));
    for (int i = 0; i < count; ++i) {
        const LightData& l = list.lights[static_cast<std::size_t>(i)];
        lpos[i] = glm::vec4(l.position, l.type == LightData::Type::Point ? 1.0f : 0.0f);
        ldir[i] = glm::vec4(l.direction, std::max(l.range, 1e-3f));
        // Light colours are picked like any colour; light adds up in linear space.
        lcol[i] = Linear(l.color) * l.intensity;
    }
    glUniform1i(s["uLightCount"], count);
    glUniform4fv(s["uLightPos"], 4, glm::value_ptr(lpos[0]));
    glUniform4fv(s["uLightDir"], 4, glm::value_ptr(ldir[0]));
    glUniform3fv(s["uLightColor"], 4, glm::value_ptr(lcol[0]));
    glUniform1i(s["uShadowLight"], r.shadowLight);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, r.shadowTexture);
    glUniform1i(s["uShadowMap"], 2);
    glUniform1f(s["uShadowTexel"], 1.0f / static_cast<float>(r.options.shadowMapSize));
    glActiveTexture(GL_TEXTURE0);
    r.DrawGeometry(s, list, true, false);
    // See-through parts last, blended over what is behind them.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    r.DrawGeometry(s, list, false, false);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    r.ParticlePass(list);
    r.End();

    const bool bloomOn = list.camera.postProcessing && r.bloomLevels > 0;
    r.Begin(2);
    if (bloomOn) r.BloomPass();
    r.End();
    r.stats.bloomed = bloomOn;
    r.Begin(3);
    r.FinalPass(bloomOn);
    r.End();
    r.Begin(4);
    r.UiPass(list);
    r.End();
    glBindVertexArray(0);
    glUseProgram(0);
    if (r.timing) {
        for (int i = 0; i < 5; ++i) {
            GLuint64 ns = 0;
            glGetQueryObjectui64v(r.queries[i], GL_QUERY_RESULT, &ns);
            r.stats.passMs[i] = static_cast<double>(ns) / 1e6;
        }
    }
}

std::vector<std::uint8_t> GlRenderer::ReadPixels() const {
    const Impl& r = *impl_;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(r.outWidth) * r.outHeight * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, r.outFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, r.outWidth, r.outHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL reads bottom row first; files and people expect the top row first.
    const std::size_t row = static_cast<std::size_t>(r.outWidth) * 4;
    for (int y = 0; y < r.outHeight / 2; ++y) {
        std::swap_ranges(px.begin() + static_cast<std::ptrdiff_t>(y * row),
                         px.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         px.begin() + static_cast<std::ptrdiff_t>((r.outHeight - 1 - y) * row));
    }
    return px;
}

}  // namespace platform::gl
