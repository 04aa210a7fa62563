// Game time. The frame loop advances it; everything reads it through Runtime::Current().time.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
    static constexpr float kDefaultFixedDeltaTime = 0.02f;

    // Scaled seconds since start, and the scaled length of the current frame (inside a physics
    // step: the fixed step).
    double time = 0.0;
    float deltaTime = 0.0f;
    // The same without the time scale.
    double unscaledTime = 0.0;
    float unscaledDeltaTime = 0.0f;
    // Seconds of game time simulated by physics steps so far.
    double fixedTime = 0.0;
    float fixedDeltaTime = kDefaultFixedDeltaTime;
    // How far this frame has come from the latest physics step towards the next one, in steps
    // (0..1): what is drawn between steps is interpolated by it, from the state one step back
    // to the latest, so that 50 steps a second look smooth at any display rate.
    float fixedAlpha = 1.0f;
    float timeScale = 1.0f;
    // No frame may advance the physics by more than this (a stall must not cause a spiral of
    // catch-up steps).
    float maximumDeltaTime = 1.0f / 3.0f;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;

    int targetFrameRate = -1;
    int screenRefreshRate = 60;
};

}  // namespace engine
