/*
 * One mutex guards both the cancel flag and the current lock wait. cancel wakes any pause through
 * the condition variable. The change callback runs outside the lock, and only when the lock wait
 * really differs.
 */
#include "model/WaitControl.h"

namespace quenlar {

void WaitControl::cancel() {
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    wake_.notify_all();
}

bool WaitControl::cancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

bool WaitControl::pause(std::chrono::steady_clock::duration duration) const {
    std::unique_lock lock(mutex_);
    return !wake_.wait_for(lock, duration, [this] { return cancelled_; });
}

void WaitControl::setLockWait(std::optional<LockWait> wait) {
    {
        std::lock_guard lock(mutex_);
        if (lockWait_ == wait)
            return;
        lockWait_ = std::move(wait);
    }
    if (changed_)
        changed_();
}

std::optional<LockWait> WaitControl::lockWait() const {
    std::lock_guard lock(mutex_);
    return lockWait_;
}

} // namespace quenlar
