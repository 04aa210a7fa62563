// Press shrink of UI elements; see TalUiScaleDownOnClickAnimation.h.
#include "ui/TalUiScaleDownOnClickAnimation.h"

#include "engine/core/SceneObject.h"

namespace Talwick::Ui {

void TalUiScaleDownOnClickAnimation::ScaleTo(float size, Ease ease) {
    KillTween(_scaleTween);
    engine::Transform* t = &GetTransform();
    _scaleTween = UiTween::To([t] { return t->LocalScale().x; },
                              [t](float v) { t->SetLocalScale(glm::vec3(v)); }, size, _scaleTime);
    _scaleTween->SetEase(ease).SetTarget(&Owner());
}

void TalUiScaleDownOnClickAnimation::ScaleDown() { ScaleTo(_scaleDownToSize, Ease::Linear); }
void TalUiScaleDownOnClickAnimation::ScaleUp() { ScaleTo(1.0f, Ease::OutBack); }

}  // namespace Talwick::Ui
