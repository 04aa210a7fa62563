#include "framework/AssetFolder.h"

#include <system_error>

// The installed content relative to the installed program's folder (GNUInstallDirs' bin and
// share/tanglewire unless the build chose others); the web build has no installed copy.
#ifndef TW_INSTALLED_ASSETS_FROM_BIN
#define TW_INSTALLED_ASSETS_FROM_BIN "../share/tanglewire"
#endif

namespace Talwick {
namespace {

bool HoldsContent(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::is_regular_file(folder / AssetFolder::kMarker, ec);
}

}  // namespace

std::filesystem::path AssetFolder::InstalledFor(const std::filesystem::path& executable) {
    return (executable.parent_path() / TW_INSTALLED_ASSETS_FROM_BIN).lexically_normal();
}

std::filesystem::path AssetFolder::FindFor(const std::filesystem::path& executable) {
    std::filesystem::path installed =
        executable.empty() ? std::filesystem::path() : InstalledFor(executable);
    if (!installed.empty() && HoldsContent(installed)) return installed;
    std::filesystem::path built = TW_ASSETS_DIR;
    if (HoldsContent(built) || installed.empty()) return built;
    return installed;
}

std::filesystem::path AssetFolder::Find() {
    // The program's own file, not argv[0] or the working folder: a link or a start from
    // elsewhere must find the same content.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return FindFor(ec ? std::filesystem::path() : self);
}

}  // namespace Talwick
