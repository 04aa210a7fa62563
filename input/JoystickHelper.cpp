// Joystick sizing at creation.
#include "input/JoystickHelper.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"

namespace TalwickInput {

// Reads a rectangle and a ratio from the designer fields, then sets the rectangle's height from
// them in Awake, which needs the fields loaded first.
void JoystickHelper::LoadFields(const engine::Fields& fields) {
    fields.GetRef("_joystickRect", _joystickRect);
    fields.Get("_useWidthRatio", _useWidthRatio);
}

void JoystickHelper::Awake() {
    engine::ui::RectTransform* rect = _joystickRect.Get();
    if (!rect) return;
    const float screenHeight = static_cast<float>(engine::Runtime::Current().screen.height);
    // With a ratio of 0.25 and a screen 1920 pixels high, the height becomes 480.
    rect->SetSizeDelta({rect->SizeDelta().x, _useWidthRatio * screenHeight});
}

TW_REGISTER_COMPONENT(JoystickHelper)

}  // namespace TalwickInput
