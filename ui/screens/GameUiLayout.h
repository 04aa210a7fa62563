// The game's UI, built in code on the 1080 x 1920 reference canvas: the main menu with its level
// map, the level panel, the settings and victory popups, the background blocker, the floating
// objects, the guide and the crossfade overlay, all below the UI manager's object. The art is the
// game's own: rounded rectangles, circles and simple icons described as sprites. Every touch
// target is at least 130 units on the reference canvas (48 dp on a phone).
#pragma once

#include <memory>

#include "engine/core/ObjectTemplate.h"

namespace Talwick::Ui {
class TalUIManager;
}

namespace Game::UI {

struct GameUiLayout {
    static constexpr float kMinTouchTarget = 130.0f;
    static constexpr float kLevelElementHeight = 220.0f;

    // Builds the tree below the manager's object and sets the manager's references.
    static void Build(Talwick::Ui::TalUIManager& manager);
    // The level button template of the map.
    static std::shared_ptr<const engine::ObjectTemplate> LevelButtonTemplate();
    static std::shared_ptr<const engine::ObjectTemplate> FloatingTextTemplate();
    static std::shared_ptr<const engine::ObjectTemplate> FloatingParticleTemplate();
    // The coin counter's burst: starts by itself when created.
    static std::shared_ptr<const engine::ObjectTemplate> CoinBurstTemplate();
};

}  // namespace Game::UI
