// Walks the UI into draw items; see UiDrawList.h.
#include "engine/ui/UiDrawList.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiParticleEmitter.h"
#include "engine/ui/UiWalk.h"

namespace engine::ui {

// Each visited graphic yields at most one item, appended in walk order, so parents come before
// their children and later items paint over earlier ones. Particles are appended after the walk
// for the same reason.
std::vector<UiDrawItem> BuildUiDrawList(Runtime& runtime) {
    std::vector<UiDrawItem> items;
    WalkUi(runtime, [&](const UiVisit& v) {
        glm::vec4 color = v.graphic->color;
        color.a *= v.group.alpha;
        // The scale of the element relative to the reference canvas, for radii and font sizes.
        glm::vec2 local = v.size;
        // Pixels per layout unit, taken from heights: an upright element 50 units tall that covers
        // 100 pixels gives 2, so a corner radius of 12 becomes 24. A zero height would divide by
        // zero, hence the canvas factor.
        float scale = local.y > 0.0f ? v.worldRect.size.y / local.y : v.canvas->ScaleFactor();
        UiDrawItem item;
        item.rect = v.worldRect;
        // The walk's box encloses the turned corners, so the element's own rectangle is rebuilt
        // about the same centre: 100 x 20 turned a quarter has a 20 x 100 box but is stored as 100
        // x 20.
        if (std::abs(v.rotation) > 1e-5f) {
            const glm::vec2 drawn = v.size * v.scale;
            item.rect = {v.worldRect.Center() - 0.5f * drawn, drawn};
            item.rotation = v.rotation;
        }
        item.clip = v.clip;
        if (auto* img = dynamic_cast<Image*>(v.graphic)) {
            if (img->sprite) {
                color *= img->sprite->tint;
                item.shape = img->sprite->shape;
                item.cornerRadius = img->sprite->cornerRadius * scale;
                item.icon = img->sprite->icon;
            }
            item.hidesScene = img->hidesScene && v.group.alpha >= 1.0f;
        } else if (auto* txt = dynamic_cast<Text*>(v.graphic)) {
            item.kind = UiDrawItem::Kind::Text;
            item.text = txt->text;
            item.fontSize = txt->fontSize * scale;
            item.align = txt->align;
            item.bold = txt->bold;
            if (txt->text.empty()) return;
        }
        item.color = color;
        // Tested after the tint is multiplied in, so a zero alpha in graphic, group or tint drops
        // the item.
        if (color.a <= 0.0f) return;
        items.push_back(std::move(item));
    });
    // Particles in flight fly over everything else.
    const Screen& s = runtime.screen;
    const Rect screen{{0.0f, 0.0f}, {static_cast<float>(s.width), static_cast<float>(s.height)}};
    EventSystem* events = runtime.FindService<EventSystem>();
    for (UiParticleEmitter* e : events ? events->Emitters() : std::vector<UiParticleEmitter*>{}) {
        if (!e->IsActiveAndEnabled() || !e->IsPlaying()) continue;
        for (glm::vec2 p : e->ParticlePositions()) {
            UiDrawItem item;
            constexpr float kSide = 48.0f;
            item.rect = {p - glm::vec2(kSide * 0.5f), glm::vec2(kSide)};
            // Clipping to the whole screen lets particles cross mask edges in flight.
            item.clip = screen;
            item.color = e->trailColor;
            item.shape = e->sprite ? e->sprite->shape : Sprite::Shape::Circle;
            item.icon = e->sprite ? e->sprite->icon : std::string();
            if (e->sprite) item.color *= e->sprite->tint;
            items.push_back(std::move(item));
        }
    }
    return items;
}

}  // namespace engine::ui
