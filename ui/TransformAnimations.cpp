/*
 * Plays short jump and scatter motions on a transform by splitting each into independent tweens. A
 * sequence drives height, and scale where needed, while the travelling motions hand the horizontal
 * part to a shared helper that runs beside it. Start height and resting scale are read before any
 * tween begins, since the tweens change them. The calls return at once, and the caller's callback
 * runs when the sequence completes.
 */
#include "ui/TransformAnimations.h"

#include <algorithm>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"

namespace Talwick::TalwickUi {

using engine::Ease;
using engine::Tween;

namespace {

// How much higher than the higher end a jump's apex goes.
constexpr float kApexFactor = 1.4f;

// X and Z are tweened separately so that Y stays free for the sequence. A tween of the whole
// position would fight the jump over the height.
void GroundMove(engine::Transform& t, const glm::vec3& to, float duration) {
    Tween::MoveX(t, to.x, duration).SetEase(Ease::Linear);
    Tween::MoveZ(t, to.z, duration).SetEase(Ease::Linear);
}

}  // namespace

void TransformAnimations::ScaleWithJellyJumpBounce(engine::Transform& t, Callback doOnComplete) {
    auto seq = Tween::NewSequence();
    // The vertical moves are relative, so the object returns to its own height: from y 3 it rises
    // to 4 and comes back to 3. Each Join runs beside the move appended before it.
    seq.Append(Tween::MoveY(t, 1.0f, 0.25f).SetRelative().SetEase(Ease::OutQuad))
        .Join(Tween::ScaleX(t, 0.6f, 0.25f).SetEase(Ease::OutQuad))
        .Join(Tween::ScaleY(t, 1.4f, 0.25f).SetEase(Ease::OutQuad))
        .Join(Tween::ScaleZ(t, 0.6f, 0.25f).SetEase(Ease::OutQuad))
        .Append(Tween::MoveY(t, -1.0f, 0.25f).SetRelative().SetEase(Ease::InQuad))
        .Join(Tween::ScaleX(t, 1.4f, 0.25f).SetEase(Ease::InQuad))
        .Join(Tween::ScaleY(t, 0.6f, 0.25f).SetEase(Ease::InQuad))
        .Join(Tween::ScaleZ(t, 1.4f, 0.25f).SetEase(Ease::InQuad))
        .Append(Tween::Scale(t, glm::vec3(1.0f), 0.75f).SetEase(Ease::OutBounce))
        .SetLink(t.Owner())
        .OnComplete(std::move(doOnComplete));
}

void TransformAnimations::JumpToTargetWithFaceFront(engine::Transform& t,
                                                    const engine::Transform& targetTransform,
                                                    float jumpTime, Callback doOnComplete) {
    const float startHeight = t.Position().y;
    const glm::vec3 p = targetTransform.Position();
    const glm::vec3 restingScale = t.LocalScale();
    t.SetRotation(engine::LookRotation(targetTransform.Forward()));
    GroundMove(t, p, jumpTime);
    auto seq = Tween::NewSequence();
    engine::Transform* self = &t;
    // With a start height of 1 and a target at 2, the apex is 1.4 * 2 = 2.8. Each half takes half
    // of jumpTime, so the landing coincides with the end of the ground move.
    seq.Append(Tween::MoveY(t, kApexFactor * std::max(startHeight, p.y), jumpTime * 0.5f)
                   .SetEase(Ease::OutSine))
        .Append(Tween::MoveY(t, p.y, jumpTime * 0.5f).SetEase(Ease::InSine))
        .SetLink(t.Owner())
        .OnComplete([self, restingScale, done = std::move(doOnComplete)] {
            self->SetLocalScale(restingScale);
            // The callback may be empty, and calling an empty std::function throws.
            if (done) done();
        });
}

void TransformAnimations::JumpToTargetWithScale(engine::Transform& t,
                                                const glm::vec3& targetPosition,
                                                Callback doOnComplete) {
    const float startHeight = t.Position().y;
    const glm::vec3 restingScale = t.LocalScale();
    // Lasts as long as the two 0.25 s halves of the sequence below.
    GroundMove(t, targetPosition, 0.5f);
    auto seq = Tween::NewSequence();
    engine::Transform* self = &t;
    seq.Append(Tween::MoveY(t, kApexFactor * std::max(startHeight, targetPosition.y), 0.25f)
                   .SetEase(Ease::OutSine))
        .Join(Tween::Scale(t, restingScale * 2.0f, 0.25f).SetEase(Ease::Linear))
        .Append(Tween::MoveY(t, targetPosition.y, 0.25f).SetEase(Ease::InSine))
        .SetLink(t.Owner())
        .OnComplete([self, restingScale, done = std::move(doOnComplete)] {
            // No tween shrinks the object on the way down. It stays doubled during the descent and
            // snaps back on landing, for example from 2 to 1.
            self->SetLocalScale(restingScale);
            if (done) done();
        });
}

void TransformAnimations::ScatterAroundAndDestroy(engine::Transform& t,
                                                  const glm::vec3& moveDirection,
                                                  Callback doOnComplete) {
    GroundMove(t, moveDirection, 1.0f);
    const float y = moveDirection.y;
    auto seq = Tween::NewSequence();
    // Heights are measured from the destination, not from the start: for a destination at y 2 they
    // run 3.5, 2, 3, 2. Each leg is shorter than the one before, like a bounce dying out.
    seq.Append(Tween::MoveY(t, y + 1.5f, 0.25f).SetEase(Ease::OutQuad))
        .Append(Tween::MoveY(t, y, 0.2f).SetEase(Ease::InQuad))
        .Append(Tween::MoveY(t, y + 1.0f, 0.15f).SetEase(Ease::OutQuad))
        .Append(Tween::MoveY(t, y, 0.1f).SetEase(Ease::InQuad))
        .SetLink(t.Owner())
        .OnComplete(std::move(doOnComplete));
}

}  // namespace Talwick::TalwickUi
