#pragma once
// A sleeper that holds the thread in one chosen pause until the test opens the gate; every other
// pause passes at once. It shows what a second program or thread does meanwhile. A gate left shut
// lets the thread go after 10 s (and says so), so that a faulty test fails instead of hanging.

#include "device/Sleeper.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quenlar::test {

class GateSleeper final : public Sleeper {
public:
    // Pauses of `ms` (every pause when negative) wait at the gate while it is shut.
    explicit GateSleeper(int ms = -1) : gatedMs_(ms) {}

    void sleepMs(int ms) override {
        if (gatedMs_ >= 0 && ms != gatedMs_)
            return;
        std::unique_lock lock(mutex_);
        ++arrived_;
        changed_.notify_all();
        if (!changed_.wait_for(lock, std::chrono::seconds(10), [&] { return open_; }))
            timedOut_ = true;
    }
    void shut() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Whether a thread reached the gate within the limit.
    bool waitForArrival(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return arrived_ > 0; });
    }
    int arrivals() {
        std::lock_guard lock(mutex_);
        return arrived_;
    }
    // Whether a thread waited at the gate for 10 s and went on without it being opened.
    bool timedOut() {
        std::lock_guard lock(mutex_);
        return timedOut_;
    }

private:
    const int gatedMs_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
    int arrived_ = 0;
    bool timedOut_ = false;
};

} // namespace quenlar::test
