// Turns the pointer device's contacts and transition counts into per-frame edges.
#include "engine/input/InputTracker.h"

namespace engine {

InputTracker::InputTracker(Runtime& runtime) : runtime_(runtime) {
    runtime_.AddHook(Phase::Input, [this] { Sample(); });
}

int InputTracker::TouchCount() const {
    int n = 0;
    for (const Touch& t : touches_) n += t.logicallyDown ? 1 : 0;
    return n;
}

void InputTracker::Sample() {
    PointerDevice& device = runtime_.GetService<PointerDevice>();
    for (int i = 0; i < kMaxTouches; ++i) {
        Touch& t = touches_[i];
        const PointerDevice::Contact& c = device.Current(i);
        t.wentDown = t.wentUp = false;
        t.position = c.position;

        if (i > 0 && !multiTouchEnabled_) {
            // Ignored fingers leave no backlog, so switching multi-touch on later does not
            // replay old presses.
            t.seenPresses = c.presses;
            t.seenReleases = c.releases;
            t.logicallyDown = t.held = false;
            continue;
        }

        const bool pendingPress = c.presses != t.seenPresses;
        if (t.logicallyDown) {
            // At most the release this frame; a new press after it waits a frame, so that the
            // release of the old press is seen first.
            if (c.releases != t.seenReleases) {
                ++t.seenReleases;
                t.logicallyDown = false;
                t.wentUp = true;
            }
        } else if (pendingPress) {
            ++t.seenPresses;
            t.logicallyDown = true;
            t.wentDown = true;
            if (c.releases != t.seenReleases) {
                ++t.seenReleases;
                t.logicallyDown = false;
                t.wentUp = true;
            }
        }
        t.held = t.logicallyDown;
    }
}

}  // namespace engine
