// The headless backend: no window, no sound device. Frames advance by a fixed frame time, so a run
// with the same seed and script is repeatable bit for bit.
#pragma once

namespace platform::headless {

struct HeadlessOptions {
    float frameTime = 1.0f / 60.0f;
};

}  // namespace platform::headless
