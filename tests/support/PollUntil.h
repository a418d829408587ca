#pragma once
// A bounded wait for something another thread does: every wait in a test has a deadline and,
// when it passes, says what it waited for.

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace quenlar::testing {

// Tests `done` every millisecond until it holds or `limit` passed. Empty when it held; otherwise
// "waited N ms for <what>", so that a test says ASSERT_EQ(pollUntil(...), "").
inline std::string pollUntil(const std::function<bool()> &done, std::chrono::milliseconds limit,
                             const std::string &what) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return done() ? std::string() : "waited " + std::to_string(limit.count()) + " ms for " + what;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return {};
}

} // namespace quenlar::testing
