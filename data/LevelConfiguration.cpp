// The level catalogue and its configuration file.
#include "data/LevelConfiguration.h"

#include <stdexcept>

#include "data/ConfigText.h"
#include "data/NoDataException.h"
#include "engine/core/Resources.h"

namespace Talwick::TalwickData {
namespace {
// The constant exists for its initialiser, which registers FromText during static initialisation,
// so that the resource system can turn a file's text into a LevelConfiguration.
const bool kLoader = [] {
    engine::Resources::RegisterLoader<LevelConfiguration>(&LevelConfiguration::FromText);
    return true;
}();

// A null wanted level matches an entry whose identifier has no value, so a null look-up can still
// succeed.
bool Matches(const LevelId& entry, const std::optional<LevelId>& wanted) {
    if (!wanted) return !entry.HasValue();
    return entry == *wanted;
}
}  // namespace

engine::Result<std::shared_ptr<LevelConfiguration>> LevelConfiguration::FromText(
    const std::string& file, const std::string& text) {
    (void)kLoader;
    return ReadConfigText<LevelConfiguration>(file, text);
}

// The reference points into _levelSpecifications: it holds only while the catalogue lives, and a
// later FillLevelOrdersFromLevelNameSuffixes changes the entry behind it.
const LevelSpecification& LevelConfiguration::GetSpecificationOfLevel(
    const std::optional<LevelId>& levelName) const {
    for (const auto& entry : _levelSpecifications) {
        if (Matches(entry.LevelName(), levelName)) return entry;
    }
    throw std::invalid_argument("No entry for LevelName [" +
                                (levelName ? levelName->Value() : std::string()) +
                                "] in [_levelSpecifications]");
}

bool LevelConfiguration::TryGetNextLevel(const LevelId& levelId,
                                         std::optional<LevelId>& nextLevel) const {
    const int order = GetSpecificationOfLevel(levelId).LevelOrder();
    for (const auto& entry : _levelSpecifications) {
        // Only the exact next order counts, wherever its entry stands in the file. With orders 0,
        // 1 and 3, the level at 1 looks for 2 and finds nothing, so a gap ends the sequence.
        if (entry.LevelOrder() == order + 1) {
            nextLevel = entry.LevelName();
            return true;
        }
    }
    // Clears what the caller's variable held before, so a false result never comes with a stale
    // level.
    nextLevel.reset();
    return false;
}

const LevelId& LevelConfiguration::GetLevelIdFromLevelOrder(int order) const {
    for (const auto& entry : _levelSpecifications) {
        if (entry.LevelOrder() == order) return entry.LevelName();
    }
    // PlayerDataController relies on this throw: for an empty catalogue it asks for order -1,
    // catches the error and falls back to Level000.
    throw NoDataException(std::to_string(order), "_levelSpecifications");
}

void LevelConfiguration::FillLevelOrdersFromLevelNameSuffixes() {
    for (auto& entry : _levelSpecifications) {
        const std::string& name = entry.LevelName().Value();
        // Must come before the substr below, as size() is unsigned and subtracting 3 from a
        // shorter length would wrap round to a huge position.
        if (name.size() < 3) {
            throw std::invalid_argument("The level name \"" + name +
                                        "\" is shorter than three characters");
        }
        const std::string suffix = name.substr(name.size() - 3);
        for (char c : suffix) {
            // With digits alone let through, std::stoi below gets a value from 0 to 999 and cannot
            // fail; a suffix such as "-12" is refused here.
            if (c < '0' || c > '9') {
                throw std::invalid_argument("The level name \"" + name +
                                            "\" does not end in three digits");
            }
        }
        // An entry has no setters, so it is replaced whole with the same name. "Level012" gives
        // "012", which is read in base ten as 12.
        entry = LevelSpecification(std::stoi(suffix), entry.LevelName());
    }
}

}  // namespace Talwick::TalwickData
