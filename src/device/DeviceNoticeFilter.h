#pragma once
// The system tells of every hidraw node that comes and goes; the keyboard is one USB device with
// four of them. This filter turns those node notices into one arrival and one removal per USB
// device: a device arrives with the first of its nodes and leaves with the last.
//
// Each node is remembered with its USB device when it is added (or found present at start), so
// that its removal is known even where the system can no longer name the node's parent.

#include <map>
#include <string>

namespace quenlar {

enum class DeviceNotice { None, Arrived, Removed };

class DeviceNoticeFilter {
public:
    enum class Action { Add, Remove };

    // A node present before the notices were followed: recorded without a notice.
    void present(const std::string &node, const std::string &usbDevice);
    // `usbDevice` is the syspath of the node's USB device, empty when unknown (a node without a
    // USB parent, or a removal whose parent can no longer be resolved).
    DeviceNotice take(Action action, const std::string &node, const std::string &usbDevice);

    // The USB device a hidraw node's syspath lies under, read from the path itself:
    // ".../usb3/3-1/3-1:1.3/0003:04D9:A131.0007/hidraw/hidraw5" -> ".../usb3/3-1". Empty when the
    // path has no USB interface in it. This works on removal too, when sysfs no longer has the node.
    static std::string usbDeviceOfSyspath(const std::string &syspath);

private:
    int nodesOf(const std::string &usbDevice) const;

    std::map<std::string, std::string> nodes_; // hidraw node -> its USB device
};

} // namespace quenlar
