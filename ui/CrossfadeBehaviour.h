// The full-screen black overlay that hides a change of screens: it fades in to black, calls back,
// fades out and calls back again. A new transition restarts from transparent black and drops the
// callbacks of the one it interrupts.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"

namespace Talwick::TalwickUi {

class CrossfadeBehaviour : public engine::Component {
public:
    static constexpr float CrossfadeInDuration = 1.0f;
    static constexpr float CrossfadeOutDuration = 1.0f;

    engine::ui::Image* blackenImage = nullptr;
    engine::Event<bool> Toggled;

    void DoTransition(std::function<void()> doAfterCrossfadeEnabled,
                      std::function<void()> doAfterCrossfadeDisabled);
    bool IsRunning() const { return _transitionSequence.IsActive(); }

    void OnDestroy() override { _transitionSequence.Kill(); }

private:
    void SetAlpha(float a);
    engine::Sequence _transitionSequence;
};

}  // namespace Talwick::TalwickUi
