// Colour symbols: each of the eight colour pairs has a shape of its own, drawn on the picture's
// nodes and on a hanging cable's plug once it has taken its colour, so that no colour has to be
// told apart by hue alone (the palette's closest pairs under colour-vision deficiency are Green
// and Yellow, and Orange and Red). A setting of the player's, on by default, kept under a
// preference key of its own.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "ropes/RopeColorConfig.h"
#include "ui/screens/TogglerButtonBase.h"

namespace engine {
class SceneObject;
}

namespace Game::UISystem::Scripts {

struct ColorSymbols {
    static constexpr const char* kKey = "tw_color_symbols";

    static bool Enabled();
    static void SetEnabled(bool enabled);
    // The icon of a colour's pair: "sym_circle", "sym_triangle", ...
    static const char* IconOf(Game::RopeSystem::Scripts::RopeColors color);
};

// Draws the symbols over the picture while it is shown: one icon a node or a plug, placed at its
// screen position and sized to it every frame.
class ColorSymbolOverlay : public engine::Component {
public:
    // A node's face, in world units: the symbol takes most of it.
    static constexpr float kNodeRadius = 0.3f;
    static constexpr float kSymbolShare = 0.62f;

    void LateUpdate() override;

private:
    engine::SceneObject& Slot(std::size_t index);
    std::vector<engine::SceneObject*> _slots;
};

class ToggleColorSymbolsButton : public TogglerButtonBase {
public:
    bool IsEnabled() const override { return ColorSymbols::Enabled(); }
    void DoOnClick() override { ColorSymbols::SetEnabled(!ColorSymbols::Enabled()); }
};

}  // namespace Game::UISystem::Scripts
