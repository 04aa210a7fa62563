// Pressed look and click sounds of buttons; see ButtonAddOn.h.
#include "ui/ButtonAddOn.h"

#include "engine/core/SceneObject.h"
#include "ui/UiConfiguration.h"
#include "ui/UiLinks.h"

namespace Talwick::TalwickUi {

namespace {
// Moves a button's inner graphic and plays a sound when the pointer goes down or up. Awake finds
// the components, records the graphic's resting height and registers OnPressed and OnReleased with
// the event trigger; both ignore a button that is not interactable. PlayClip takes a pointer to a
// UiConfiguration getter, so the clip is looked up only once a configuration and a sound callback
// both exist.
void PlayClip(const std::string& (UiConfiguration::*clip)() const) {
    const UiConfiguration* config = UiConfiguration::Current();
    auto& play = UiLinks::Get().playSoundEffect;
    if (config && play) play((config->*clip)(), false);
}
}  // namespace

void ButtonAddOn::Setup() {
    _button = Owner().GetComponent<engine::ui::Button>();
    _eventTrigger = Owner().GetComponent<engine::ui::EventTrigger>();
    if (!_eventTrigger) _eventTrigger = Owner().AddComponent<engine::ui::EventTrigger>();
}

void ButtonAddOn::Awake() {
    if (!_button || !_eventTrigger) Setup();
    // The resting height must be read before any press moves the graphic, since OnReleased puts it
    // back to this value.
    GetInnerObjectInitialValues();
    _eventTrigger->AddEntry(engine::ui::EventTriggerType::PointerDown,
                            [this](const engine::ui::PointerEventData&) { OnPressed(); });
    _eventTrigger->AddEntry(engine::ui::EventTriggerType::PointerUp,
                            [this](const engine::ui::PointerEventData&) { OnReleased(); });
}

void ButtonAddOn::GetInnerObjectInitialValues() {
    _buttonInnerObjectRectTransform = _buttonInnerObject;
    if (_buttonInnerObjectRectTransform) {
        _buttonInnerObjectOriginalPosition = _buttonInnerObjectRectTransform->AnchoredPosition().y;
    }
}

void ButtonAddOn::AddListenerOnClick(std::function<void()> action) {
    // Without a button the action is dropped silently, so Setup or Awake has to find one first.
    if (_button) _button->onClick.Subscribe(std::move(action));
}

void ButtonAddOn::UpdateButtonInnerObjectYPosition(float newYPosition) {
    if (!_buttonInnerObjectRectTransform) return;
    glm::vec2 p = _buttonInnerObjectRectTransform->AnchoredPosition();
    _buttonInnerObjectRectTransform->SetAnchoredPosition({p.x, newYPosition});
}

void ButtonAddOn::OnPressed() {
    if (!Interactable()) return;
    UpdateButtonInnerObjectYPosition(_buttonInnerObjectPressedYPosition);
    PlayClip(&UiConfiguration::ButtonDownSound);
}

void ButtonAddOn::OnReleased() {
    if (!Interactable()) return;
    UpdateButtonInnerObjectYPosition(_buttonInnerObjectOriginalPosition);
    PlayClip(&UiConfiguration::ButtonUpSound);
}

}  // namespace Talwick::TalwickUi
