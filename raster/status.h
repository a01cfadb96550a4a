#pragma once
// The result of an operation that can fail in an expected way (loading a file, reading text):
// either ok, or an error with a message meant for the user.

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

} // namespace antsim
