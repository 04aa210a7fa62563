// Decorative motion (the selected level's pulse, the guide's hand) moves in steps: the frame is
// drawn again only when something on it changed, so a screen where only a decoration moves is
// drawn as often as the decoration steps instead of at the display's rate. On a software GPU a
// frame of the level map costs about 7 ms of a core: the map's slow pulse steps 10 times a second
// (a window left on the map then costs under a tenth of a core), the guide's hand, which glides
// over the board, 30 times.
#pragma once

#include <cmath>

namespace Talwick::TalwickUi {

struct DecorativeMotion {
    static constexpr float kPulseSteps = 10.0f;  // per second
    static constexpr float kHandSteps = 30.0f;

    // A time (seconds into the motion) held to the step it falls in.
    static float Stepped(float seconds, float stepsPerSecond) {
        return std::floor(seconds * stepsPerSecond + 1e-4f) / stepsPerSecond;
    }
};

}  // namespace Talwick::TalwickUi
