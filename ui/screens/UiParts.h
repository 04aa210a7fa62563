// What the screens built in code share: the palette their faces and texts keep to, and the few
// calls every one of them builds its elements with, so that an element is made one way.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class RectTransform;
}
namespace Game::Level {
struct PictureData;
}

namespace Game::UISystem::Scripts::UiParts {

// The palette: a deep night-blue backdrop, warm accents, white cards.
constexpr glm::vec4 kBackdrop{0.09f, 0.12f, 0.22f, 1.0f};
constexpr glm::vec4 kCard{0.97f, 0.96f, 0.93f, 1.0f};
constexpr glm::vec4 kInk{0.16f, 0.18f, 0.26f, 1.0f};
// Secondary text on the cards: softer than the ink, still 4.5:1 on the card's white.
constexpr glm::vec4 kInkSoft{0.32f, 0.34f, 0.42f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
// Buttons carry white labels: their faces are dark enough for 4.5:1 (green 5.1:1, blue 5.9:1).
constexpr glm::vec4 kGreen{0.12f, 0.49f, 0.25f, 1.0f};
constexpr glm::vec4 kBlue{0.13f, 0.37f, 0.78f, 1.0f};
constexpr glm::vec4 kGold{1.0f, 0.8f, 0.2f, 1.0f};
// A button that cannot act now is drawn faded, so that it reads as off.
constexpr float kDisabledAlpha = 0.35f;

// A UI element named `name` below `parent`, with its rectangle.
engine::SceneObject& Node(engine::SceneObject& parent, const std::string& name);
engine::ui::RectTransform& RectOf(engine::SceneObject& o);
// An element of `size` at `pos` from the point `anchor` of its parent, the same point of its own
// (RectTransform::Place).
engine::SceneObject& Placed(engine::SceneObject& parent, const std::string& name, glm::vec2 anchor,
                            glm::vec2 pos, glm::vec2 size);
engine::ui::Image& AddImage(engine::SceneObject& o, engine::ui::SpriteRef sprite, glm::vec4 color,
                            bool raycast = true);
engine::ui::SpriteRef Rounded(float radius);

// The figure a level's cables draw, as the level map draws a won level's: a stroke of
// `strokeWidth` per cable from its first node to its second, in the cable's colour, fitted into
// `frame` (which it adds to).
void DrawFigure(engine::SceneObject& frame, const Game::Level::PictureData& picture,
                float strokeWidth);

}  // namespace Game::UISystem::Scripts::UiParts
