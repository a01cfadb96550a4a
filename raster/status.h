#pragma once
// The result of an operation that can fail in an expected way (loading a file, reading text):
// either ok, or an error with a message meant for the user; TResult carries a value when ok.

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace antsim {

class [[nodiscard]] TStatus {
public:
    /// A success.
    static TStatus Ok() { return TStatus(); }
    /// A failure with a message for the user; the message should name what failed and why.
    static TStatus Error(std::string message) { return TStatus(std::move(message)); }

    bool IsOk() const { return !failed_; }
    explicit operator bool() const { return IsOk(); }
    /// Empty on success.
    const std::string& Message() const { return message_; }

private:
    TStatus() = default;
    explicit TStatus(std::string message) : failed_(true), message_(std::move(message)) {}

    bool failed_ = false;
    std::string message_;
};

/// A value, or the reason there is none: TStatus for operations that give something back.
template <class T>
class [[nodiscard]] TResult {
public:
    TResult(T value) : value_(std::move(value)) {}
    /// A failure; `failure` must not be ok.
    TResult(TStatus failure) : status_(std::move(failure)) { assert(!status_.IsOk()); }

    bool IsOk() const { return value_.has_value(); }
    explicit operator bool() const { return IsOk(); }
    /// The value; only when ok.
    const T& operator*() const& { return *value_; }
    T& operator*() & { return *value_; }
    T&& operator*() && { return std::move(*value_); }
    const T* operator->() const { return &*value_; }
    T* operator->() { return &*value_; }
    /// Ok, or the failure with its message.
    const TStatus& Status() const { return status_; }
    /// Empty when ok.
    const std::string& Message() const { return status_.Message(); }

private:
    std::optional<T> value_;
    TStatus status_ = TStatus::Ok();
};

} // namespace antsim
