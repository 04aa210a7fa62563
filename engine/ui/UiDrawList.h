// The UI as a plain list of things to draw, back to front, for any renderer: filled shapes (a
// rectangle, a rounded rectangle, a circle or an icon symbol) and texts, in screen pixels with the
// origin bottom left, each with its clip rectangle and its colour already multiplied by the
// canvas groups' alpha. Nothing here knows a graphics API.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

struct UiDrawItem {
    enum class Kind { Shape, Text };
    Kind kind = Kind::Shape;
    Rect rect;
    Rect clip;
    glm::vec4 color{1.0f};
    Sprite::Shape shape = Sprite::Shape::Rect;
    float cornerRadius = 0.0f;  // pixels
    std::string icon;
    std::string text;
    float fontSize = 0.0f;  // pixels
    TextAlign align = TextAlign::Center;
    bool bold = false;
    bool hidesScene = false;  // see Image::hidesScene
    // Radians counter-clockwise about the rect's centre; a turned item's rect is its own, not
    // the box around it.
    float rotation = 0.0f;
};

// Fully transparent graphics are left out; they still catch ray casts.
std::vector<UiDrawItem> BuildUiDrawList(Runtime& runtime);

}  // namespace engine::ui
