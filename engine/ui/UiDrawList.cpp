// Walks the UI into draw items; see UiDrawList.h.
#include "engine/ui/UiDrawList.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/UiWalk.h"

namespace engine::ui {

std::vector<UiDrawItem> BuildUiDrawList(Runtime& runtime) {
    std::vector<UiDrawItem> items;
    WalkUi(runtime, [&](const UiVisit& v) {
        glm::vec4 color = v.graphic->color;
        color.a *= v.group.alpha;
        // The scale of the element relative to the reference canvas, for radii and font sizes.
        glm::vec2 local = v.size;
        float scale = local.y > 0.0f ? v.worldRect.size.y / local.y : v.canvas->ScaleFactor();
        UiDrawItem item;
        item.rect = v.worldRect;
        item.clip = v.clip;
        if (auto* img = dynamic_cast<Image*>(v.graphic)) {
            if (img->sprite) {
                color *= img->sprite->tint;
                item.shape = img->sprite->shape;
                item.cornerRadius = img->sprite->cornerRadius * scale;
                item.icon = img->sprite->icon;
            }
        } else if (auto* txt = dynamic_cast<Text*>(v.graphic)) {
            item.kind = UiDrawItem::Kind::Text;
            item.text = txt->text;
            item.fontSize = txt->fontSize * scale;
            item.align = txt->align;
            item.bold = txt->bold;
            if (txt->text.empty()) return;
        }
        item.color = color;
        if (color.a <= 0.0f) return;
        items.push_back(std::move(item));
    });
    return items;
}

}  // namespace engine::ui
