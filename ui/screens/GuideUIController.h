// The tutorial guide: a pointing hand that can move to a screen point and pulse there, and a line
// of text. Nothing in the game drives it yet; it is ready for a tutorial.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "framework/SingletonBehaviour.h"

namespace Game::UI {

class GuideUIController : public Talwick::SingletonBehaviour<GuideUIController> {
public:
    enum class HandAnimationType { None = 0, Click = 1 };

    engine::SceneObject* _visualContainer = nullptr;
    engine::ui::RectTransform* _tutorialHand = nullptr;
    engine::ui::Text* _tutorialText = nullptr;
    engine::ui::RectTransform* _restartButton = nullptr;

    void ToggleVisibility(bool show);
    void MoveHandTo(glm::vec3 screenPos, HandAnimationType animationType);
    void MoveHandToRestartButton(HandAnimationType animationType);
    void SetText(const std::string& text);
    // Throws std::out_of_range for a value outside HandAnimationType.
    void DoHandAnimation(HandAnimationType animationType);

    bool HandAnimActive() const { return _handAnimActive; }
    bool HandTweenRunning() const { return _handScaleTween.IsActive(); }

    void OnDestroy() override { _handScaleTween.Kill(); }

private:
    engine::Tween _handScaleTween;
    bool _handAnimActive = false;
};

// Keeps a UI element's up axis on world +Z, for markers laid flat over the 3D scene.
class UiTopOnZPlusAxis : public engine::Component {
public:
    void Update() override;
};

}  // namespace Game::UI
