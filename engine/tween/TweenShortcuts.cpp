/*
 * Builds property tweens from a getter and setter pair handed to Tween::To, then ties each one to
 * its component with SetLink. The lambdas hold a plain pointer, which does not keep the component
 * alive, so the link must stay on every tween that captures one. The setters write straight to the
 * component, so two tweens on the same property overwrite each other.
 */
#include "engine/tween/TweenShortcuts.h"

#include "engine/render/Light.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::tweens {

Tween AnchorPos(ui::RectTransform& rect, const glm::vec2& end, float duration) {
    ui::RectTransform* r = &rect;
    return Tween::To([r] { return r->AnchoredPosition(); },
                     [r](glm::vec2 p) { r->SetAnchoredPosition(p); }, end, duration)
        .SetLink(rect);
}

Tween AnchorPosX(ui::RectTransform& rect, float end, float duration) {
    ui::RectTransform* r = &rect;
    return Tween::To([r] { return r->AnchoredPosition().x; },
                     [r](float x) {
                         // Y is read again at each step instead of being captured once, so an
                         // AnchorPosY tween can run alongside: if y has reached 40 when x becomes
                         // 10, this writes {10, 40}.
                         r->SetAnchoredPosition({x, r->AnchoredPosition().y});
                     },
                     end, duration)
        .SetLink(rect);
}

Tween AnchorPosY(ui::RectTransform& rect, float end, float duration) {
    ui::RectTransform* r = &rect;
    return Tween::To([r] { return r->AnchoredPosition().y; },
                     [r](float y) {
                         r->SetAnchoredPosition({r->AnchoredPosition().x, y});
                     },
                     end, duration)
        .SetLink(rect);
}

Tween Fade(ui::CanvasGroup& group, float alpha, float duration) {
    ui::CanvasGroup* g = &group;
    // Only alpha changes. A group faded to 0 keeps its interactable and blocksRaycasts settings,
    // so it can still catch the pointer.
    return Tween::To([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, alpha, duration)
        .SetLink(group);
}

Tween Fade(ui::Graphic& graphic, float alpha, float duration) {
    ui::Graphic* g = &graphic;
    // Writes the alpha channel alone and leaves red, green and blue to other code. A Color tween
    // on the same graphic writes alpha too and would compete with this one.
    return Tween::To([g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha, duration)
        .SetLink(graphic);
}

Tween Color(ui::Graphic& graphic, const glm::vec4& end, float duration) {
    ui::Graphic* g = &graphic;
    return Tween::To([g] { return g->color; }, [g](glm::vec4 c) { g->color = c; }, end, duration)
        .SetLink(graphic);
}

Tween Intensity(render::Light& light, float end, float duration) {
    render::Light* l = &light;
    return Tween::To([l] { return l->intensity; }, [l](float i) { l->intensity = i; }, end,
                     duration)
        .SetLink(light);
}

Tween Color(render::Light& light, const glm::vec4& end, float duration) {
    render::Light* l = &light;
    return Tween::To([l] { return l->color; }, [l](glm::vec4 c) { l->color = c; }, end, duration)
        .SetLink(light);
}

}  // namespace engine::tweens
