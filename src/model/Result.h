#pragma once
// The outcome of an operation that can fail for reasons outside the program (the keyboard,
// a file, the user's input): success, or a message a user can read, as a Text that the window
// and quenlar-ctl show in the interface language.

#include "model/Text.h"

#include <utility>

namespace quenlar {

class [[nodiscard]] Result {
public:
    static Result success() { return Result{}; }
    static Result failure(Text message) { return Result{std::move(message)}; }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const Text &message() const { return message_; }

private:
    Result() = default;
    explicit Result(Text message) : ok_(false), message_(std::move(message)) {}
    bool ok_ = true;
    Text message_;
};

} // namespace quenlar
