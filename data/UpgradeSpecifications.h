// The upgrade-cost table of items: per level, the fragments required and the cost.
#pragma once

#include <string>
#include <vector>

#include "data/Resource.h"

namespace Talwick::TalwickData {

class UpgradeSpecifications {
public:
    struct LevelSpecification {
        int Level = 0;
        int RequiredFragmentAmount = 0;
        Resource UpgradeCost;

        static void DescribeJson(engine::json::Members<LevelSpecification>& m) {
            m.Field("Level", &LevelSpecification::Level);
            m.Field("RequiredFragmentAmount", &LevelSpecification::RequiredFragmentAmount);
            m.Field("UpgradeCost", &LevelSpecification::UpgradeCost);
        }
    };

    UpgradeSpecifications() = default;
    explicit UpgradeSpecifications(std::vector<LevelSpecification> rows)
        : levelSpecifications_(std::move(rows)) {}

    const std::vector<LevelSpecification>& LevelSpecifications() const {
        return levelSpecifications_;
    }

    // The cost of the first row for `level`; an argument error naming the level when none.
    const Resource& GetUpgradeCostOfLevel(int level) const;

    static void DescribeJson(engine::json::Members<UpgradeSpecifications>& m) {
        m.Field("LevelSpecifications", &UpgradeSpecifications::levelSpecifications_);
    }

private:
    std::vector<LevelSpecification> levelSpecifications_;
};

}  // namespace Talwick::TalwickData
