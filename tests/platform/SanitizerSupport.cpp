// Under LeakSanitizer only: the system's OpenGL stack (glvnd's EGL, Mesa's EGL and its software
// rasteriser) keeps a few small allocations reachable from its own globals for the life of the
// process, and is unloaded before the leak check, which then sees them as lost and cannot even
// name the library. Keeping those libraries loaded keeps their memory reachable, as it is.
#if defined(TW_SANITIZE)
#include <dlfcn.h>

#include <initializer_list>

namespace {
struct KeepGlLoaded {
    KeepGlLoaded() {
        for (const char* lib :
             {"libEGL.so.1", "libEGL_mesa.so.0", "libGLdispatch.so.0", "libglapi.so.0",
              "libgbm.so.1", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
            dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
        }
    }
} g_keepGlLoaded;
}  // namespace
#endif
