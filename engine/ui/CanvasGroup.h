// Settings shared by a UI subtree: an alpha that multiplies every graphic below, whether the
// elements below react to the pointer (interactable), and whether they catch ray casts at all.
// Groups nest: alphas multiply, and one group that is not interactable or does not block makes
// the whole subtree so.
#pragma once

#include "engine/ui/UiPart.h"

namespace engine::ui {

class CanvasGroup : public UiPart {
public:
    Kind UiKind() const override { return Kind::Group; }
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    void LoadFields(const Fields& fields) override;
};

// The combined effect of every enabled group from `object` up to the root.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateOf(const SceneObject& object);

}  // namespace engine::ui
