/*
 * Drops an untaken press through an end-of-frame hook, which lives as long as the service.
 */
#include "engine/input/BackKey.h"

namespace engine::input {

BackKey::BackKey(Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime_.AddHook(Phase::EndOfFrame, [this] { pressed_ = false; });
}

BackKey::~BackKey() {
    runtime_.RemoveHook(hook_);
}

}  // namespace engine::input
