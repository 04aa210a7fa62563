// The tutorial guide and the +Z alignment; see GuideUIController.h.
#include "ui/screens/GuideUIController.h"

#include <stdexcept>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"

namespace Game::UI {

void GuideUIController::ToggleVisibility(bool show) {
    if (_visualContainer) _visualContainer->SetActive(show);
    if (!show) Talwick::Ui::KillTween(_handScaleTween);
}

void GuideUIController::MoveHandTo(glm::vec3 screenPos, HandAnimationType animationType) {
    if (_tutorialHand) _tutorialHand->SetPosition(screenPos);
    DoHandAnimation(animationType);
}

void GuideUIController::MoveHandToRestartButton(HandAnimationType animationType) {
    if (_restartButton) MoveHandTo(_restartButton->Position(), animationType);
}

void GuideUIController::SetText(const std::string& text) {
    if (_tutorialText) _tutorialText->text = text;
}

void GuideUIController::DoHandAnimation(HandAnimationType animationType) {
    switch (animationType) {
        case HandAnimationType::Click: {
            if (_handAnimActive) return;
            _handAnimActive = true;
            Talwick::Ui::KillTween(_handScaleTween);
            if (!_tutorialHand) return;
            engine::Transform* t = &_tutorialHand->GetTransform();
            t->SetLocalScale(glm::vec3(0.8f));
            _handScaleTween = Talwick::Ui::UiTween::To(
                [t] { return t->LocalScale().x; }, [t](float v) { t->SetLocalScale(glm::vec3(v)); },
                1.0f, 0.6f);
            _handScaleTween->SetYoyoForever().SetTarget(&t->Owner());
            return;
        }
        case HandAnimationType::None:
            Talwick::Ui::KillTween(_handScaleTween);
            _handAnimActive = false;
            return;
    }
    throw std::out_of_range("animationType: value out of range: " +
                            std::to_string(static_cast<int>(animationType)));
}

void UiTopOnZPlusAxis::Update() {
    engine::Transform& t = GetTransform();
    glm::vec3 forward = t.Forward();
    forward.z = 0.0f;
    if (glm::length(forward) < 1e-4f) forward = glm::vec3(0.0f, -1.0f, 0.0f);
    t.SetRotation(engine::LookRotation(glm::normalize(forward), glm::vec3(0.0f, 0.0f, 1.0f)));
}

TW_REGISTER_COMPONENT(GuideUIController)
TW_REGISTER_COMPONENT(UiTopOnZPlusAxis)

}  // namespace Game::UI
