#pragma once
// The result of an operation that can fail in an expected way (loading a file, reading text):
// either ok, or an error with a message meant for the user.

#include <string>
#include <utility>

class [[nodiscard]] Status {
public:
    /// A success.
    static Status Ok() { return Status(); }
    /// A failure with a message for the user; the message should name what failed and why.
    static Status Error(std::string message) { return Status(std::move(message)); }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    /// Empty on success.
    const std::string& message() const { return message_; }

private:
    Status() = default;
    explicit Status(std::string message) : failed_(true), message_(std::move(message)) {}

    bool failed_ = false;
    std::string message_;
};
