// The crossfade overlay; see CrossfadeBehaviour.h.
#include "ui/CrossfadeBehaviour.h"

#include "engine/core/SceneObject.h"

namespace Talwick::TalwickUi {

// Drives a black overlay through one tween sequence: alpha rises from 0 to 1, the first callback
// runs, alpha falls back to 0 and the second callback runs. DoTransition kills the previous
// sequence first, so two fades never write the alpha at once.
void CrossfadeBehaviour::SetAlpha(float a) {
    if (blackenImage) blackenImage->color = glm::vec4(0.0f, 0.0f, 0.0f, a);
}

void CrossfadeBehaviour::DoTransition(std::function<void()> doAfterCrossfadeEnabled,
                                      std::function<void()> doAfterCrossfadeDisabled) {
    // An interrupted transition's callbacks that have not run yet never run.
    _transitionSequence.Kill();
    // Alpha is cleared before activation so that an overlay left dark by an interrupted fade does
    // not show.
    SetAlpha(0.0f);
    Owner().SetActive(true);
    engine::SceneObject* owner = &Owner();
    auto write = [this](float a) { SetAlpha(a); };
    _transitionSequence = engine::Tween::NewSequence();
    _transitionSequence
        .Append(engine::Tween::Value(0.0f, 1.0f, CrossfadeInDuration, write)
                    .SetEase(engine::Ease::Linear)
                    .OnComplete([fn = std::move(doAfterCrossfadeEnabled)] {
                        if (fn) fn();
                    }))
        .Append(engine::Tween::Value(1.0f, 0.0f, CrossfadeOutDuration, write)
                    .SetEase(engine::Ease::Linear)
                    .OnComplete([owner, fn = std::move(doAfterCrossfadeDisabled)] {
                        // Deactivation precedes the callback, so a callback that starts another
                        // transition keeps the overlay active.
                        owner->SetActive(false);
                        if (fn) fn();
                    }))
        .SetLink(*owner);
}

}  // namespace Talwick::TalwickUi
