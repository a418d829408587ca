#pragma once
// The flag the event listener raises when the keyboard acknowledges a write step. Write-all
// clears it before each step and waits for it, for a bounded time. It counts: a step that may be
// acknowledged more than once (the seven preset colours) can collect the extra acknowledgements
// before the next step clears the count.

#include "model/WaitControl.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quenlar {

class WriteAck {
public:
    void clear();
    void set();
    bool isSet() const;
    // How many acknowledgements arrived since the link was made (never reset).
    long count() const;
    // True as soon as an acknowledgement arrived since the last clear(); false when the time runs out first, or when
    // `control` is cancelled.
    bool waitFor(std::chrono::milliseconds timeout, const WaitControl *control = nullptr);
    // Takes further acknowledgements until `upTo` arrived since the last clear() or none came for
    // `quiet`; returns how many arrived since the last clear().
    int settle(int upTo, std::chrono::milliseconds quiet);

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int pending_ = 0; // since the last clear()
    long count_ = 0;
};

} // namespace quenlar
