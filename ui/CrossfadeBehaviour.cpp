// The crossfade overlay; see CrossfadeBehaviour.h.
#include "ui/CrossfadeBehaviour.h"

#include "engine/core/SceneObject.h"

namespace Talwick::Ui {

void CrossfadeBehaviour::SetAlpha(float a) {
    if (blackenImage) blackenImage->color = glm::vec4(0.0f, 0.0f, 0.0f, a);
}

void CrossfadeBehaviour::DoTransition(std::function<void()> doAfterCrossfadeEnabled,
                                      std::function<void()> doAfterCrossfadeDisabled) {
    KillTween(_transitionSequence);
    SetAlpha(0.0f);
    Owner().SetActive(true);
    engine::SceneObject* owner = &Owner();
    auto seq = UiTween::Sequence();
    seq->Append([] { return 0.0f; }, [this](float v) { SetAlpha(v); }, 1.0f, CrossfadeInDuration,
                Ease::Linear)
        .OnStepComplete([fn = std::move(doAfterCrossfadeEnabled)] {
            if (fn) fn();
        });
    seq->Append([] { return 1.0f; }, [this](float v) { SetAlpha(v); }, 0.0f, CrossfadeOutDuration,
                Ease::Linear)
        .OnStepComplete([owner, fn = std::move(doAfterCrossfadeDisabled)] {
            owner->SetActive(false);
            if (fn) fn();
        });
    seq->SetTarget(owner);
    _transitionSequence = seq;
}

}  // namespace Talwick::Ui
