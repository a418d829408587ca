#include "device/Sleeper.h"

#include <chrono>
#include <thread>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace quenlar {

namespace {

using Clock = std::chrono::steady_clock;

// The last stretch of a pause is waited for on the processor instead of in the kernel: a thread
// woken from a sleep runs some tens of microseconds late, which over the seventy-odd pauses of a
// read adds up to several milliseconds that no pause of the link calls for.
constexpr auto kSpinStretch = std::chrono::microseconds(200);

void preciseTimersForThisThread() {
#ifdef __linux__
    // The kernel may otherwise delay a sleeping thread's wake-up by 50 us to batch timers.
    thread_local const bool done = [] {
        ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        return true;
    }();
    (void)done;
#endif
}

} // namespace

void RealSleeper::sleepMs(int ms) {
    if (ms <= 0) {
        std::this_thread::yield();
        return;
    }
    preciseTimersForThisThread();
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    std::this_thread::sleep_until(deadline - kSpinStretch);
    while (Clock::now() < deadline)
        std::this_thread::yield();
}

} // namespace quenlar
