/*
 * Follows the keyboard leaving and returning for the listen loop. notice() may be called from any
 * thread and only queues under the mutex; act() and retry() run on the loop's thread and do all
 * the link work. A removal closes the link and announces the loss once. An arrival reopens the
 * event interface only when the listener is not already running. retry() reopens while gone_ is
 * set.
 */
#include "KeyboardFollower.h"

namespace quenlar::ctl {

KeyboardFollower::KeyboardFollower(HidLink &link, KeyEventListener::HostActionHandler onHostAction,
                                   std::function<void(const std::string &)> say)
    : link_(link), onHostAction_(std::move(onHostAction)), say_(std::move(say)) {}

void KeyboardFollower::notice(DeviceNotice notice) {
    // None is never queued.
    if (notice == DeviceNotice::None)
        return;
    std::lock_guard lock(mutex_);
    queue_.push_back(notice);
}

void KeyboardFollower::act() {
    for (;;) {
        DeviceNotice notice;
        {
            std::lock_guard lock(mutex_);
            // The mutex is held only to pop, so notice() is not blocked while the link works.
            if (queue_.empty())
                return;
            notice = queue_.front();
            queue_.pop_front();
        }
        if (notice == DeviceNotice::Removed) {
            // Any USB device: as in the window, the link closes and comes back with the next arrival.
            link_.handleRemoval();
            // Repeated removals print the line once.
            if (!gone_)
                say_(kKeyboardGoneLine);
            gone_ = true;
        } else if (notice == DeviceNotice::Arrived && !link_.listenerRunning()) {
            link_.settleAfterArrival();
            reopen();
        }
    }
}

void KeyboardFollower::retry() {
    if (gone_)
        reopen();
}

void KeyboardFollower::reopen() {
    link_.closeLink(); // a handle the keyboard left behind
    // On failure gone_ stays set, so retry() tries again later.
    if (!link_.openEvent())
        return;
    link_.startListener(onHostAction_);
    gone_ = false;
    say_(kKeyboardBackLine);
}

} // namespace quenlar::ctl
