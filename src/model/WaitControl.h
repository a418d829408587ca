#pragma once
// The waits of a long operation that the window runs on a worker thread: waits for a lock that
// another program holds, and for the keyboard's acknowledgement of a write step. The window can
// end them (Cancel), and a lock wait says whom it waits for, so that the window can show it.
// Operations without a control (quenlar-ctl, the start-up read) wait as they always did.

#include "model/LockFile.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace quenlar {

// What a lock wait waits for.
enum class LockedThing { Keyboard, DataFolder };

struct LockWait {
    LockedThing thing = LockedThing::Keyboard;
    LockHolder holder;
    friend bool operator==(const LockWait &, const LockWait &) = default;
};

class WaitControl {
public:
    // `changed` runs (on the waiting thread) whenever the wait in progress changes.
    explicit WaitControl(std::function<void()> changed = {}) : changed_(std::move(changed)) {}
    WaitControl(const WaitControl &) = delete;
    WaitControl &operator=(const WaitControl &) = delete;

    // From any thread: the wait in progress ends at once, and every later one as soon as it
    // starts. The operation fails as it does when the wait runs out.
    void cancel();
    bool cancelled() const;

    // Pauses for `duration`, or until cancelled; false when cancelled.
    bool pause(std::chrono::steady_clock::duration duration) const;

    // A lock wait in progress (or none): reported by the wait, read by the window.
    void setLockWait(std::optional<LockWait> wait);
    std::optional<LockWait> lockWait() const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable wake_;
    bool cancelled_ = false;
    std::optional<LockWait> lockWait_;
    std::function<void()> changed_;
};

} // namespace quenlar
