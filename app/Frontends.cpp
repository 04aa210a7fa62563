#include "app/Frontends.h"

#include <string>

#if defined(TW_DESKTOP_MODULE)
#include <dlfcn.h>

#include <filesystem>
#endif

namespace tanglewire {
namespace {

using FrontendResult = engine::Result<engine::Frontend*>;

#if defined(TW_DESKTOP_MODULE)
// The module sits where the program was installed with it (PREFIX/lib/tanglewire for
// PREFIX/bin/tanglewire) or, in a build folder, beside the executable. Both are found from the
// executable's own file; the working folder and the library path are not consulted, so no other
// file can be loaded in its place.
std::filesystem::path ModulePath() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    std::filesystem::path installed =
        (self.parent_path() / TW_DESKTOP_MODULE_FROM_BIN / TW_DESKTOP_MODULE).lexically_normal();
    if (std::filesystem::is_regular_file(installed, ec)) return installed;
    return self.parent_path() / TW_DESKTOP_MODULE;
}

FrontendResult OpenDesktopModule() {
    const std::filesystem::path path = ModulePath();
    if (path.empty()) return FrontendResult::Fail("the executable's folder cannot be found");
    // Never closed: the front-end's objects live until the process ends.
    if (!dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        const char* why = dlerror();
        return FrontendResult::Fail("the desktop backend cannot be loaded: " +
                                    std::string(why ? why : path.string()));
    }
    if (engine::Frontend* frontend = engine::RegisteredFrontend()) {
        return FrontendResult::Ok(frontend);
    }
    return FrontendResult::Fail(path.string() + " registered no front-end");
}
#endif

}  // namespace

FrontendResult LoadFrontend() {
    if (engine::Frontend* frontend = engine::RegisteredFrontend()) {
        return FrontendResult::Ok(frontend);
    }
#if defined(TW_DESKTOP_MODULE)
    return OpenDesktopModule();
#else
    return FrontendResult::Fail("this build has no window or OpenGL backend");
#endif
}

}  // namespace tanglewire
