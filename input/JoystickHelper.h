// Sizes a joystick area to the screen: the rectangle keeps its width and takes a height of
// `_useWidthRatio` times the screen's height in pixels, once, when the component is created.
//
// Designer fields: "_joystickRect" (path of the object with the rectangle), "_useWidthRatio"
// (float, default 1).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace TalwickInput {

class JoystickHelper : public engine::Component {
public:
    void LoadFields(const engine::Fields& fields) override;
    void Awake() override;

    engine::Ref<engine::ui::RectTransform> _joystickRect;
    float _useWidthRatio = 1.0f;
};

}  // namespace TalwickInput
