// The frame lifecycle; see TalUIFrameBase.h.
#include "ui/TalUIFrameBase.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"

namespace Talwick::TalwickUi {

namespace {
// Runs a frame's opening and closing by handing UITweenAnimations the chosen animation, ease and
// duration together with the steps to call before and after it. Those steps raise the four
// lifecycle events, and LoadFields reads the settings from designer data, using these names for
// the animation types. RestScale works out how far a popup must shrink to fit its parent.
const std::vector<std::string_view> kAnimationNames = {
    "None", "ShrinkToCenter", "FadeInOut", "SlideLeft", "SlideTop", "SlideRight", "SlideBottom"};
// In the order of engine::Ease.
const std::vector<std::string_view> kEaseNames = {
    "Linear",     "InQuad",   "OutQuad",   "InOutQuad",  "InCubic", "OutCubic",
    "InOutCubic", "InSine",   "OutSine",   "InOutSine",  "InBack",  "OutBack",
    "InOutBack",  "InBounce", "OutBounce", "InOutBounce"};
}  // namespace

void TalUIFrameBase::Initialize() {
    _rectTransform = Owner().GetComponent<engine::ui::RectTransform>();
}

void TalUIFrameBase::Open(FrameParameters frameParameters) {
    // Opening without parameters keeps those of the last opening. They are stored before the
    // animation starts, so ResetFrame can already read them.
    if (frameParameters) _frameParameters = std::move(frameParameters);
    UITweenAnimations::DoAnimate(
        *this, openingAnimationDuration, true, [this] { DoBeforeOpening(); },
        [this] { DoAfterOpening(); }, OpeningAnimationType, openingEaseType);
}

void TalUIFrameBase::Close() {
    UITweenAnimations::DoAnimate(
        *this, closingAnimationDuration, false, [this] { DoBeforeClosing(); },
        [this] { DoAfterClosing(); }, ClosingAnimationType, closingEaseType);
}

float TalUIFrameBase::RestScale() const {
    // Panels fill the screen by their anchors; only a popup's card has a size of its own.
    if (!dynamic_cast<const TalPopupBase*>(this)) return 1.0f;
    auto* rect = Owner().GetComponent<engine::ui::RectTransform>();
    const engine::SceneObject* parent = Owner().Parent();
    auto* area = parent ? parent->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!rect || !area) return 1.0f;
    const glm::vec2 size = rect->Size(), room = area->Size() - glm::vec2(kFitMargin);
    // A size of zero would otherwise be divided by below.
    if (size.x <= 0.0f || size.y <= 0.0f) return 1.0f;
    // The tighter direction decides: in an area of 1920 by 1080 the room is 1860 by 1020, so a
    // card of 1000 by 1275 gets min(1.86, 0.8) = 0.8. A smaller card is held at 1 and never
    // enlarged.
    return std::clamp(std::min(room.x / size.x, room.y / size.y), 0.1f, 1.0f);
}

void TalUIFrameBase::DoBeforeOpening() {
    // The frame is reset before listeners hear that it is opening.
    ResetFrame();
    OpenStarted.Raise();
}
void TalUIFrameBase::DoAfterOpening() {
    Opened.Raise();
}
void TalUIFrameBase::DoBeforeClosing() {
    CloseStarted.Raise();
}
void TalUIFrameBase::DoAfterClosing() {
    // The UI manager may open the next waiting frame inside this call, so code that an override
    // places after it can run with another frame already current.
    Closed.Raise();
}

void TalUIFrameBase::LoadFields(const engine::Fields& fields) {
    fields.GetEnum("OpeningAnimationType", OpeningAnimationType, kAnimationNames);
    fields.GetEnum("ClosingAnimationType", ClosingAnimationType, kAnimationNames);
    fields.GetEnum("openingEaseType", openingEaseType, kEaseNames);
    fields.GetEnum("closingEaseType", closingEaseType, kEaseNames);
    fields.Get("openingAnimationDuration", openingAnimationDuration);
    fields.Get("closingAnimationDuration", closingAnimationDuration);
}

void TalPopupBase::LoadFields(const engine::Fields& fields) {
    TalUIFrameBase::LoadFields(fields);
    fields.Get("_useBackgroundClose", _useBackgroundClose);
    fields.Get("BlockBackground", BlockBackground);
    // Designer data saved before the field was renamed still loads.
    fields.Get("_usePopupStack", _usePopupQueue);
    // Read after the old name, so the new one wins when the data holds both.
    fields.Get("_usePopupQueue", _usePopupQueue);
}

}  // namespace Talwick::TalwickUi
