// Layout of UI rectangles; see RectTransform.h.
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine::ui {

// Derives each element's size and local position from its parent's rectangle. The derived size is
// not stored: Size() climbs the parents until it meets the root or an object without a rectangle,
// so a resized parent counts at once. The position is kept in the Transform, so a change of size,
// anchors or pivot has to be followed by SyncTree(). SetPosition() runs the derivation backwards.
RectTransform* RectOf(SceneObject& object) {
    return object.GetComponent<RectTransform>();
}

RectTransform* RectTransform::ParentRect() const {
    SceneObject* p = Owner().Parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

glm::vec2 RectTransform::Size() const {
    if (isRoot_) return rootSize_;
    const RectTransform* parent = ParentRect();
    glm::vec2 parentSize = parent ? parent->Size() : glm::vec2(0.0f);
    // Anchors 0 and 1, a size delta of -20 and a parent 200 wide give -20 + 1 * 200 = 180. Equal
    // anchors cancel the parent term.
    return sizeDelta_ + (anchorMax_ - anchorMin_) * parentSize;
}

glm::vec2 RectTransform::AnchorReference(const RectTransform* parent) const {
    if (!parent) return glm::vec2(0.0f);
    Rect pr = parent->LocalRect();
    // With stretched anchors the reference slides between them as the pivot does, so a
    // stretched element at anchored position (0, 0) exactly fills the span of its anchors.
    glm::vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    // Measured from the parent's pivot: a parent 200 wide with pivot 0.5 starts at -100, so anchor
    // 0.25 lands at -50.
    return pr.min + anchor * pr.size;
}

void RectTransform::SyncLocalPosition() {
    if (isRoot_) return;
    Transform& t = GetTransform();
    glm::vec2 p = AnchorReference(ParentRect()) + anchoredPosition_;
    // The layout decides x and y only; z is carried over.
    t.SetLocalPosition(glm::vec3(p, t.LocalPosition().z));
}

void RectTransform::SyncTree() {
    SyncLocalPosition();
    for (SceneObject* child : Owner().Children()) {
        if (auto* r = child->GetComponent<RectTransform>()) r->SyncTree();
    }
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    SyncTree();
}
void RectTransform::SetPivot(glm::vec2 pivot) {
    pivot_ = pivot;
    SyncTree();
}
void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    anchoredPosition_ = position;
    // Children refer to this element's size and pivot, not its position, so they need no sync
    // here.
    SyncLocalPosition();
}
void RectTransform::SetSizeDelta(glm::vec2 size) {
    sizeDelta_ = size;
    SyncTree();
}
void RectTransform::Stretch() {
    anchorMin_ = glm::vec2(0.0f);
    anchorMax_ = glm::vec2(1.0f);
    pivot_ = glm::vec2(0.5f);
    anchoredPosition_ = glm::vec2(0.0f);
    sizeDelta_ = glm::vec2(0.0f);
    SyncTree();
}
void RectTransform::Place(glm::vec2 anchor, glm::vec2 anchoredPosition, glm::vec2 size) {
    // With the pivot on the anchor, anchor (1, 1) and offset (-10, -10) put the top right corner
    // 10 units inside the parent's.
    anchorMin_ = anchorMax_ = pivot_ = anchor;
    anchoredPosition_ = anchoredPosition;
    sizeDelta_ = size;
    SyncTree();
}

Rect RectTransform::WorldRect() const {
    Rect local = LocalRect();
    const Transform& t = GetTransform();
    glm::vec2 lo(1e30f), hi(-1e30f);
    const glm::vec2 corners[4] = {
        local.min, {local.Max().x, local.min.y}, local.Max(), {local.min.x, local.Max().y}};
    // Under rotation any corner may be the extreme one, so all four are measured.
    for (glm::vec2 c : corners) {
        glm::vec2 w = glm::vec2(t.TransformPoint(glm::vec3(c, 0.0f)));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return {lo, hi - lo};
}

glm::vec3 RectTransform::Position() const {
    return GetTransform().Position();
}

void RectTransform::SetPosition(glm::vec3 world) {
    Transform& t = GetTransform();
    t.SetPosition(world);
    if (isRoot_) return;
    // The inverse of SyncLocalPosition(), so the next sync reproduces this position instead of
    // undoing the move.
    anchoredPosition_ = glm::vec2(t.LocalPosition()) - AnchorReference(ParentRect());
}

// Only stores the values; Awake() or a later sync writes the local position.
void RectTransform::LoadFields(const Fields& fields) {
    fields.Get("anchorMin", anchorMin_);
    fields.Get("anchorMax", anchorMax_);
    fields.Get("pivot", pivot_);
    fields.Get("anchoredPosition", anchoredPosition_);
    fields.Get("sizeDelta", sizeDelta_);
}

TW_REGISTER_COMPONENT(RectTransform)

}  // namespace engine::ui
