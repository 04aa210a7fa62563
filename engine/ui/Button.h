// A button: a click is a pointer down and a pointer up on the same button, as a finger taps. A
// button that is not interactable (itself, or through a canvas group above it) ignores clicks;
// it still receives down and up, which add-ons use for their pressed looks.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerHandlers.h"

namespace engine::ui {

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    Event<> onClick;

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    // Interactable here and in every canvas group above, and active.
    bool IsInteractable() const;
    bool Pressed() const { return pressed_; }

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;
    // The click as the event system delivers it; for code that needs a tap without a finger.
    void Click();

    void LoadFields(const Fields& fields) override;
    void OnDisable() override { pressed_ = false; }

private:
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace engine::ui
