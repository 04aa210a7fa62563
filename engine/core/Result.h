// The outcome of loading a file that a designer or a player can touch: a value, or one clear
// message that names the file, the place and what was expected. Loaders return it instead of
// throwing into the frame loop.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace engine {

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
    const T& value() const { return *value_; }
    T& value() { return *value_; }
    T&& take() { return std::move(*value_); }
    const std::string& error() const { return error_; }

private:
    Result() = default;
    explicit Result(T value) : value_(std::move(value)) {}
    std::optional<T> value_;
    std::string error_;
};

}  // namespace engine
