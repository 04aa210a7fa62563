/*
 * Feeds the UI into the renderer by registering a callback on the render world that turns UI draw
 * items into draw-list commands. When the callback runs it builds the item list afresh from the
 * runtime and keeps its order, so later items land over earlier ones. A text item becomes a
 * UiText; other kinds become a UiQuad whose shape decides its corner radius or image. Both carry
 * the item's clip rectangle.
 */
#include "platform/gl/UiDrawing.h"

#include <algorithm>

#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiIcons.h"

namespace platform::gl {

using engine::render::DrawList;
using engine::render::UiQuad;
using engine::render::UiRect;
using engine::render::UiText;

// The callback holds `runtime` by reference, so the runtime must outlive the registration behind
// the returned id.
engine::render::RenderWorld::ContributorId InstallUiDrawing(engine::Runtime& runtime) {
    auto& world = runtime.GetService<engine::render::RenderWorld>();
    return world.AddContributor(
        [&runtime](DrawList& list) {
            for (const engine::ui::UiDrawItem& item : engine::ui::BuildUiDrawList(runtime)) {
                const UiRect rect{item.rect.min.x, item.rect.min.y, item.rect.size.x,
                                  item.rect.size.y};
                const UiRect clip{item.clip.min.x, item.clip.min.y, item.clip.size.x,
                                  item.clip.size.y};
                if (item.kind == engine::ui::UiDrawItem::Kind::Text) {
                    UiText t;
                    t.text = item.text;
                    t.rect = rect;
                    t.size = item.fontSize;
                    t.color = item.color;
                    // The two enums are matched by name rather than cast, so their numeric values
                    // may differ; whatever is neither Left nor Right is centred.
                    t.align = item.align == engine::ui::TextAlign::Left
                                  ? engine::render::TextAlign::Left
                              : item.align == engine::ui::TextAlign::Right
                                  ? engine::render::TextAlign::Right
                                  : engine::render::TextAlign::Center;
                    // Wrapping breaks only between words, so a single word wider than the
                    // rectangle still sticks out and is cut by the clip.
                    t.wrap = true;
                    t.bold = item.bold;
                    t.clip = true;
                    t.clipRect = clip;
                    list.AddText(std::move(t));
                    continue;
                }
                UiQuad q;
                q.rect = rect;
                q.color = item.color;
                q.clip = true;
                q.clipRect = clip;
                q.hidesScene = item.hidesScene;
                q.rotation = item.rotation;
                switch (item.shape) {
                    case engine::ui::Sprite::Shape::Rect:
                        break;
                    case engine::ui::Sprite::Shape::RoundedRect:
                        q.cornerRadius = item.cornerRadius;
                        break;
                    case engine::ui::Sprite::Shape::Circle:
                        // Half the shorter side gives a true circle only in a square: a 40 by 20
                        // rectangle gets radius 10 and becomes a capsule.
                        q.cornerRadius = 0.5f * std::min(rect.width, rect.height);
                        break;
                    case engine::ui::Sprite::Shape::Icon: {
                        // An icon keeps its proportions, centred in its rectangle.
                        const int px = std::clamp(
                            static_cast<int>(std::min(rect.width, rect.height)), 16, 256);
                        // The image is requested at one of three sizes, the next one up from the
                        // drawn side: 64 stays 64, 100 takes 128, and 300 is clamped to 256 and
                        // scaled up.
                        q.image = engine::ui::IconImage(item.icon,
                                                        px <= 64 ? 64 : (px <= 128 ? 128 : 256));
                        // This continues the item loop, not the switch, so an icon without an
                        // image adds no quad instead of a plain coloured square.
                        if (!q.image) continue;
                        const float side = std::min(rect.width, rect.height);
                        // For example, a 100 by 40 rectangle at x = 10 gives side 40 and x = 10 +
                        // 30 = 40.
                        q.rect = {rect.x + (rect.width - side) * 0.5f,
                                  rect.y + (rect.height - side) * 0.5f, side, side};
                        break;
                    }
                }
                list.AddQuad(std::move(q));
            }
        },
        100);
}

}  // namespace platform::gl
