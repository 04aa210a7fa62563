// The outcome of an operation that can fail for a reason worth telling someone: a value (Result)
// or nothing (Status), or one clear message. Loaders of files that a designer or a player can
// touch return a Result whose message names the file, the place and what was expected, instead of
// throwing into the frame loop; the backends under platform/ return them for what the machine may
// refuse (no display, no OpenGL context, a file that cannot be written). See docs/style.md.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

namespace detail {
// Reading the value of a failure is a caller's mistake; it throws, naming the failure it ignored,
// rather than reading an empty value.
[[noreturn]] inline void ThrowNoValue(const std::string& error) {
    throw std::logic_error("the value of a failed result was read; it failed with: " + error);
}
}  // namespace detail

template <class T>
class Result {
public:
    static Result Ok(T value) { return Result(std::move(value)); }
    static Result Fail(std::string message) {
        Result r;
        r.error_ = std::move(message);
        return r;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const {
        if (!value_) detail::ThrowNoValue(error_);
        return *value_;
    }
    T& value() {
        if (!value_) detail::ThrowNoValue(error_);
        return *value_;
    }
    T&& take() {
        if (!value_) detail::ThrowNoValue(error_);
        return std::move(*value_);
    }
    const std::string& error() const { return error_; }

private:
    Result() = default;
    explicit Result(T value) : value_(std::move(value)) {}
    std::optional<T> value_;
    std::string error_;
};

// Done, or why not.
class [[nodiscard]] Status {
public:
    static Status Ok() { return Status(); }
    static Status Fail(std::string message) {
        Status s;
        s.failed_ = true;
        s.error_ = std::move(message);
        return s;
    }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

private:
    Status() = default;
    bool failed_ = false;
    std::string error_;
};

}  // namespace engine
