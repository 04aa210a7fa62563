// The layout of one UI element: a rectangle placed in its parent's rectangle by anchors (fractions
// of the parent's size), a pivot (the point of the element that its position refers to), an
// anchored position (pivot offset from the anchor reference point) and a size delta (the size
// beyond what the anchors stretch). The element's Transform holds the derived local position, so
// scale tweens and world positions work as on any object; on a screen-space canvas an element's
// world position is its position on the screen in pixels, origin bottom left.
#pragma once

#include <glm/glm.hpp>

#include "engine/ui/UiPart.h"

namespace engine::ui {

// A rectangle by its lower left corner and its size.
struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 Max() const { return min + size; }
    glm::vec2 Center() const { return min + size * 0.5f; }
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

class RectTransform : public UiPart {
public:
    Kind UiKind() const override { return Kind::Rect; }
    glm::vec2 AnchorMin() const { return anchorMin_; }
    glm::vec2 AnchorMax() const { return anchorMax_; }
    glm::vec2 Pivot() const { return pivot_; }
    glm::vec2 AnchoredPosition() const { return anchoredPosition_; }
    glm::vec2 SizeDelta() const { return sizeDelta_; }

    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 pivot);
    void SetAnchoredPosition(glm::vec2 position);
    void SetSizeDelta(glm::vec2 size);
    // Anchors stretched over the whole parent, no offset: the element covers its parent.
    void Stretch();
    // Fixed size at an anchor point of the parent (anchors and pivot both at `anchor`).
    void Place(glm::vec2 anchor, glm::vec2 anchoredPosition, glm::vec2 size);

    // Size of the element's rectangle in its own (unscaled) units.
    glm::vec2 Size() const;
    // The same for a known parent size, for walks that carry sizes down the tree.
    glm::vec2 SizeIn(glm::vec2 parentSize) const {
        return isRoot_ ? rootSize_ : sizeDelta_ + (anchorMax_ - anchorMin_) * parentSize;
    }
    // The element's rectangle in its own space, relative to its pivot.
    Rect LocalRect() const {
        glm::vec2 s = Size();
        return {-pivot_ * s, s};
    }
    // The screen-space rectangle (bounding box of the transformed corners).
    Rect WorldRect() const;

    // World (screen) position of the pivot; setting it keeps the anchors and adjusts the anchored
    // position, as moving the element by hand does.
    glm::vec3 Position() const;
    void SetPosition(glm::vec3 world);

    RectTransform* ParentRect() const;
    // Writes the local position implied by the layout; parents' sizes may have changed since.
    void SyncLocalPosition();
    // Syncs this element and every element below it, parents first.
    void SyncTree();

    // Only the canvas root uses this: its size is not derived from a parent.
    void SetRootSize(glm::vec2 size) {
        rootSize_ = size;
        isRoot_ = true;
    }

    void LoadFields(const Fields& fields) override;
    void Awake() override { SyncLocalPosition(); }

private:
    glm::vec2 AnchorReference(const RectTransform* parent) const;

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 anchoredPosition_{0.0f};
    glm::vec2 sizeDelta_{100.0f};
    glm::vec2 rootSize_{0.0f};
    bool isRoot_ = false;
};

// The element's rectangle component, or null for plain objects.
RectTransform* RectOf(SceneObject& object);

}  // namespace engine::ui
