// The star on a level button of the map: shown when that level was won within its par.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class SceneObject;
}

namespace Game::UISystem::Scripts {

class LevelSelectionElement;

class ParStarBadge : public engine::Component {
public:
    LevelSelectionElement* _element = nullptr;
    engine::SceneObject* _star = nullptr;

    void OnEnable() override { _shownRevision = -1; }
    void Update() override;

private:
    int _shownRevision = -1;
    int _shownLevel = -1;
};

}  // namespace Game::UISystem::Scripts
