// Buttons; see Button.h.
#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine::ui {

bool Button::IsInteractable() const {
    // The group walk up to the root comes last, so it is skipped when the button's own state
    // already says no.
    return interactable_ && IsActiveAndEnabled() && GroupStateOf(Owner()).interactable;
}

void Button::OnPointerDown(const PointerEventData&) {
    pressed_ = IsInteractable();
}
void Button::OnPointerUp(const PointerEventData&) {
    // Cleared without a check, so a button that stops being interactable while held does not stay
    // pressed.
    pressed_ = false;
}
void Button::OnPointerClick(const PointerEventData&) {
    Click();
}

void Button::Click() {
    // Tested again here because the state may have changed since the pointer went down, and direct
    // callers skip OnPointerDown.
    if (!IsInteractable()) return;
    onClick.Raise();
}

void Button::LoadFields(const Fields& fields) {
    fields.Get("interactable", interactable_);
}

TW_REGISTER_COMPONENT(Button)

}  // namespace engine::ui
