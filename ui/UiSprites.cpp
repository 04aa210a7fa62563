// The UI's named sprites; see UiSprites.h.
#include "ui/UiSprites.h"

#include <map>

namespace Talwick::TalwickUi {

engine::ui::SpriteRef UiSprites::Get(const std::string& name) {
    using engine::ui::MakeSprite;
    using Shape = engine::ui::Sprite::Shape;
    // Reached levels are warm orange discs, locked ones cool grey; the route dots follow.
    static const std::map<std::string, engine::ui::SpriteRef> kSprites = {
        {kButtonReached,
         MakeSprite(kButtonReached, Shape::Circle, 0.0f, {1.0f, 0.62f, 0.18f, 1.0f})},
        {kButtonLocked,
         MakeSprite(kButtonLocked, Shape::Circle, 0.0f, {0.55f, 0.58f, 0.66f, 1.0f})},
        {kRouteDotCompleted,
         MakeSprite(kRouteDotCompleted, Shape::Circle, 0.0f, {1.0f, 0.78f, 0.3f, 1.0f})},
        {kRouteDotOpen, MakeSprite(kRouteDotOpen, Shape::Circle, 0.0f, {0.4f, 0.42f, 0.5f, 1.0f})},
    };
    auto it = kSprites.find(name);
    return it == kSprites.end() ? nullptr : it->second;
}

}  // namespace Talwick::TalwickUi
