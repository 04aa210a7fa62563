// Floating texts; see FloatingTextUiElement.h.
#include "ui/FloatingTextUiElement.h"

#include "engine/core/SceneObject.h"
#include "ui/UiLinks.h"

namespace Talwick::TalwickUi {

// Shows a short text with an optional icon, lets it rise and fades it out, then hands it to the
// caller's callback. SetView fills the content, then Animate lifts the text from where it stands,
// or AnimateWithTransform lets LateUpdate place it over a moving object. Both start a move tween
// and share StartFade, whose end reports that the text is finished.
void UiWorldObjectFollowerBehaviour::UpdatePosition(glm::vec3 enemyPosition, glm::vec3 offset) {
    glm::vec3 screen = UiLinks::Get().worldToScreenPoint(enemyPosition) + offset;
    if (auto* r = Owner().GetComponent<engine::ui::RectTransform>()) {
        r->SetPosition(screen);
    } else {
        GetTransform().SetPosition(screen);
    }
}

void FloatingTextUiElement::SetView(const std::string& text, float fontSize, glm::vec4 color,
                                    engine::ui::SpriteRef icon) {
    if (_text) {
        _text->text = text;
        _text->color = color;
        _text->fontSize = fontSize;
    }
    if (_icon) {
        // The null test comes before the move below, which empties the reference.
        _icon->Owner().SetActive(icon != nullptr);
        if (icon) _icon->sprite = std::move(icon);
    }
}

void FloatingTextUiElement::StartFade(float duration, Done actionOnComplete) {
    engine::ui::CanvasGroup* g = _canvasGroup;
    // The fade lasts 1.2 times the rise: for a duration of 1 s the text stops rising at 1.0 s and
    // is gone at 1.2 s. InCubic keeps it readable for long, with alpha still 0.875 at half time.
    _colorTween = engine::Tween::To([g] { return g ? g->alpha : 0.0f; },
                                    [g](float v) {
                                        if (g) g->alpha = v;
                                    },
                                    0.0f, 1.2f * duration);
    _colorTween.SetEase(engine::Ease::InCubic)
        .SetUpdate(engine::TweenUpdate::Unscaled)
        .SetLink(Owner())
        .OnComplete([this, done = std::move(actionOnComplete)] {
            if (done) done(this);
        });
}

void FloatingTextUiElement::Animate(float duration, Done actionOnComplete) {
    if (_canvasGroup) _canvasGroup->alpha = 1.0f;
    // A reused text may still have tweens running, and they would write the same position and
    // alpha as the new ones.
    _moveTween.Kill();
    _colorTween.Kill();
    if (engine::ui::RectTransform* r = SelfRectTransform) {
        _moveTween = engine::Tween::To([r] { return r->AnchoredPosition().y; },
                                       [r](float v) {
                                           r->SetAnchoredPosition({r->AnchoredPosition().x, v});
                                       },
                                       60.0f, duration);
        // Relative makes 60 a distance, not a goal: a text at y 100 ends at 160.
        _moveTween.SetRelative()
            .SetEase(engine::Ease::Linear)
            .SetUpdate(engine::TweenUpdate::Unscaled)
            .SetLink(Owner());
    }
    StartFade(duration, std::move(actionOnComplete));
}

void FloatingTextUiElement::AnimateWithTransform(engine::SceneObject* target, float initialYOffset,
                                                 float duration, Done actionOnComplete) {
    if (_canvasGroup) _canvasGroup->alpha = 1.0f;
    _target = target;
    _following = target != nullptr;
    _yOffset = 0.0f;
    _moveTween.Kill();
    _colorTween.Kill();
    // Only the offset is tweened, since LateUpdate adds it to the target's current screen point;
    // an initial offset of 20 runs to 80.
    _moveTween = engine::Tween::Value(initialYOffset, initialYOffset + 60.0f, duration,
                                      [this](float v) { _yOffset = v; });
    _moveTween.SetEase(engine::Ease::Linear)
        .SetUpdate(engine::TweenUpdate::Unscaled)
        .SetLink(Owner());
    StartFade(duration, std::move(actionOnComplete));
}

void FloatingTextUiElement::LateUpdate() {
    if (engine::SceneObject* t = _target.Get()) {
        UpdatePosition(t->GetTransform().Position(), glm::vec3(0.0f, _yOffset, 0.0f));
    } else if (_following) {
        // Cleared first, so a lost target ends the text once and not on each later frame.
        _following = false;
        _moveTween.Kill();
        _colorTween.Complete();  // faded out, and back in its pool
    }
}

}  // namespace Talwick::TalwickUi
