// A level as a loaded resource: the checked data of its file and the object template built from
// it. Loaded through Resources as "Levels/" + identifier; a missing file is none, a malformed one
// the loader's message naming the file and the field.
#pragma once

#include <memory>

#include "engine/core/ObjectTemplate.h"
#include "level/LevelData.h"

namespace Game::Level {

struct LevelAsset {
    LevelData data;
    std::shared_ptr<const engine::ObjectTemplate> objectTemplate;
};

}  // namespace Game::Level
