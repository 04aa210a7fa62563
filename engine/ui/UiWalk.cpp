// The shared draw-order walk; see UiWalk.h.
#include "engine/ui/UiWalk.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"

namespace engine::ui {

std::vector<Canvas*> RootCanvases(Runtime& runtime) {
    std::vector<Canvas*> out;
    for (Canvas* c : runtime.FindAll<Canvas>(false)) {
        if (!c->IsActiveAndEnabled() || c->Owner().DestroyPending()) continue;
        SceneObject* p = c->Owner().Parent();
        if (p && p->GetComponentInParent<Canvas>()) continue;  // nested canvases walk with root
        out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* c : out) c->Refresh();
    return out;
}

namespace {

Rect Intersect(const Rect& a, const Rect& b) {
    glm::vec2 lo = glm::max(a.min, b.min);
    glm::vec2 hi = glm::max(lo, glm::min(a.Max(), b.Max()));
    return {lo, hi - lo};
}

void WalkObject(SceneObject& o, Rect clip, GroupState group, Canvas* canvas,
                const std::function<void(const UiVisit&)>& visit) {
    if (!o.ActiveInHierarchy() || o.DestroyPending()) return;
    RectTransform* rect = o.GetComponent<RectTransform>();
    for (const auto& c : o.Components()) {
        auto* g = dynamic_cast<CanvasGroup*>(c.get());
        if (!g || !g->Enabled()) continue;
        group.alpha *= g->alpha;
        group.interactable = group.interactable && g->interactable;
        group.blocksRaycasts = group.blocksRaycasts && g->blocksRaycasts;
    }
    if (rect) {
        Rect world = rect->WorldRect();
        for (const auto& c : o.Components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->Enabled()) continue;
            visit(UiVisit{g, rect, world, clip, group, canvas});
        }
        if (auto* m = o.GetComponent<RectMask>(); m && m->Enabled()) clip = Intersect(clip, world);
    }
    // Children may be re-ordered by a visit's caller later; walk a copy of the list.
    std::vector<SceneObject*> children = o.Children();
    for (SceneObject* child : children) WalkObject(*child, clip, group, canvas, visit);
}

}  // namespace

void WalkUi(Runtime& runtime, const std::function<void(const UiVisit&)>& visit) {
    const Screen& s = runtime.screen;
    Rect screen{{0.0f, 0.0f}, {static_cast<float>(s.width), static_cast<float>(s.height)}};
    for (Canvas* c : RootCanvases(runtime)) {
        SceneObject* above = c->Owner().Parent();
        GroupState outer = above ? GroupStateOf(*above) : GroupState{};
        WalkObject(c->Owner(), screen, outer, c, visit);
    }
}

}  // namespace engine::ui
