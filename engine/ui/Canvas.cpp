// Screen fitting of the UI root; see Canvas.h.
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform& Canvas::Rect() {
    auto* r = Owner().GetComponent<RectTransform>();
    if (!r) r = Owner().AddComponent<RectTransform>();
    return *r;
}

void Canvas::Awake() {
    // A canvas is only useful with something that turns the finger into UI events.
    Owner().GetRuntime().GetService<EventSystem>().AddCanvas(this);
    Refresh();
}

void Canvas::OnDestroy() {
    if (auto* events = Owner().GetRuntime().FindService<EventSystem>()) events->RemoveCanvas(this);
}

float Canvas::ScaleFor(glm::vec2 px) {
    // A landscape screen takes the reference turned: its short side stands for the reference's
    // width, so that text keeps the size it has on a phone held upright (844 x 390: 0.36, where
    // the upright reference would shrink it to 0.2).
    if (px.x > px.y) return std::min(px.x / kReferenceSize.y, px.y / kReferenceSize.x);
    return std::min(px.x / kReferenceSize.x, px.y / kReferenceSize.y);
}

void Canvas::Refresh() {
    const Screen& screen = Owner().GetRuntime().screen;
    glm::vec2 px(static_cast<float>(std::max(screen.width, 1)),
                 static_cast<float>(std::max(screen.height, 1)));
    scale_ = ScaleFor(px);
    Transform& t = GetTransform();
    const glm::ivec2 now{screen.width, screen.height};
    // Layout changes sync as they are made; only a new screen size moves everything.
    if (now == lastScreen_ && t.LocalScale() == glm::vec3(scale_, scale_, 1.0f)) return;
    RectTransform& r = Rect();
    r.SetRootSize(px / scale_);
    r.SetPivot(glm::vec2(0.5f));
    t.SetLocalPosition(glm::vec3(px * 0.5f, 0.0f));
    t.SetLocalScale(glm::vec3(scale_, scale_, 1.0f));
    t.SetLocalRotation(glm::quat(1, 0, 0, 0));
    lastScreen_ = now;
    r.SyncTree();
}

glm::vec2 Canvas::Size() const {
    auto* r = Owner().GetComponent<RectTransform>();
    return r ? r->Size() : kReferenceSize;
}

void Canvas::LoadFields(const Fields& fields) {
    fields.Get("sortOrder", sortOrder);
}

TW_REGISTER_COMPONENT(Canvas)

}  // namespace engine::ui
