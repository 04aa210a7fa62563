// The wall clock's sources and the stopwatch.
#include "engine/input/WallClock.h"

#include <chrono>

namespace engine {

void WallClock::UseSteadyClock() {
    const auto origin = std::chrono::steady_clock::now();
    // The origin is captured by value, so readings count from this call. A stopwatch should not be
    // running across a change of source, since its start would belong to another clock.
    source_ = [origin] {
        return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                             std::chrono::steady_clock::now() - origin)
                                             .count());
    };
}

void Stopwatch::Start() {
    if (running_) return;
    startedAt_ = WallClock::Get().NowNanoseconds();
    running_ = true;
}

void Stopwatch::Stop() {
    if (!running_) return;
    // Spans add up until Reset: 100 ms, a stop, then another 50 ms reads as 150.
    accumulated_ += WallClock::Get().NowNanoseconds() - startedAt_;
    running_ = false;
}

void Stopwatch::Reset() {
    accumulated_ = 0;
    running_ = false;
}

double Stopwatch::ElapsedMilliseconds() const {
    std::int64_t ns = accumulated_;
    if (running_) ns += WallClock::Get().NowNanoseconds() - startedAt_;
    return static_cast<double>(ns) / 1e6;
}

}  // namespace engine
