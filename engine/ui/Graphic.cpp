// Images and texts; see Graphic.h.
#include "engine/ui/Graphic.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"

namespace engine::ui {

// Turns sprite shapes into their text names and fills graphics from stored fields; the text loader
// runs the shared graphic loader first, so colour and ray-cast settings are read for texts too.
const char* ShapeName(Sprite::Shape shape) {
    switch (shape) {
        case Sprite::Shape::Rect:
            return "rect";
        case Sprite::Shape::RoundedRect:
            return "roundedRect";
        case Sprite::Shape::Circle:
            return "circle";
        case Sprite::Shape::Icon:
            return "icon";
    }
    // Reached only by a value outside the enumerators, which then reads as a plain rectangle.
    return "rect";
}

void Graphic::LoadFields(const Fields& fields) {
    fields.Get("color", color);
    fields.Get("raycastTarget", raycastTarget);
}

void Text::LoadFields(const Fields& fields) {
    Graphic::LoadFields(fields);
    fields.Get("text", text);
    fields.Get("fontSize", fontSize);
    fields.Get("bold", bold);
}

TW_REGISTER_COMPONENT(Image)
TW_REGISTER_COMPONENT(Text)

}  // namespace engine::ui
