// Shrinks a UI element a little while the finger presses it and springs it back on release, so a
// tap feels physical; it reacts whether or not the element is interactable.
#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/PointerHandlers.h"

namespace Talwick::TalwickUi {

class TalUiScaleDownOnClickAnimation : public engine::Component,
                                       public engine::ui::IPointerDownHandler,
                                       public engine::ui::IPointerUpHandler {
public:
    static constexpr float _scaleDownToSize = 0.85f;
    static constexpr float _scaleTime = 0.1f;

    void ScaleDown();
    void ScaleUp();

    void OnPointerDown(const engine::ui::PointerEventData&) override { ScaleDown(); }
    void OnPointerUp(const engine::ui::PointerEventData&) override { ScaleUp(); }
    void OnDestroy() override { _scaleTween.Kill(); }

private:
    void ScaleTo(float size, engine::Ease ease);
    engine::Tween _scaleTween;
};

}  // namespace Talwick::TalwickUi
