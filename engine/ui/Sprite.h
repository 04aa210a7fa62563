// A sprite described as data instead of pixels: the game draws its own simple art (rounded
// rectangles, circles and a few icons), so a sprite names a shape, a corner radius, a tint and,
// for icons, which symbol to draw. Renderers turn these into geometry; the headless build only
// carries them along. Sprites are shared and compared by identity.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace engine::ui {

struct Sprite {
    enum class Shape { Rect, RoundedRect, Circle, Icon };

    std::string name;
    Shape shape = Shape::Rect;
    // In reference-canvas units; clamped by the renderer to half the shorter side.
    float cornerRadius = 0.0f;
    // Multiplied with the image colour.
    glm::vec4 tint{1.0f};
    // For Shape::Icon: "play", "gear", "close", "speaker", "speaker_off", "vibrate",
    // "vibrate_off", "coin", "hand", "check", "lock",
    // "pencil".
    std::string icon;
};

using SpriteRef = std::shared_ptr<const Sprite>;

inline SpriteRef MakeSprite(std::string name, Sprite::Shape shape, float cornerRadius = 0.0f,
                            glm::vec4 tint = glm::vec4(1.0f), std::string icon = {}) {
    return std::make_shared<const Sprite>(
        Sprite{std::move(name), shape, cornerRadius, tint, std::move(icon)});
}

const char* ShapeName(Sprite::Shape shape);

}  // namespace engine::ui
