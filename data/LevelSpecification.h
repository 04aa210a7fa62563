// One entry of the level catalogue: a level and its place in the playing order (from 0).
#pragma once

#include "data/LevelId.h"

namespace Talwick::TalwickData {

class LevelSpecification {
public:
    LevelSpecification(int levelOrder, LevelId levelName)
        : levelOrder_(levelOrder), levelName_(std::move(levelName)) {}

    int LevelOrder() const { return levelOrder_; }
    const LevelId& LevelName() const { return levelName_; }

    static void DescribeJson(engine::json::Members<LevelSpecification>& m) {
        m.Field("LevelOrder", &LevelSpecification::levelOrder_);
        m.Field("LevelName", &LevelSpecification::levelName_);
    }

private:
    friend struct engine::json::Access;
    LevelSpecification() = default;

    int levelOrder_ = 0;
    LevelId levelName_ = LevelId::Level000;
};

}  // namespace Talwick::TalwickData
