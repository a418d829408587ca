#pragma once
// How `listen` follows the keyboard leaving and coming back. The notices come from udev (one per
// USB device) or from the virtual keyboard's cable, on any thread; the listen loop acts on them:
// a removal closes the link, an arrival, after the settle pause, reopens the event interface and
// restarts the listener. Each change is told in one line.

#include "device/DeviceNoticeFilter.h"
#include "device/HidLink.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace quenlar::ctl {

inline constexpr char kKeyboardGoneLine[] = "keyboard unplugged; waiting for it to return";
inline constexpr char kKeyboardBackLine[] = "keyboard back";

class KeyboardFollower {
public:
    KeyboardFollower(HidLink &link, KeyEventListener::HostActionHandler onHostAction,
                     std::function<void(const std::string &)> say);

    // Any thread: queues the notice for act().
    void notice(DeviceNotice notice);
    // The listen loop's thread: acts on the queued notices in order.
    void act();
    // While waiting: tries the event interface once more (the removal told of may have been
    // another USB device's, which brings no arrival).
    void retry();
    bool waitingForReturn() const { return gone_; }

private:
    void reopen();

    HidLink &link_;
    KeyEventListener::HostActionHandler onHostAction_;
    std::function<void(const std::string &)> say_;
    std::mutex mutex_;
    std::deque<DeviceNotice> queue_;
    bool gone_ = false;
};

} // namespace quenlar::ctl
