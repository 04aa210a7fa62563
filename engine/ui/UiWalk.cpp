// The shared draw-order walk; see UiWalk.h.
#include "engine/ui/UiWalk.h"

#include <cmath>

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"

namespace engine::ui {

std::vector<Canvas*> RootCanvases(Runtime& runtime) {
    std::vector<Canvas*> out;
    RootCanvases(runtime, out);
    return out;
}

void RootCanvases(Runtime& runtime, std::vector<Canvas*>& out) {
    out.clear();
    EventSystem* events = runtime.FindService<EventSystem>();
    if (!events) return;
    for (Canvas* c : events->Canvases()) {
        if (!c->IsActiveAndEnabled() || c->Owner().DestroyPending()) continue;
        SceneObject* p = c->Owner().Parent();
        if (p && p->GetComponentInParent<Canvas>()) continue;  // nested canvases walk with root
        out.push_back(c);
    }
    // Stable insertion sort: there are a handful of canvases, and std::stable_sort would take a
    // temporary buffer on every walk.
    for (std::size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        std::size_t j = i;
        for (; j > 0 && out[j - 1]->sortOrder > c->sortOrder; --j) out[j] = out[j - 1];
        out[j] = c;
    }
    for (Canvas* c : out) c->Refresh();
}

namespace {

Rect Intersect(const Rect& a, const Rect& b) {
    glm::vec2 lo = glm::max(a.min, b.min);
    glm::vec2 hi = glm::max(lo, glm::min(a.Max(), b.Max()));
    return {lo, hi - lo};
}

glm::mat4 LocalMatrix(const Transform& t) {
    glm::mat4 m =
        glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation());
    return glm::scale(m, t.LocalScale());
}

// The screen box of a local rectangle under a world matrix.
Rect Bounds(const glm::mat4& world, const Rect& local) {
    glm::vec2 lo(1e30f), hi(-1e30f);
    const glm::vec2 corners[4] = {
        local.min, {local.Max().x, local.min.y}, local.Max(), {local.min.x, local.Max().y}};
    for (glm::vec2 c : corners) {
        glm::vec2 w(world * glm::vec4(c, 0.0f, 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return {lo, hi - lo};
}

// World matrices are carried down the walk, so each element costs one matrix product instead of
// a walk up its parents.
void WalkObject(SceneObject& o, const glm::mat4& parentWorld, glm::vec2 parentSize, Rect clip,
                GroupState group, Canvas* canvas,
                const std::function<void(const UiVisit&)>& visit) {
    if (!o.ActiveInHierarchy() || o.DestroyPending()) return;
    const glm::mat4 world = parentWorld * LocalMatrix(o.GetTransform());
    // One pass sorts the object's UI parts; graphics are visited after the groups are applied.
    RectTransform* rect = nullptr;
    bool masked = false;
    Graphic* graphics[4];
    int graphicCount = 0;
    for (const auto& c : o.Components()) {
        auto* part = dynamic_cast<UiPart*>(c.get());
        if (!part || !part->Enabled()) continue;
        switch (part->UiKind()) {
            case UiPart::Kind::Rect:
                rect = static_cast<RectTransform*>(part);
                break;
            case UiPart::Kind::Mask:
                masked = true;
                break;
            case UiPart::Kind::Graphic:
                if (graphicCount < 4) graphics[graphicCount++] = static_cast<Graphic*>(part);
                break;
            case UiPart::Kind::Group: {
                auto* g = static_cast<CanvasGroup*>(part);
                group.alpha *= g->alpha;
                group.interactable = group.interactable && g->interactable;
                group.blocksRaycasts = group.blocksRaycasts && g->blocksRaycasts;
                break;
            }
        }
    }
    glm::vec2 size = parentSize;
    if (rect) {
        size = rect->SizeIn(parentSize);
        const Rect box = Bounds(world, {-rect->Pivot() * size, size});
        const float rotation = std::atan2(world[0][1], world[0][0]);
        const glm::vec2 scale(glm::length(glm::vec2(world[0])), glm::length(glm::vec2(world[1])));
        for (int i = 0; i < graphicCount; ++i) {
            visit(UiVisit{graphics[i], rect, box, size, clip, group, canvas, rotation, scale});
        }
        if (masked) clip = Intersect(clip, box);
    }
    for (SceneObject* child : o.Children()) {
        WalkObject(*child, world, size, clip, group, canvas, visit);
    }
}

}  // namespace

void WalkUi(Runtime& runtime, const std::function<void(const UiVisit&)>& visit) {
    const Screen& s = runtime.screen;
    Rect screen{{0.0f, 0.0f}, {static_cast<float>(s.width), static_cast<float>(s.height)}};
    // The canvas list is kept between walks: the touch tracker's over-UI query walks every frame
    // a finger is held. A walk started from inside a visit takes a list of its own.
    static std::vector<Canvas*> shared;
    static bool walking = false;
    std::vector<Canvas*> own;
    std::vector<Canvas*>& canvases = walking ? own : shared;
    const bool outermost = !walking;
    walking = true;
    struct Done {
        bool outermost;
        ~Done() {
            if (outermost) walking = false;
        }
    } done{outermost};
    RootCanvases(runtime, canvases);
    for (Canvas* c : canvases) {
        SceneObject* above = c->Owner().Parent();
        GroupState outer = above ? GroupStateOf(*above) : GroupState{};
        const glm::mat4 parentWorld =
            above ? above->GetTransform().LocalToWorld() : glm::mat4(1.0f);
        WalkObject(c->Owner(), parentWorld, c->Size(), screen, outer, c, visit);
    }
}

}  // namespace engine::ui
