/*
 * Turns hidraw node add and remove notices into per-USB-device arrivals and removals. It keeps a
 * map from node name to USB device syspath and counts how many nodes each device still has. take
 * answers Arrived only when a device gains its first recorded node and Removed only when it loses
 * its last. usbDeviceOfSyspath derives that device key from the node's syspath string alone.
 */
#include "device/DeviceNoticeFilter.h"

#include <algorithm>
#include <string_view>

namespace quenlar {

// Counts by a linear scan of the map, so the count always agrees with it without a second index.
int DeviceNoticeFilter::nodesOf(const std::string &usbDevice) const {
    return static_cast<int>(
        std::ranges::count_if(nodes_, [&](const auto &entry) { return entry.second == usbDevice; }));
}

void DeviceNoticeFilter::present(const std::string &node, const std::string &usbDevice) {
    if (!usbDevice.empty())
        nodes_[node] = usbDevice;
}

DeviceNotice DeviceNoticeFilter::take(Action action, const std::string &node, const std::string &usbDevice) {
    if (action == Action::Add) {
        if (usbDevice.empty())
            return DeviceNotice::None; // not on USB
        if (const auto known = nodes_.find(node); known != nodes_.end()) {
            if (known->second == usbDevice)
                return DeviceNotice::None; // told twice
            nodes_.erase(known);           // the name was reused: its old device went without a notice
        }
        // Counted before inserting: with 3-1 already owning hidraw4, adding hidraw5 under 3-1
        // finds 1 and gives None.
        const bool first = nodesOf(usbDevice) == 0;
        nodes_[node] = usbDevice;
        return first ? DeviceNotice::Arrived : DeviceNotice::None;
    }
    const auto known = nodes_.find(node);
    if (known == nodes_.end())
        return DeviceNotice::None; // a node never seen on USB
    const std::string device = known->second;
    nodes_.erase(known);
    // Removing hidraw5 while hidraw4 remains under the same device gives None; removing the last
    // one gives Removed.
    return nodesOf(device) == 0 ? DeviceNotice::Removed : DeviceNotice::None;
}

namespace {
// "3-1:1.3", "1-2.4.1:1.0": a USB interface, named <bus>-<ports>:<configuration>.<interface>.
bool isUsbInterfaceName(std::string_view name) {
    const auto dash = name.find('-');
    const auto colon = name.find(':');
    // The dash must not start the name, at least one port character must sit between dash and
    // colon, and something must follow the colon; in "3-1:1.3" the dash is at 1 and the colon at
    // 3.
    if (dash == 0 || dash == std::string_view::npos || colon == std::string_view::npos || colon < dash + 2 ||
        colon + 1 >= name.size())
        return false;
    auto allOf = [](std::string_view part, std::string_view allowed) {
        return !part.empty() && part.find_first_not_of(allowed) == std::string_view::npos;
    };
    return allOf(name.substr(0, dash), "0123456789") && allOf(name.substr(dash + 1, colon - dash - 1), "0123456789.") &&
           allOf(name.substr(colon + 1), "0123456789.");
}
} // namespace

std::string DeviceNoticeFilter::usbDeviceOfSyspath(const std::string &syspath) {
    // The last USB interface in the path; its parent folder is the USB device.
    std::size_t end = syspath.size();
    while (end > 0) {
        const std::size_t slash = syspath.rfind('/', end - 1);
        const std::size_t begin = slash == std::string::npos ? 0 : slash + 1;
        // Walks the components from the end, so the interface nearest the hidraw node wins, and
        // everything before its slash is returned.
        if (isUsbInterfaceName(std::string_view(syspath).substr(begin, end - begin)))
            return slash == std::string::npos ? std::string() : syspath.substr(0, slash);
        if (slash == std::string::npos)
            break;
        end = slash;
    }
    return {};
}

} // namespace quenlar
