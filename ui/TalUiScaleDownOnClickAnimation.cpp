// Press shrink of UI elements; see TalUiScaleDownOnClickAnimation.h.
#include "ui/TalUiScaleDownOnClickAnimation.h"

#include "engine/core/SceneObject.h"

namespace Talwick::TalwickUi {

void TalUiScaleDownOnClickAnimation::ScaleTo(float size, engine::Ease ease) {
    // Stops the running tween first, so a quick release does not leave the press and release
    // tweens both writing the scale.
    _scaleTween.Kill();
    _scaleTween = engine::Tween::Scale(GetTransform(), size, _scaleTime);
    _scaleTween.SetEase(ease);
}

void TalUiScaleDownOnClickAnimation::ScaleDown() {
    ScaleTo(_scaleDownToSize, engine::Ease::Linear);
}
void TalUiScaleDownOnClickAnimation::ScaleUp() {
    // OutBack overshoots, so the element swells slightly past full size before settling at 1.
    ScaleTo(1.0f, engine::Ease::OutBack);
}

}  // namespace Talwick::TalwickUi
