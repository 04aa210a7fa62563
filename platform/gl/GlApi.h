// The OpenGL entry points the renderer calls: libepoxy's loader on the desktop (OpenGL 3.3 core
// or ES 3), the browser's WebGL 2 through emscripten's OpenGL ES 3 headers on the web.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace platform::gl {

// Whether the current context is desktop OpenGL rather than OpenGL ES (WebGL 2 is ES 3.0).
inline bool IsDesktopGl() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return epoxy_is_desktop_gl();
#endif
}

// The current context's version times ten (33 for 3.3).
inline int GlVersion() {
#ifdef __EMSCRIPTEN__
    return 30;
#else
    return epoxy_gl_version();
#endif
}

// Lets the driver free its shader compiler's state once every program is linked. OpenGL ES has
// the call; desktop OpenGL only from 4.1 or with the ES 2 compatibility extension (and libepoxy
// aborts on an entry point the context lacks).
inline void ReleaseShaderCompiler() {
#ifndef __EMSCRIPTEN__
    if (epoxy_is_desktop_gl() && epoxy_gl_version() < 41 &&
        !epoxy_has_gl_extension("GL_ARB_ES2_compatibility")) {
        return;
    }
#endif
    glReleaseShaderCompiler();
}

}  // namespace platform::gl

#ifdef __EMSCRIPTEN__
// GPU timer queries are desktop OpenGL's (ES 3.0 and WebGL 2 have them only as an extension);
// the renderer measures passes only on desktop contexts, so on the web these are never reached.
#define GL_TIME_ELAPSED 0x88BF
inline void glGetQueryObjectui64v(GLuint, GLenum, GLuint64* value) {
    *value = 0;
}
#endif
