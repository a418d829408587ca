#pragma once
// The system's notices of USB devices coming and going, from udev's hidraw events, one arrival
// and one removal per USB device (DeviceNoticeFilter). Without an event loop of its own: wait
// for fd() to become readable (poll, or a QSocketNotifier) and call take().

#include "device/DeviceNoticeFilter.h"

#include <vector>

struct udev;
struct udev_monitor;

namespace quenlar {

class UsbDeviceNotices {
public:
    UsbDeviceNotices();
    ~UsbDeviceNotices();
    UsbDeviceNotices(const UsbDeviceNotices &) = delete;
    UsbDeviceNotices &operator=(const UsbDeviceNotices &) = delete;

    // False when udev could not be reached.
    bool isActive() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // The notices among the events waiting now (none when nothing waits), in order.
    std::vector<DeviceNotice> take();
    // Waits up to timeoutMs for events, then take().
    std::vector<DeviceNotice> wait(int timeoutMs);

private:
    void recordPresentNodes();

    udev *udev_ = nullptr;
    udev_monitor *monitor_ = nullptr;
    int fd_ = -1;
    DeviceNoticeFilter filter_;
};

} // namespace quenlar
