// The game's UI, built in code on the 1080 x 1920 reference canvas: the main menu with its level
// map, the level panel, the settings and victory popups, the background blocker, the floating
// objects, the guide and the crossfade overlay, all below the UI manager's object. The art is the
// game's own: rounded rectangles, circles and simple icons described as sprites. Every touch
// target is at least 150 units on the reference canvas: the canvas is never drawn smaller than a
// third of a dp per unit on the screens we support, so that is 50 dp, above the 48 dp a finger
// needs.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/ObjectTemplate.h"

namespace Talwick::TalwickUi {
class TalUIManager;
}

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Button;
class RectTransform;
}  // namespace engine::ui
namespace Talwick::TalwickUi {
class ButtonAddOn;
}

namespace Game::UISystem::Scripts {

struct GameUiLayout {
    static constexpr float kMinTouchTargetDp = 48.0f;
    static constexpr float kMinTouchTarget = 150.0f;
    static constexpr float kLevelElementHeight = 220.0f;
    // A won level's picture beside its button, and how far its centre stands from the button's.
    static constexpr float kThumbnailSize = 120.0f;
    static constexpr float kThumbnailOffset = 160.0f;
    // The gap between the map window's edges and the rows inside it (route dots sit on the row
    // boundaries and must not be cut either).
    static constexpr float kMapWindowMargin = 20.0f;
    // How far above the map window's lower edge its scroll origin lies: the map scrolls the
    // selected level to 400 above the origin, so with this the selected level stands on the
    // third row, two whole rows of the route below it, and rows start a margin inside the edge.
    static constexpr float kMapOriginHeight =
        2.0f * kLevelElementHeight + kMapWindowMargin - 400.0f;

    // How far below the screen's top the guide's line stands: in the level bar's lower half.
    static constexpr float kGuideTextTop = 116.0f;

    // The victory card, at the bottom of the reference canvas: the picture camera keeps the lit
    // figure above its top edge and the star on it (half of the star's 170 above the card).
    static constexpr glm::vec2 kVictoryCardSize{860.0f, 700.0f};
    static constexpr float kVictoryCardBottom = 60.0f;
    static constexpr float kVictoryCardSide = 60.0f;  // from the right edge, on a landscape screen
    static constexpr float kVictoryCardReach = kVictoryCardBottom + 700.0f + 85.0f;

    // Where the lit figure stands while the victory card is open, in viewport fractions (origin
    // bottom left): upright, above the card and its star and below the level bar; on a
    // landscape screen, left of the card (which stands at the right) and between the bars;
    // each with a margin for the cables' glow.
    struct Band {
        glm::vec2 lo, hi;
    };
    static Band LitFigureBand(glm::ivec2 screenPixels);
    static bool CardBesideFigure(glm::ivec2 screenPixels) {
        return screenPixels.x > screenPixels.y;
    }
    // Puts the victory card where LitFigureBand leaves room for it.
    static void PlaceVictoryCard(engine::ui::RectTransform& card, glm::ivec2 screenPixels);

    // The game's two buttons, for screens that build their own content: a pill with a white
    // label and a pressed look, and a round button with a white icon.
    static Talwick::TalwickUi::ButtonAddOn& PillButton(engine::SceneObject& parent,
                                                       const std::string& name, glm::vec2 anchor,
                                                       glm::vec2 pos, glm::vec2 size,
                                                       glm::vec4 color, const std::string& text);
    static engine::ui::Button& RoundButton(engine::SceneObject& parent, const std::string& name,
                                           glm::vec2 anchor, glm::vec2 pos, float size,
                                           glm::vec4 color, const std::string& icon);

    // Builds the tree below the manager's object and sets the manager's references.
    static void Build(Talwick::TalwickUi::TalUIManager& manager);
    // The level button template of the map.
    static std::shared_ptr<const engine::ObjectTemplate> LevelButtonTemplate();
    static std::shared_ptr<const engine::ObjectTemplate> FloatingTextTemplate();
    static std::shared_ptr<const engine::ObjectTemplate> FloatingParticleTemplate();
    // The coin counter's burst: starts by itself when created.
    static std::shared_ptr<const engine::ObjectTemplate> CoinBurstTemplate();
};

}  // namespace Game::UISystem::Scripts
