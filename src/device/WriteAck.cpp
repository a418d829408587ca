/*
 * Keeps a per-step count of acknowledgements beside a lifetime count, both under one mutex, with a
 * condition variable that wakes waiters. `set()` raises both counts. `clear()` resets only the
 * per-step count, so `waitFor` and `settle` measure from the last `clear()` while `count()` keeps
 * growing.
 */
#include "device/WriteAck.h"

#include <algorithm>

namespace quenlar {

void WriteAck::clear() {
    std::lock_guard lock(mutex_);
    pending_ = 0;
}

void WriteAck::set() {
    {
        std::lock_guard lock(mutex_);
        ++pending_;
        ++count_;
    }
    changed_.notify_all();
}

bool WriteAck::isSet() const {
    std::lock_guard lock(mutex_);
    return pending_ > 0;
}

long WriteAck::count() const {
    std::lock_guard lock(mutex_);
    return count_;
}

bool WriteAck::waitFor(std::chrono::milliseconds timeout, const WaitControl *control) {
    std::unique_lock lock(mutex_);
    if (!control)
        return changed_.wait_for(lock, timeout, [&] { return pending_ > 0; });
    // A cancel is seen within one look, an acknowledgement at once.
    constexpr std::chrono::milliseconds kLook{20};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (pending_ == 0) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline || control->cancelled())
            return false;
        // Each wait lasts at most one look (20 ms), so cancellation is checked between looks. An
        // acknowledgement ends the wait at once through the predicate.
        changed_.wait_until(lock, std::min(deadline, now + kLook), [&] { return pending_ > 0; });
    }
    return true;
}

int WriteAck::settle(int upTo, std::chrono::milliseconds quiet) {
    std::unique_lock lock(mutex_);
    // With upTo 7 and one acknowledgement pending, each new arrival within `quiet` starts a fresh
    // quiet wait. If the count reaches 3 and then nothing comes for `quiet`, the loop breaks and 3
    // is returned.
    while (pending_ < upTo) {
        const int seen = pending_;
        if (!changed_.wait_for(lock, quiet, [&] { return pending_ > seen; }))
            break;
    }
    return pending_;
}

} // namespace quenlar
