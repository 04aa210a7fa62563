// Frame animations; see UITweenAnimations.h.
#include "ui/UITweenAnimations.h"

#include <cmath>
#include <optional>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/ReducedMotion.h"
#include "ui/TalUIFrameBase.h"

namespace Talwick::TalwickUi {

namespace {

// Empty until ScreenSizeVector first runs, so "not read yet" can't be mistaken for a real size.
std::optional<glm::vec2> gScreenSize;
// The comma expression runs AddStaticReset for its effect and yields true, so the reset is
// registered during static initialisation. After a reset the next ScreenSizeVector call reads the
// screen of the runtime current by then.
const bool kResetRegistered = (engine::Runtime::AddStaticReset([] { gScreenSize.reset(); }), true);

// Adds the RectTransform when the frame has none, so callers use the result without a check.
engine::ui::RectTransform& RectOf(TalUIFrameBase& frame) {
    auto* r = frame.Owner().GetComponent<engine::ui::RectTransform>();
    if (!r) r = frame.Owner().AddComponent<engine::ui::RectTransform>();
    return *r;
}

// Frame tweens run on unscaled time (menus move while the game is slowed or paused) and stop
// with the frame's object.
engine::Tween& FrameSettings(engine::Tween& t, TalUIFrameBase& frame, engine::Ease ease) {
    return t.SetEase(ease).SetUpdate(engine::TweenUpdate::Unscaled).SetLink(frame.Owner());
}

}  // namespace

glm::vec2 UITweenAnimations::ScreenSizeVector() {
    (void)kResetRegistered;
    if (!gScreenSize) {
        const engine::Screen& s = engine::Runtime::Current().screen;
        gScreenSize = glm::vec2(static_cast<float>(s.width), static_cast<float>(s.height));
    }
    return *gScreenSize;
}

float UITweenAnimations::DirectionAngle(SlideAnimationDirection direction) {
    switch (direction) {
        case SlideAnimationDirection::BottomLeft:
            return 225.0f;
        case SlideAnimationDirection::Left:
            return 180.0f;
        case SlideAnimationDirection::TopLeft:
            return 135.0f;
        case SlideAnimationDirection::Top:
            return 90.0f;
        case SlideAnimationDirection::TopRight:
            return 45.0f;
        case SlideAnimationDirection::Right:
            return 0.0f;
        case SlideAnimationDirection::BottomRight:
            return 315.0f;
        case SlideAnimationDirection::Bottom:
            return 270.0f;
    }
    // Reached only by a value cast from outside the enumeration, since each enumerator returns
    // above; Slide would then move along the positive x axis.
    return 0.0f;
}

void UITweenAnimations::DoAnimate(TalUIFrameBase& frame, float duration, bool isOpening,
                                  const Action& before, const Action& after, AnimationTypes type,
                                  engine::Ease ease) {
    // Runs before any scale, position or visibility change, so it sees the frame as it was left.
    // Both callbacks must hold a function: calling an empty std::function throws.
    before();
    // Growing, shrinking and sliding are movement; a fade shows the same opening without it, at
    // the size and place the movement gives an open frame (a frame shrunk or slid away when it
    // last closed would otherwise fade in unseen).
    if (type != AnimationTypes::None && type != AnimationTypes::FadeInOut && ReducedMotion::On()) {
        frame.GetTransform().SetLocalScale(glm::vec3(1.0f));
        // ShrinkToCenter never moves the frame, so its own position is kept; the slide types rest
        // at (0, 0).
        if (type != AnimationTypes::ShrinkToCenter) RectOf(frame).SetAnchoredPosition({0.0f, 0.0f});
        // Changing the type sends the call through the FadeInOut case below, with the caller's
        // duration and ease unchanged.
        type = AnimationTypes::FadeInOut;
    }
    // A new animation type needs a case here; without one, and with reduced motion off, the frame
    // is neither shown nor hidden and the after-step never runs.
    switch (type) {
        case AnimationTypes::None:
            DoNoAnimation(frame, isOpening, after);
            break;
        case AnimationTypes::ShrinkToCenter:
            ShrinkToCenter(frame, duration, isOpening, after, ease);
            break;
        case AnimationTypes::FadeInOut:
            FadeInOut(frame, duration, isOpening, after, ease);
            break;
        case AnimationTypes::SlideLeft:
            Slide(frame, duration, isOpening, after, SlideAnimationDirection::Left, ease);
            break;
        case AnimationTypes::SlideTop:
            Slide(frame, duration, isOpening, after, SlideAnimationDirection::Top, ease);
            break;
        case AnimationTypes::SlideRight:
            Slide(frame, duration, isOpening, after, SlideAnimationDirection::Right, ease);
            break;
        case AnimationTypes::SlideBottom:
            Slide(frame, duration, isOpening, after, SlideAnimationDirection::Bottom, ease);
            break;
    }
}

void UITweenAnimations::DoNoAnimation(TalUIFrameBase& frame, bool isOpening, const Action& after) {
    // Visibility changes before the after-step here, while the animated types run the after-step
    // with a closing frame still active.
    frame.Owner().SetActive(isOpening);
    after();
}

void UITweenAnimations::ShrinkToCenter(TalUIFrameBase& frame, float duration, bool isOpening,
                                       const Action& after, engine::Ease ease) {
    engine::Transform& t = frame.GetTransform();
    engine::SceneObject* owner = &frame.Owner();
    if (isOpening) {
        // The scale is zeroed before activation, so the frame never becomes active at full size.
        t.SetLocalScale(glm::vec3(0.0f));
        owner->SetActive(true);
    }
    engine::Tween tween = engine::Tween::Scale(t, isOpening ? frame.RestScale() : 0.0f, duration);
    // The completion outlives this call, so it holds a copy of the after-step and a plain pointer
    // to the owner; the link set in FrameSettings stops the tween if that object is destroyed.
    FrameSettings(tween, frame, ease).OnComplete([after, owner, isOpening] {
        after();
        if (!isOpening) owner->SetActive(false);
    });
}

void UITweenAnimations::FadeInOut(TalUIFrameBase& frame, float duration, bool isOpening,
                                  const Action& after, engine::Ease ease) {
    engine::SceneObject* owner = &frame.Owner();
    auto* group = owner->GetComponent<engine::ui::CanvasGroup>();
    // The added group stays on the object, so later fades find it and reuse it.
    if (!group) group = owner->AddComponent<engine::ui::CanvasGroup>();
    if (isOpening) {
        group->alpha = 0.0f;
        owner->SetActive(true);
    }
    engine::Tween tween =
        engine::Tween::To([group] { return group->alpha; }, [group](float v) { group->alpha = v; },
                          isOpening ? 1.0f : 0.0f, duration);
    FrameSettings(tween, frame, ease).OnComplete([after, owner, group, isOpening] {
        after();
        if (!isOpening) {
            owner->SetActive(false);
            // Restored only after the frame is hidden; the other way round, the faded frame would
            // be opaque while still active.
            group->alpha = 1.0f;
        }
    });
}

void UITweenAnimations::Slide(TalUIFrameBase& frame, float duration, bool isOpening,
                              const Action& after, SlideAnimationDirection direction,
                              engine::Ease ease) {
    engine::SceneObject* owner = &frame.Owner();
    if (isOpening) owner->SetActive(true);
    engine::ui::RectTransform& rect = RectOf(frame);
    // The screen diagonal is at least as long as either side, so a slide covers a full width or
    // height. At 1080 by 1920 it is about 2203, giving an offset near (-2203, 0) for Left and (0,
    // 2203) for Top.
    float d = glm::length(ScreenSizeVector());
    float a = glm::radians(DirectionAngle(direction));
    glm::vec2 offset(d * std::cos(a), d * std::sin(a));
    glm::vec2 from = isOpening ? offset : glm::vec2(0.0f);
    glm::vec2 to = isOpening ? glm::vec2(0.0f) : offset;
    rect.SetAnchoredPosition(from);
    // The lambdas copy this pointer; capturing the reference by value would copy the component
    // itself, and the tween would move the copy.
    auto* r = &rect;
    engine::Tween tween =
        engine::Tween::To([r] { return r->AnchoredPosition(); },
                          [r](glm::vec2 v) { r->SetAnchoredPosition(v); }, to, duration);
    FrameSettings(tween, frame, ease).OnComplete([after, owner, isOpening] {
        after();
        if (!isOpening) owner->SetActive(false);
    });
}

}  // namespace Talwick::TalwickUi
