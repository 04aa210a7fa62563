// The visible parts of the UI: a graphic has a colour and may catch pointer ray casts. An image
// fills its rectangle with a sprite; a text writes a string in a font size. Hidden or fully
// transparent graphics still catch ray casts, as a full-screen blocker must.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/ui/Sprite.h"
#include "engine/ui/UiPart.h"

namespace engine::ui {

class Graphic : public UiPart {
public:
    Kind UiKind() const override { return Kind::Graphic; }
    glm::vec4 color{1.0f};
    bool raycastTarget = true;

    void LoadFields(const Fields& fields) override;
};

class Image : public Graphic {
public:
    SpriteRef sprite;  // none draws a plain rectangle in the colour
    // Laid over the sky alone: nothing of the 3D scene shows through it, however see-through its
    // colour. For bars the camera frames the board between, where only sky would show; the
    // renderer then need not shade the scene under them. Only while the image is fully shown: a
    // fading bar lets the scene through again.
    bool hidesScene = false;
};

enum class TextAlign { Left, Center, Right };

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;
    float fontSize = 40.0f;
    TextAlign align = TextAlign::Center;
    bool bold = false;

    void LoadFields(const Fields& fields) override;
};

}  // namespace engine::ui
