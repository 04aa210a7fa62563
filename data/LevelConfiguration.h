// The level catalogue: every level with its place in the playing order, and the four pictures of
// the level map's buttons and route dots. Look-ups walk the entries in file order, so of two
// entries with the same order the earlier wins.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/LevelId.h"
#include "data/LevelSpecification.h"
#include "engine/core/Result.h"

namespace Talwick::TalwickData {

class LevelConfiguration {
public:
    LevelConfiguration() = default;
    explicit LevelConfiguration(std::vector<LevelSpecification> specifications)
        : _levelSpecifications(std::move(specifications)) {}

    const std::vector<LevelSpecification>& AllLevels() const { return _levelSpecifications; }

    // An argument error "No entry for LevelName [{0}] in [_levelSpecifications]" when the level
    // is not in the catalogue (a null identifier reads as "").
    const LevelSpecification& GetSpecificationOfLevel(
        const std::optional<LevelId>& levelName) const;
    // False, with no level, when no entry has the next order; fails as above for an unknown level.
    bool TryGetNextLevel(const LevelId& levelId, std::optional<LevelId>& nextLevel) const;
    // NoDataException for an order that no entry has.
    const LevelId& GetLevelIdFromLevelOrder(int order) const;

    // Designer's tool: every entry's order from the last three digits of its name. A name that
    // does not end in three digits stops it with std::invalid_argument; entries before it keep
    // their new orders.
    void FillLevelOrdersFromLevelNameSuffixes();

    const std::string& InCompleteLevelSelectionButtonBackground() const {
        return inCompleteButton_;
    }
    const std::string& CompletedLevelSelectionButtonBackground() const { return completedButton_; }
    const std::string& CompletedLevelSelectionButtonRouteBackground() const {
        return completedRoute_;
    }
    const std::string& InCompleteLevelSelectionButtonRouteBackground() const {
        return inCompleteRoute_;
    }

    static void DescribeJson(engine::json::Members<LevelConfiguration>& m) {
        m.Field("_levelSpecifications", &LevelConfiguration::_levelSpecifications);
        m.Field("InCompleteLevelSelectionButtonBackground", &LevelConfiguration::inCompleteButton_);
        m.Field("CompletedLevelSelectionButtonBackground", &LevelConfiguration::completedButton_);
        m.Field("CompletedLevelSelectionButtonRouteBackground",
                &LevelConfiguration::completedRoute_);
        m.Field("InCompleteLevelSelectionButtonRouteBackground",
                &LevelConfiguration::inCompleteRoute_);
    }

    static engine::Result<std::shared_ptr<LevelConfiguration>> FromText(const std::string& file,
                                                                        const std::string& text);

private:
    std::vector<LevelSpecification> _levelSpecifications;
    std::string inCompleteButton_;
    std::string completedButton_;
    std::string completedRoute_;
    std::string inCompleteRoute_;
};

}  // namespace Talwick::TalwickData
