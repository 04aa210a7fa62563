// The designers' tools of this folder, offered in the debug console under "Designer":
// - FillLevelOrdersFromLevelNameSuffixes: sets every level's order in the catalogue file from the
//   last three digits of its name and writes the file back.
// - PlayerData Load / SaveAndClear / Clear: the development modifier's operations on the stored
//   player record (the first modifier in the running game, or one made for the purpose).
#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Result.h"

namespace Talwick::TalwickData {

struct DesignerCommands {
    static constexpr const char* kCategory = "Designer";

    // Reads the catalogue file, fills the orders and writes it back (same path). The result is
    // the number of entries, or the error naming the file.
    static engine::Result<int> FillLevelOrdersInFile(const std::filesystem::path& file);
};

}  // namespace Talwick::TalwickData
