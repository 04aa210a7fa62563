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

// Mesa's dynamic thread-local blocks can read as garbage to the leak checker at exit and crash
// its thread walk, so thread-local storage is not scanned. Our code keeps nothing there that
// would be the only reference to memory; the loader (its tables of loaded libraries) and
// PulseAudio's client library (probed by OpenAL) do, and those are left to them.
extern "C" const char* __lsan_default_options() {
    return "use_tls=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:add_to_global_resize\n"
           "leak:_dl_map_object_deps\n"
           "leak:dl_open_worker_begin\n"
           "leak:libpulse.so\n"
           // SDL asks the session bus about the screen saver when a real window opens.
           "leak:libdbus-1.so\n";
}
#endif
