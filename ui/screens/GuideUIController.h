// The tutorial guide: a pointing hand that can move to a screen point and pulse there, or show a
// drag by gliding from one point to another again and again, and a line of text. The hint and the
// first-level guide drive it.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "framework/SingletonBehaviour.h"

namespace Game::UISystem::Scripts {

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
    // An empty text hides its pill too.
    void SetText(const std::string& text);
    // Whether the guide's line is on the screen: the level bar makes room for it.
    bool ShowsText() const {
        return _visualContainer && _visualContainer->ActiveInHierarchy() && _tutorialText &&
               !_tutorialText->text.empty();
    }
    // Throws std::out_of_range for a value outside HandAnimationType.
    void DoHandAnimation(HandAnimationType animationType);

    // The drag animation: the hand glides from `from` to `to` (screen pixels), pauses, and starts
    // over, until stopped. SetDragPath moves the ends of a running glide without restarting it.
    void MoveHandAlong(glm::vec2 from, glm::vec2 to);
    void SetDragPath(glm::vec2 from, glm::vec2 to);
    void StopDrag();
    bool IsDragging() const { return _dragTween.IsActive(); }
    glm::vec2 DragFrom() const { return _dragFrom; }
    glm::vec2 DragTo() const { return _dragTo; }
    // Shows or hides the hand alone (the text stays).
    void ShowHand(bool show);

    bool HandAnimActive() const { return _handAnimActive; }
    bool HandTweenRunning() const { return _handScaleTween.IsActive(); }

    void OnDestroy() override {
        _handScaleTween.Kill();
        _dragTween.Kill();
    }

    static constexpr float kDragGlide = 0.9f;  // seconds from the plug to the socket
    static constexpr float kDragPause = 0.5f;  // at the socket, before starting over

private:
    void PlaceHandOnPath(float t);

    engine::Tween _handScaleTween;
    engine::Tween _dragTween;
    glm::vec2 _dragFrom{0.0f}, _dragTo{0.0f};
    bool _handAnimActive = false;
};

// Keeps a UI element's up axis on world +Z, for markers laid flat over the 3D scene.
class UiTopOnZPlusAxis : public engine::Component {
public:
    void Update() override;
};

}  // namespace Game::UISystem::Scripts
