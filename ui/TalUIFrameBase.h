// The base of every panel and popup: one lifecycle for all frames. Open and Close play the
// animation chosen for the frame, with overridable steps before and after, and raise four
// callbacks in the order OpenStarted, Opened, CloseStarted, Closed, through which the UI manager
// follows the frame. With the animation type None the frame is shown or hidden and its
// after-step has run when Open or Close returns.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/RectTransform.h"
#include "ui/TalFrameParameterBase.h"
#include "ui/UITweenAnimations.h"

namespace Talwick::TalwickUi {

class TalUIFrameBase : public engine::Component {
public:
    engine::Event<> OpenStarted;
    engine::Event<> Opened;
    engine::Event<> CloseStarted;
    engine::Event<> Closed;

    AnimationTypes OpeningAnimationType = AnimationTypes::None;
    AnimationTypes ClosingAnimationType = AnimationTypes::None;
    engine::Ease openingEaseType = engine::Ease::Linear;
    float openingAnimationDuration = 0.2f;
    engine::Ease closingEaseType = engine::Ease::Linear;
    float closingAnimationDuration = 0.2f;

    // Called once by the UI manager at its initialisation; subclasses call the base first and
    // then wire their buttons.
    // The scale the frame stands at once open: 1, or less for a popup whose card would not fit
    // the screen (a landscape screen is 1080 units high).
    float RestScale() const;
    static constexpr float kFitMargin = 60.0f;  // units kept free around a popup that is fitted
    virtual void Initialize();
    void Open(FrameParameters frameParameters = nullptr);
    void Close();

    engine::ui::RectTransform* RectTransform() const { return _rectTransform; }
    const FrameParameters& Parameters() const { return _frameParameters; }

    void LoadFields(const engine::Fields& fields) override;

protected:
    virtual void DoBeforeOpening();
    virtual void DoBeforeClosing();
    virtual void DoAfterOpening();
    virtual void DoAfterClosing();
    virtual void ResetFrame() {}

    FrameParameters _frameParameters;

private:
    engine::ui::RectTransform* _rectTransform = nullptr;
};

class TalPanelBase : public TalUIFrameBase {
public:
    virtual std::string ContextKey() const = 0;
};

class TalPopupBase : public TalUIFrameBase {
public:
    bool UseBackgroundClose() const { return _useBackgroundClose; }
    bool UsePopupQueue() const { return _usePopupQueue; }
    bool BlockBackground = true;
    // Whether the background blocker also dims what is behind the popup; a popup that sits
    // beside something the player should still see (the lit picture) blocks taps only.
    bool DimBackground = true;
    virtual std::string ContextKey() const = 0;

    void SetBackgroundClose(bool on) { _useBackgroundClose = on; }
    void SetUsePopupQueue(bool on) { _usePopupQueue = on; }
    void LoadFields(const engine::Fields& fields) override;

protected:
    bool _useBackgroundClose = true;
    bool _usePopupQueue = true;
};

}  // namespace Talwick::TalwickUi
