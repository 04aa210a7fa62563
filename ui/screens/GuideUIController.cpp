// The tutorial guide and the +Z alignment; see GuideUIController.h.
#include "ui/screens/GuideUIController.h"

#include <stdexcept>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "ui/DecorativeMotion.h"

namespace Game::UISystem::Scripts {

using Talwick::TalwickUi::DecorativeMotion;

// Hiding also ends the pulse and the glide, and showing starts neither, so after a hide
// MoveHandAlong has to be called again for the hand to travel.
void GuideUIController::ToggleVisibility(bool show) {
    if (_visualContainer) _visualContainer->SetActive(show);
    if (!show) {
        _handScaleTween.Kill();
        _dragTween.Kill();
    }
}

void GuideUIController::MoveHandTo(glm::vec3 screenPos, HandAnimationType animationType) {
    if (_tutorialHand) _tutorialHand->SetPosition(screenPos);
    DoHandAnimation(animationType);
}

// Reads the button's position once, at the call; the hand does not follow a button that moves
// later.
void GuideUIController::MoveHandToRestartButton(HandAnimationType animationType) {
    if (_restartButton) MoveHandTo(_restartButton->Position(), animationType);
}

void GuideUIController::MoveHandAlong(glm::vec2 from, glm::vec2 to) {
    // The old glide ends first, since two running tweens would both set the hand's position.
    StopDrag();
    SetDragPath(from, to);
    // Puts the hand on the new start at once instead of leaving it at its old place until the
    // tween's first update.
    PlaceHandOnPath(0.0f);
    // The glide runs past its end to hold the hand still at the socket for the pause.
    const float total = kDragGlide + kDragPause;
    // Running linearly from 0 to total in total seconds makes t the elapsed time. Past kDragGlide
    // the quotient exceeds 1, and PlaceHandOnPath clamps it, which gives the pause.
    _dragTween = engine::Tween::Value(0.0f, total, total, [this](float t) {
        PlaceHandOnPath(DecorativeMotion::Stepped(t, DecorativeMotion::kHandSteps) / kDragGlide);
    });
    _dragTween.SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Restart);
}

// PlaceHandOnPath reads these ends on each call, so changing them redirects a running glide
// without restarting it.
void GuideUIController::SetDragPath(glm::vec2 from, glm::vec2 to) {
    _dragFrom = from;
    _dragTo = to;
}

void GuideUIController::StopDrag() {
    _dragTween.Kill();
}

void GuideUIController::PlaceHandOnPath(float t) {
    if (!_tutorialHand) return;
    const float k = glm::clamp(t, 0.0f, 1.0f);
    // Ease in and out, as a finger starts and stops.
    const float s = k * k * (3.0f - 2.0f * k);
    // At t = 0.25, s is 0.0625 * 2.5, about 0.16, so the hand has covered less than a quarter of
    // the way; at 0.5 it is exactly halfway.
    const glm::vec2 p = glm::mix(_dragFrom, _dragTo, s);
    _tutorialHand->SetPosition(glm::vec3(p, 0.0f));
}

void GuideUIController::ShowHand(bool show) {
    if (_tutorialHand) _tutorialHand->Owner().SetActive(show);
}

void GuideUIController::SetText(const std::string& text) {
    if (!_tutorialText) return;
    _tutorialText->text = text;
    if (engine::SceneObject* pill = _tutorialText->Owner().Parent()) {
        // The name check keeps an empty text from hiding some other parent the label may sit
        // under.
        if (pill->Name() == "TutorialPill") pill->SetActive(!text.empty());
    }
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
            _handScaleTween = engine::Tween::Value(0.0f, 0.6f, 0.6f, [&t](float seconds) {
                const float k =
                    DecorativeMotion::Stepped(seconds, DecorativeMotion::kHandSteps) / 0.6f;
                // Quadratic ease-out: halfway, k = 0.5 gives 0.8 + 0.2 * 0.75 = 0.95. Yoyo then
                // runs the value back down to 0.8.
                t.SetLocalScale(glm::vec3(0.8f + 0.2f * (1.0f - (1.0f - k) * (1.0f - k))));
            });
            _handScaleTween.SetEase(engine::Ease::Linear)
                .SetLoops(-1, engine::LoopType::Yoyo)
                .SetLink(*this);
            return;
        }
        case HandAnimationType::None:
            _handScaleTween.Kill();
            _handAnimActive = false;
            // The pulse can stop anywhere between 0.8 and 1, so full size is set explicitly.
            if (_tutorialHand) _tutorialHand->GetTransform().SetLocalScale(glm::vec3(1.0f));
            return;
    }
    // Both cases return, so only a value outside them gets here.
    throw std::out_of_range("animationType: value out of range: " +
                            std::to_string(static_cast<int>(animationType)));
}

void UiTopOnZPlusAxis::Update() {
    engine::Transform& t = GetTransform();
    glm::vec3 forward = t.Forward();
    forward.z = 0.0f;
    // A forward along Z flattens to almost nothing and cannot be normalized, so -Y stands in.
    // Otherwise (0.6, 0, 0.8) becomes (1, 0, 0), at right angles to the +Z up vector.
    if (glm::length(forward) < 1e-4f) forward = glm::vec3(0.0f, -1.0f, 0.0f);
    t.SetRotation(engine::LookRotation(glm::normalize(forward), glm::vec3(0.0f, 0.0f, 1.0f)));
}

TW_REGISTER_COMPONENT(GuideUIController)
TW_REGISTER_COMPONENT(UiTopOnZPlusAxis)

}  // namespace Game::UISystem::Scripts
