// Four canned motions for scene objects, each built from tweens in game time and ending with the
// caller's callback (which may be empty): a jelly jump on the spot, a jump onto a target that also
// takes over the target's facing, a jump to a point with a scale-up, and a scatter hop. The
// horizontal moves run beside the vertical sequence, and the callback runs when the vertical
// sequence ends. Every tween is linked to the object, so a destroyed object stops them silently.
#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Transform.h"

namespace Talwick::TalwickUi {

class TransformAnimations {
public:
    using Callback = std::function<void()>;

    // 1.25 s: up one unit while squeezing thin, down while squashing wide, then a bounce back to
    // scale 1 (the object's resting scale is taken to be 1).
    static void ScaleWithJellyJumpBounce(engine::Transform& transform, Callback doOnComplete);

    // Faces the target's way at once, then jumps onto the target's position over jumpTime. The
    // apex is 1.4 times the higher of the two heights (so two objects at height 0 move flat).
    static void JumpToTargetWithFaceFront(engine::Transform& transform,
                                          const engine::Transform& targetTransform, float jumpTime,
                                          Callback doOnComplete);

    // 0.5 s onto targetPosition, doubling in scale on the way up; the scale comes back at the end.
    static void JumpToTargetWithScale(engine::Transform& transform, const glm::vec3& targetPosition,
                                      Callback doOnComplete);

    // Hops twice on the way to moveDirection (a world point): the hops end after 0.7 s, the
    // ground move after 1 s. Destroys nothing itself; the callback decides what follows.
    static void ScatterAroundAndDestroy(engine::Transform& transform,
                                        const glm::vec3& moveDirection, Callback doOnComplete);
};

}  // namespace Talwick::TalwickUi
