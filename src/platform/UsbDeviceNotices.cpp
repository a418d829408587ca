/*
 * Watches udev for hidraw nodes appearing and disappearing and reduces them to one arrival or
 * removal notice per USB device. The constructor starts the netlink monitor before listing the
 * nodes already present, and records those nodes in the filter. fd_ is set only when every step
 * has worked, so take() and wait() return nothing otherwise. take() drains every queued event and
 * passes add and remove actions, with the node and its USB device, to the filter.
 */
#include "platform/UsbDeviceNotices.h"

#include <cstring>
#include <libudev.h>
#include <poll.h>

namespace quenlar {

namespace {

// The syspath of the node's USB device: asked of udev, else read from the node's own syspath
// (on removal the parent may be gone from sysfs).
std::string usbDeviceOf(udev_device *node) {
    if (udev_device *usb = udev_device_get_parent_with_subsystem_devtype(node, "usb", "usb_device"))
        if (const char *path = udev_device_get_syspath(usb))
            return path;
    const char *syspath = udev_device_get_syspath(node);
    // During a removal the parent lookup can fail, so the USB device is worked out from the text
    // of the node's syspath.
    return syspath ? DeviceNoticeFilter::usbDeviceOfSyspath(syspath) : std::string();
}

std::string nodeName(udev_device *node) {
    const char *name = udev_device_get_syspath(node);
    return name ? name : "";
}

} // namespace

UsbDeviceNotices::UsbDeviceNotices() {
    udev_ = udev_new();
    if (!udev_)
        return;
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (!monitor_)
        return;
    // Only hidraw events are delivered, so events from other subsystems never reach take().
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor_) < 0)
        return;
    // Listening first, then the nodes present: a node added in between is told by its event.
    recordPresentNodes();
    fd_ = udev_monitor_get_fd(monitor_);
}

UsbDeviceNotices::~UsbDeviceNotices() {
    if (monitor_)
        udev_monitor_unref(monitor_);
    if (udev_)
        udev_unref(udev_);
}

void UsbDeviceNotices::recordPresentNodes() {
    udev_enumerate *enumerate = udev_enumerate_new(udev_);
    if (!enumerate)
        return;
    udev_enumerate_add_match_subsystem(enumerate, "hidraw");
    udev_enumerate_scan_devices(enumerate);
    udev_list_entry *entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
        if (udev_device *node = udev_device_new_from_syspath(udev_, udev_list_entry_get_name(entry))) {
            filter_.present(nodeName(node), usbDeviceOf(node));
            udev_device_unref(node);
        }
    }
    udev_enumerate_unref(enumerate);
}

std::vector<DeviceNotice> UsbDeviceNotices::take() {
    std::vector<DeviceNotice> notices;
    if (fd_ < 0)
        return notices;
    while (udev_device *node = udev_monitor_receive_device(monitor_)) {
        const char *action = udev_device_get_action(node);
        DeviceNotice notice = DeviceNotice::None;
        // Actions other than add and remove, such as change, yield no notice.
        if (action && std::strcmp(action, "add") == 0)
            notice = filter_.take(DeviceNoticeFilter::Action::Add, nodeName(node), usbDeviceOf(node));
        else if (action && std::strcmp(action, "remove") == 0)
            notice = filter_.take(DeviceNoticeFilter::Action::Remove, nodeName(node), usbDeviceOf(node));
        if (notice != DeviceNotice::None)
            notices.push_back(notice);
        udev_device_unref(node);
    }
    return notices;
}

std::vector<DeviceNotice> UsbDeviceNotices::wait(int timeoutMs) {
    if (fd_ < 0)
        return {};
    pollfd descriptor{fd_, POLLIN, 0};
    // A timeout (0) or a poll error, including an interrupt, gives no notices rather than a retry.
    if (::poll(&descriptor, 1, timeoutMs) <= 0)
        return {};
    return take();
}

} // namespace quenlar
