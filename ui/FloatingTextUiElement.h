// A pooled floating text: a short message, a number or an amount with an icon that rises and
// fades, either at a fixed screen point or over a moving world object.
// UiWorldObjectFollowerBehaviour is the part that places a UI element over a point of the 3D world.
#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Talwick::TalwickUi {

class UiWorldObjectFollowerBehaviour : public engine::Component {
public:
    // Puts the element at the main camera's screen point of a world position, plus an offset.
    void UpdatePosition(glm::vec3 enemyPosition, glm::vec3 offset);
};

class FloatingTextUiElement : public UiWorldObjectFollowerBehaviour {
public:
    using Done = std::function<void(FloatingTextUiElement*)>;

    engine::ui::RectTransform* SelfRectTransform = nullptr;
    engine::ui::Image* _icon = nullptr;
    engine::ui::Text* _text = nullptr;
    engine::ui::CanvasGroup* _canvasGroup = nullptr;

    void SetView(const std::string& text, float fontSize, glm::vec4 color,
                 engine::ui::SpriteRef icon);
    void Animate(float duration, Done actionOnComplete);
    void AnimateWithTransform(engine::SceneObject* target, float initialYOffset, float duration,
                              Done actionOnComplete);

    void LateUpdate() override;
    void OnDestroy() override {
        _moveTween.Kill();
        _colorTween.Kill();
    }

private:
    void StartFade(float duration, Done actionOnComplete);

    engine::Tween _moveTween;
    engine::Tween _colorTween;
    float _yOffset = 0.0f;
    engine::Ref<engine::SceneObject> _target;
    // Set while the text follows a target: once the target is gone (its scene unloaded), the
    // text has nothing left to stand over and ends at once, instead of hanging where it was.
    bool _following = false;
};

}  // namespace Talwick::TalwickUi
