// Where the game's content (GameSystemsConfig.json, Levels/, Audio/...) is found when no folder
// is given on the command line: beside the installed program first (PREFIX/bin/tanglewire reads
// PREFIX/share/tanglewire), then the source tree the build was made from, so that a program run
// straight from its build folder needs no installing. An installed copy therefore runs from any
// working folder with its source gone.
#pragma once

#include <filesystem>

namespace Talwick {

struct AssetFolder {
    // The file whose presence says "the content is here".
    static constexpr const char* kMarker = "GameSystemsConfig.json";

    // The first of the installed folder and the build's source folder that holds the content;
    // the installed one when neither does, so that the error names where an installed game looks.
    static std::filesystem::path Find();
    // The same choice for a program at `executable` (tests, tools).
    static std::filesystem::path FindFor(const std::filesystem::path& executable);
    // PREFIX/share/tanglewire for a program at PREFIX/bin/tanglewire.
    static std::filesystem::path InstalledFor(const std::filesystem::path& executable);
};

}  // namespace Talwick
