// Real, monotonic time for the few rules that must not follow the game's time scale (the tap
// threshold). Headless runs have no real clock worth trusting: there the clock is the runtime's
// unscaled time, so a scripted run is repeatable. A windowed backend installs the steady clock;
// a test installs whatever it needs.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/Runtime.h"

namespace engine {

class WallClock : public Service {
public:
    explicit WallClock(Runtime& runtime) : runtime_(runtime) {}
    static WallClock& Get() { return Runtime::Current().GetService<WallClock>(); }

    // Nanoseconds since some fixed point; never goes backwards. Whole nanoseconds keep spans
    // exact, so a 150 ms press measures 150 ms and not a hair less.
    std::int64_t NowNanoseconds() const {
        return source_ ? source_() : std::llround(runtime_.time.unscaledTime * 1e9);
    }

    // An empty source goes back to the runtime's unscaled time.
    void SetSource(std::function<std::int64_t()> source) { source_ = std::move(source); }
    // The process's steady clock, for windowed runs.
    void UseSteadyClock();

private:
    Runtime& runtime_;
    std::function<std::int64_t()> source_;
};

// Measures a span of wall-clock time. Stopping keeps the elapsed time until the next reset or
// start, as the tap rule reads it after stopping.
class Stopwatch {
public:
    void Start();
    void Stop();
    void Reset();
    bool IsRunning() const { return running_; }
    double ElapsedMilliseconds() const;

private:
    std::int64_t startedAt_ = 0;
    std::int64_t accumulated_ = 0;
    bool running_ = false;
};

}  // namespace engine
