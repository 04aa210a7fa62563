// Gives a button a pressed look and click sounds: while the finger is down on an interactable
// button its inner graphic sits lower, and the press and the release each play their clip.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/RectTransform.h"

namespace Talwick::TalwickUi {

class ButtonAddOn : public engine::Component {
public:
    engine::ui::Button* _button = nullptr;
    engine::ui::RectTransform* _buttonInnerObject = nullptr;
    float _buttonInnerObjectPressedYPosition = -12.0f;
    engine::ui::EventTrigger* _eventTrigger = nullptr;

    bool Interactable() const { return _button && _button->Interactable(); }
    void SetInteractable(bool interactable) {
        if (_button) _button->SetInteractable(interactable);
    }

    // Finds the button and the trigger on the same object, adding a trigger when there is none.
    void Setup();
    void AddListenerOnClick(std::function<void()> action);
    void UpdateButtonInnerObjectYPosition(float newYPosition);
    void GetInnerObjectInitialValues();

    void Awake() override;

private:
    void OnPressed();
    void OnReleased();

    engine::ui::RectTransform* _buttonInnerObjectRectTransform = nullptr;
    float _buttonInnerObjectOriginalPosition = 0.0f;
};

}  // namespace Talwick::TalwickUi
