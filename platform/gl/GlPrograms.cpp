// The renderer's GLSL programs: each compiled and linked from its pieces (shaders::kPrograms) with
// this context's version line, those a frame may never need only when a frame first does (or,
// compiled in the background, every one before the first frame, each asked about only once the
// driver is past it), and the compiler's memory handed back once nothing is left to build.
#include <algorithm>
#include <iterator>

#include "engine/core/Log.h"
#include "platform/gl/GlPasses.h"

namespace platform::gl {

namespace {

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

Programs::~Programs() {
    for (const shaders::ProgramSource& source : shaders::kPrograms) {
        Program& p = For(source.id);
        if (p.id) glDeleteProgram(p.id);
        if (p.started.program) {
            glDeleteShader(p.started.vertex);
            glDeleteShader(p.started.fragment);
            glDeleteProgram(p.started.program);
        }
        if (p.fence) glDeleteSync(p.fence);
    }
}

engine::Status Programs::Build(const shaders::ProgramSource& source) {
    Program& p = For(source.id);
    engine::Result<std::uint32_t> id = engine::Result<std::uint32_t>::Ok(0);
    if (!inBackground) {
        id = CompileProgram(header, source);
    } else {
        if (!p.started.program) {
            p.started = StartProgram(header, source);
            p.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
            // Sent now, so that the driver compiles while the caller does the rest of its start.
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

engine::Status Programs::BuildFirst(int askAtMost) {
    for (const shaders::ProgramSource& source : shaders::kPrograms) {
        if (!Wanted(source.id) || Deferred(source.id) || For(source.id).id) continue;
        const bool asking = inBackground && For(source.id).started.program;
        if (asking && askAtMost == 0) continue;
        if (engine::Status built = Build(source); !built) {
            failed[static_cast<std::size_t>(source.id)] = true;
            return built;
        }
        if (asking && For(source.id).id) --askAtMost;
    }
    if (!inBackground) firstReady = true;
    return engine::Status::Ok();
}

bool Programs::Wanted(shaders::ProgramId id) const {
    using shaders::ProgramId;
    // Only the final passes of this anti-aliasing setting, with bloom and without.
    const bool fxaaOnly = id == ProgramId::FinalBloom || id == ProgramId::Final;
    const bool plainOnly = id == ProgramId::FinalBloomNoFxaa || id == ProgramId::FinalNoFxaa;
    return !((fxaaOnly && !antiAliasing) || (plainOnly && antiAliasing));
}

bool Programs::Deferred(shaders::ProgramId id) const {
    using shaders::ProgramId;
    // In the background every program is built before the first frame: asked about once frames
    // are being drawn, a program would wait for the driver to finish them too (50 ms a frame on
    // a software GPU), and the programs compile while the caller starts anyway.
    if (inBackground) return false;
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
    if (!For(id).started.program) builtThisFrame = true;
    const shaders::ProgramSource* source =
        std::find_if(std::begin(shaders::kPrograms), std::end(shaders::kPrograms),
                     [id](const shaders::ProgramSource& p) { return p.id == id; });
    if (engine::Status status = Build(*source); !status) {
        // Said once; the frame goes on without the effect rather than fail every frame.
        failed[static_cast<std::size_t>(id)] = true;
        engine::Log::Error("renderer: " + status.error() + "; drawn without it");
        return false;
    }
    return For(id).id != 0;  // not yet, while it compiles in the background
}

bool Programs::Ready(std::initializer_list<shaders::ProgramId> ids) {
    bool built = false, ready = true;
    for (const shaders::ProgramId id : ids) {
        if (For(id).id) continue;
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

}  // namespace platform::gl
