// The UI's own sprites by name: the configuration assets name pictures
// ("UI/LevelMap/ButtonReached") and this is where those names become the shapes the game draws.
// Each name always gives the same sprite, so looks can be compared by identity.
#pragma once

#include <string>

#include "engine/ui/Sprite.h"

namespace Talwick::TalwickUi {

struct UiSprites {
    static constexpr const char* kButtonReached = "UI/LevelMap/ButtonReached";
    static constexpr const char* kButtonLocked = "UI/LevelMap/ButtonLocked";
    static constexpr const char* kRouteDotCompleted = "UI/LevelMap/RouteDotCompleted";
    static constexpr const char* kRouteDotOpen = "UI/LevelMap/RouteDotOpen";

    // None for a name the game has no art for.
    static engine::ui::SpriteRef Get(const std::string& name);
};

}  // namespace Talwick::TalwickUi
