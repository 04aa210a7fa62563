// Frame-stepped routines as C++20 coroutines. A routine belongs to a component, runs at once up to
// its first wait when started, then is resumed by the runtime after the per-frame callbacks once
// its wait is over; it is stopped when its component is destroyed. Waits are in game seconds
// (scaled by the time scale), in unscaled seconds, one frame, a condition, or another routine.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include "engine/core/Coroutine.h"

namespace engine {

struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

class Routine {
public:
    enum class Wait { None, Seconds, RealSeconds, Frame, Until, Child };

    struct promise_type {
        Wait wait = Wait::None;
        double until = 0.0;
        std::int64_t frame = 0;
        std::function<bool()> condition;
        coro::coroutine_handle<promise_type> child;
        std::exception_ptr exception;

        ~promise_type() {
            if (child) child.destroy();
        }
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }

        coro::suspend_always await_transform(WaitForSeconds w);
        coro::suspend_always await_transform(WaitForSecondsRealtime w);
        coro::suspend_always await_transform(NextFrame);
        coro::suspend_always await_transform(WaitUntil w);
        coro::suspend_always await_transform(Routine&& nested);
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

// Names a started routine so that its owner can stop it. Zero is "no routine".
using RoutineId = std::uint64_t;

}  // namespace engine
