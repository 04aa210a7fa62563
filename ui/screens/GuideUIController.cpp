// The tutorial guide and the +Z alignment; see GuideUIController.h.
#include "ui/screens/GuideUIController.h"

#include <stdexcept>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"

namespace Game::UI {

void GuideUIController::ToggleVisibility(bool show) {
    if (_visualContainer) _visualContainer->SetActive(show);
    if (!show) _handScaleTween.Kill();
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
            _handScaleTween.Kill();
            if (!_tutorialHand) return;
            engine::Transform& t = _tutorialHand->GetTransform();
            t.SetLocalScale(glm::vec3(0.8f));
            _handScaleTween = engine::Tween::Scale(t, 1.0f, 0.6f);
            _handScaleTween.SetLoops(-1, engine::LoopType::Yoyo);
            return;
        }
        case HandAnimationType::None:
            _handScaleTween.Kill();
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
