// The configuration asset "GameSystemsConfig": three ordered lists of system templates. The order
// of a list is the order of creation, initialisation and per-frame calls.
//
// File form (assets/GameSystemsConfig.json):
//   { "version": 1,
//     "_alwaysOnSystems":  [ { "class": "PlayerDataController", "fields": { ... } }, ... ],
//     "_mainSceneSystems": [ ... ],
//     "_gameSceneSystems": [ ... ] }
// An entry is either the short form above (one object named after the class, carrying that one
// system) or a full object template ({ "name": ..., "components": [...], ... }) or a reference
// to one ({ "template": "Systems/Name" }).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ObjectTemplate.h"
#include "engine/core/Result.h"

namespace Talwick {

class GameSystemConfiguration {
public:
    using Templates = std::vector<std::shared_ptr<const engine::ObjectTemplate>>;

    const Templates& MainSceneSystems() const { return _mainSceneSystems; }
    const Templates& GameSceneSystem() const { return _gameSceneSystems; }
    const Templates& AlwaysOnSystems() const { return _alwaysOnSystems; }

    // Reads the file's text; every entry must name a registered game-system class.
    static engine::Result<std::shared_ptr<GameSystemConfiguration>> Parse(const std::string& file,
                                                                          const std::string& text);

    // Builds every system of the three lists once, unawoken, and takes it down again, so that a
    // designer field of the wrong kind is one start-up error naming its place rather than a
    // failure thrown out of the frame that loads the scene. Needs a current runtime; empty when
    // every system can be made.
    std::string CheckSystemFields() const;

private:
    Templates _mainSceneSystems;
    Templates _gameSceneSystems;
    Templates _alwaysOnSystems;
};

}  // namespace Talwick
