// The UI in the render draw list; see UiRenderBridge.h.
#include "engine/ui/UiRenderBridge.h"

#include <algorithm>

#include "engine/render/RenderWorld.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiIcons.h"

namespace engine::ui {

namespace {

render::UiRect ToRect(const Rect& r) {
    return {r.min.x, r.min.y, r.size.x, r.size.y};
}

// Draws after the scene's own contributors.
constexpr int kUiContributorOrder = 1000;

}  // namespace

// Items are added in the order the UI draw list gives them, texts and quads interleaved, because
// that order decides what covers what.
void AppendUi(Runtime& runtime, render::DrawList& list) {
    for (const UiDrawItem& item : BuildUiDrawList(runtime)) {
        if (item.kind == UiDrawItem::Kind::Text) {
            render::UiText t;
            t.text = item.text;
            t.rect = ToRect(item.rect);
            t.size = item.fontSize;
            t.color = item.color;
            // Whatever is neither left nor right becomes centred.
            t.align = item.align == TextAlign::Left    ? render::TextAlign::Left
                      : item.align == TextAlign::Right ? render::TextAlign::Right
                                                       : render::TextAlign::Center;
            t.clip = true;
            t.clipRect = ToRect(item.clip);
            list.AddText(std::move(t));
            continue;
        }
        render::UiQuad q;
        q.rect = ToRect(item.rect);
        q.color = item.color;
        q.clip = true;
        q.clipRect = ToRect(item.clip);
        // Half the shorter side is the largest radius that fits: an 80 by 30 item allows 15, so a
        // rounded rectangle asking for 20 gets 15.
        const float half = 0.5f * std::min(item.rect.size.x, item.rect.size.y);
        switch (item.shape) {
            case Sprite::Shape::Rect:
                break;
            case Sprite::Shape::RoundedRect:
                q.cornerRadius = std::min(item.cornerRadius, half);
                break;
            case Sprite::Shape::Circle:
                // A square item becomes a true circle; an oblong one gets fully rounded ends
                // instead.
                q.cornerRadius = half;
                break;
            case Sprite::Shape::Icon:
                q.image = IconImage(item.icon);
                // This continues the item loop, not just the switch, so an icon without a picture
                // draws nothing rather than a plain coloured rectangle.
                if (!q.image) continue;
                break;
        }
        list.AddQuad(std::move(q));
    }
}

void InstallUiRendering(Runtime& runtime) {
    auto& world = runtime.GetService<render::RenderWorld>();
    // The runtime is captured by reference and must outlive the contributor. Each install adds
    // another one, so a second call would draw the UI twice.
    world.AddContributor([&runtime](render::DrawList& list) { AppendUi(runtime, list); },
                         kUiContributorOrder);
}

}  // namespace engine::ui
