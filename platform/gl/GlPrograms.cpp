// The renderer's GLSL programs: each compiled and linked from its pieces (shaders::kPrograms) with
// this context's version line, those a frame may never need only when a frame first does, and the
// compiler's memory handed back once nothing is left to build.
#include <algorithm>
#include <iterator>

#include "engine/core/Log.h"
#include "platform/gl/GlPasses.h"

namespace platform::gl {

namespace {

engine::Result<GLuint> CompileStage(GLenum stage, const std::string& header, const char* defines,
                                    const char* library, const char* body) {
    GLuint s = glCreateShader(stage);
    const char* sources[4] = {header.c_str(), defines, library, body};
    glShaderSource(s, 4, sources, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::string text(static_cast<std::size_t>(std::max(len, 1)), '\0');
        glGetShaderInfoLog(s, len, nullptr, text.data());
        glDeleteShader(s);
        return engine::Result<GLuint>::Fail(
            (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + text);
    }
    return engine::Result<GLuint>::Ok(s);
}

}  // namespace

engine::Result<std::uint32_t> CompileProgram(const std::string& header,
                                             const shaders::ProgramSource& source) {
    using R = engine::Result<std::uint32_t>;
    const engine::Result<GLuint> vertex =
        CompileStage(GL_VERTEX_SHADER, header, "", source.vsLibrary, source.vs);
    if (!vertex) return R::Fail(vertex.error());
    const engine::Result<GLuint> fragment =
        CompileStage(GL_FRAGMENT_SHADER, header, source.fsDefines, source.fsLibrary, source.fs);
    if (!fragment) {
        glDeleteShader(vertex.value());
        return R::Fail(fragment.error());
    }
    const GLuint v = vertex.value();
    const GLuint f = fragment.value();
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
        glDeleteProgram(p);
        return R::Fail("link: " + text);
    }
    return R::Ok(p);
}

Programs::~Programs() {
    for (const shaders::ProgramSource& source : shaders::kPrograms) {
        if (Program& p = For(source.id); p.id) glDeleteProgram(p.id);
    }
}

engine::Status Programs::Build(const shaders::ProgramSource& source) {
    const engine::Result<std::uint32_t> id = CompileProgram(header, source);
    if (!id) return engine::Status::Fail(std::string(source.name) + " program: " + id.error());
    Program& p = For(source.id);
    p.id = id.value();
    return engine::Status::Ok();
}

bool Programs::Wanted(shaders::ProgramId id) const {
    using shaders::ProgramId;
    // Only the final passes of this anti-aliasing setting, with bloom and without.
    const bool fxaaOnly = id == ProgramId::FinalBloom || id == ProgramId::Final;
    const bool plainOnly = id == ProgramId::FinalBloomNoFxaa || id == ProgramId::FinalNoFxaa;
    return !((fxaaOnly && !antiAliasing) || (plainOnly && antiAliasing));
}

bool Programs::Deferred(shaders::ProgramId id) {
    using shaders::ProgramId;
    // Most frames have no glow particles: their program waits for the first frame that draws
    // them rather than delay the first frame of all (and hold the driver's state of a program
    // nothing draws). Likewise the lit programs for a scene with lights besides its key light:
    // no level has one. Bloom's wait too, but only for the first frames (see BloomChain::Warm).
    return id == ProgramId::Prefilter || id == ProgramId::Down || id == ProgramId::Up ||
           id == ProgramId::FinalBloom || id == ProgramId::FinalBloomNoFxaa ||
           id == ProgramId::Particle || id == ProgramId::SurfaceLights ||
           id == ProgramId::RopeLights;
}

void Programs::ReleaseCompiler() {
    // Every program wanted so far is linked: the compiler's built-in function library (several
    // megabytes in a software driver) is no longer needed, and the driver builds it again should
    // anything compile later. The heap is not trimmed after it: on llvmpipe that took 9 ms of a
    // first frame to hand back a quarter of a megabyte at a phone's size (the frame's own
    // allocations reuse what was freed), under two at a stamp's.
    ReleaseShaderCompiler();
}

bool Programs::Make(shaders::ProgramId id) {
    if (For(id).id) return true;
    if (failed[static_cast<std::size_t>(id)]) return false;
    builtThisFrame = true;
    const shaders::ProgramSource* source =
        std::find_if(std::begin(shaders::kPrograms), std::end(shaders::kPrograms),
                     [id](const shaders::ProgramSource& p) { return p.id == id; });
    if (engine::Status status = Build(*source); !status) {
        // Said once; the frame goes on without the effect rather than fail every frame.
        failed[static_cast<std::size_t>(id)] = true;
        engine::Log::Error("renderer: " + status.error() + "; drawn without it");
        return false;
    }
    return true;
}

bool Programs::Ready(std::initializer_list<shaders::ProgramId> ids) {
    bool built = false;
    for (const shaders::ProgramId id : ids) {
        if (For(id).id) continue;
        if (!Make(id)) return false;
        built = true;
    }
    if (built) ReleaseCompiler();
    return true;
}

}  // namespace platform::gl
