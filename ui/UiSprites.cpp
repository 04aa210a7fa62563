// The UI's named sprites; see UiSprites.h.
#include "ui/UiSprites.h"

#include <map>

namespace Talwick::TalwickUi {

engine::ui::SpriteRef UiSprites::Get(const std::string& name) {
    using engine::ui::MakeSprite;
    using Shape = engine::ui::Sprite::Shape;
    // Reached levels are warm orange discs, locked ones cool grey, both light enough for their
    // dark numbers to read at 4.5:1 (6.5:1 and 5.4:1); the route dots follow.
    static const std::map<std::string, engine::ui::SpriteRef> kSprites = {
        {kButtonReached,
         MakeSprite(kButtonReached, Shape::Circle, 0.0f, {1.0f, 0.62f, 0.18f, 1.0f})},
        {kButtonLocked, MakeSprite(kButtonLocked, Shape::Circle, 0.0f, {0.62f, 0.64f, 0.7f, 1.0f})},
        {kRouteDotCompleted,
         MakeSprite(kRouteDotCompleted, Shape::Circle, 0.0f, {1.0f, 0.78f, 0.3f, 1.0f})},
        {kRouteDotOpen, MakeSprite(kRouteDotOpen, Shape::Circle, 0.0f, {0.4f, 0.42f, 0.5f, 1.0f})},
    };
    auto it = kSprites.find(name);
    return it == kSprites.end() ? nullptr : it->second;
}

}  // namespace Talwick::TalwickUi
