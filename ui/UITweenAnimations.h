// The open and close animations of every panel and popup. Each runs the frame's before-step at
// once, shows the frame, animates it on unscaled time (menus must move while the game is slowed or
// paused), runs the after-step at the end, and hides the frame when it was closing.
#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "engine/tween/Ease.h"

namespace Talwick::TalwickUi {

class TalUIFrameBase;

enum class AnimationTypes {
    None = 0,
    ShrinkToCenter = 1,
    FadeInOut = 2,
    SlideLeft = 3,
    SlideTop = 4,
    SlideRight = 5,
    SlideBottom = 6
};

enum class SlideAnimationDirection {
    BottomLeft = 0,
    Left = 1,
    TopLeft = 2,
    Top = 3,
    TopRight = 4,
    Right = 5,
    BottomRight = 6,
    Bottom = 7
};

class UITweenAnimations {
public:
    using Action = std::function<void()>;

    static void DoAnimate(TalUIFrameBase& frame, float animationDuration, bool isOpening,
                          const Action& doBeforeAnimation, const Action& doAfterAnimation,
                          AnimationTypes animationType, engine::Ease easeType);

    static void DoNoAnimation(TalUIFrameBase& frame, bool isOpening, const Action& doAfter);
    static void ShrinkToCenter(TalUIFrameBase& frame, float duration, bool isOpening,
                               const Action& doAfter, engine::Ease ease);
    // A fade of the frame's canvas-group alpha: in from 0 to 1 when opening, out to 0 when
    // closing; the alpha is back at 1 once the closed frame is hidden, so any later animation type
    // shows it whole.
    static void FadeInOut(TalUIFrameBase& frame, float duration, bool isOpening,
                          const Action& doAfter, engine::Ease ease);
    static void Slide(TalUIFrameBase& frame, float duration, bool isOpening, const Action& doAfter,
                      SlideAnimationDirection direction, engine::Ease ease);

    // Degrees from the screen's right, counter-clockwise; an unknown direction counts as 0.
    static float DirectionAngle(SlideAnimationDirection direction);
    // (screen width, screen height) in pixels, taken when first used.
    static glm::vec2 ScreenSizeVector();
};

}  // namespace Talwick::TalwickUi
