// One arrival and one removal per USB device, however many hidraw nodes it brings.

#include "device/DeviceNoticeFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quenlar;

namespace {

// Two USB device folders on one bus. Each is the parent whose arrival and removal the filter
// reports once.
constexpr char kKeyboard[] = "/sys/devices/pci0000:00/0000:00:14.0/usb3/3-1";
constexpr char kMouse[] = "/sys/devices/pci0000:00/0000:00:14.0/usb3/3-2";

// One hidraw event as the filter takes it: action, node name, and the USB device folder it belongs
// to.
struct Event {
    DeviceNoticeFilter::Action action;
    std::string node;
    std::string usbDevice;
};

Event add(std::string node, std::string device) {
    return {DeviceNoticeFilter::Action::Add, std::move(node), std::move(device)};
}
// Removals default to an empty device, so the filter must know a node's device from its earlier
// add or present() call.
Event remove(std::string node, std::string device = {}) {
    return {DeviceNoticeFilter::Action::Remove, std::move(node), std::move(device)};
}

TEST(DeviceNoticeFilter, OneNoticePerUsbDevice) {
    using N = DeviceNotice;
    struct Row {
        const char *name;
        std::vector<std::string> presentAtStart; // nodes of the keyboard present before following
        std::vector<Event> events;
        std::vector<N> expected; // the notices given, in order
    };
    // Rows cover several nodes per device, a replug, nodes known before the first event, two
    // devices interleaved, nodes outside USB, a repeated add, and a node name taken over by
    // another device after a missed removal.
    const Row rows[] = {
        {"the keyboard's four nodes arrive: one arrival",
         {},
         {add("hidraw0", kKeyboard), add("hidraw1", kKeyboard), add("hidraw2", kKeyboard), add("hidraw3", kKeyboard)},
         {N::Arrived}},
        {"its four nodes leave, parent no longer known: one removal, with the last",
         {},
         {add("hidraw0", kKeyboard), add("hidraw1", kKeyboard), add("hidraw2", kKeyboard), add("hidraw3", kKeyboard),
          remove("hidraw0"), remove("hidraw1"), remove("hidraw2"), remove("hidraw3")},
         {N::Arrived, N::Removed}},
        {"replug: arrival, removal, arrival",
         {},
         {add("hidraw0", kKeyboard), add("hidraw1", kKeyboard), remove("hidraw1"), remove("hidraw0"),
          add("hidraw4", kKeyboard), add("hidraw5", kKeyboard)},
         {N::Arrived, N::Removed, N::Arrived}},
        {"nodes present at start leave: one removal",
         {"hidraw0", "hidraw1", "hidraw2", "hidraw3"},
         {remove("hidraw2"), remove("hidraw0"), remove("hidraw3"), remove("hidraw1")},
         {N::Removed}},
        {"a node added at start is not an arrival again",
         {"hidraw0"},
         {add("hidraw0", kKeyboard), add("hidraw1", kKeyboard)},
         {}},
        {"two devices interleaved: each arrives and leaves once",
         {},
         {add("hidraw0", kKeyboard), add("hidraw4", kMouse), add("hidraw1", kKeyboard), remove("hidraw4"),
          remove("hidraw0"), add("hidraw5", kMouse), remove("hidraw1")},
         {N::Arrived, N::Arrived, N::Removed, N::Arrived, N::Removed}},
        {"a node outside USB, or unknown, gives nothing",
         {},
         {add("hidraw9", ""), remove("hidraw9"), remove("hidraw7")},
         {}},
        {"the same add twice counts once",
         {},
         {add("hidraw0", kKeyboard), add("hidraw0", kKeyboard), remove("hidraw0")},
         {N::Arrived, N::Removed}},
        {"a node name reused by another device after a missed removal",
         {},
         {add("hidraw0", kMouse), add("hidraw0", kKeyboard), remove("hidraw0")},
         {N::Arrived, N::Arrived, N::Removed}},
    };
    // A new filter for each row, so no row sees another row's nodes.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DeviceNoticeFilter filter;
        // present() records a node without giving a notice, so a later add of the same node is not
        // an arrival.
        for (const auto &node : row.presentAtStart)
            filter.present(node, kKeyboard);
        std::vector<N> notices;
        // Events that give DeviceNotice::None are left out, so only real notices are compared in
        // order.
        for (const Event &event : row.events)
            if (const N notice = filter.take(event.action, event.node, event.usbDevice); notice != N::None)
                notices.push_back(notice);
        EXPECT_EQ(notices, row.expected);
    }
}

// The USB device is the path cut back to the folder before the interface component. For example,
// ".../3-1/3-1:1.3/..." gives ".../3-1", and behind hubs ".../1-2.4.1". A path with no USB
// interface component, and an empty path, give "".
TEST(DeviceNoticeFilter, UsbDeviceReadFromTheNodesOwnPath) {
    const struct {
        const char *syspath;
        const char *usbDevice;
    } rows[] = {
        {"/sys/devices/pci0000:00/0000:00:14.0/usb3/3-1/3-1:1.3/0003:04D9:A131.0007/hidraw/hidraw5",
         "/sys/devices/pci0000:00/0000:00:14.0/usb3/3-1"},
        {"/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2.4/1-2.4.1/1-2.4.1:1.0/0003:046D:C52B.0001/hidraw/hidraw0",
         "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2.4/1-2.4.1"},
        {"/sys/devices/virtual/misc/uhid/0003:04D9:A131.0001/hidraw/hidraw0", ""}, // not on USB
        {"/sys/devices/platform/i8042/serio0/input/input1", ""},
        {"", ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(DeviceNoticeFilter::usbDeviceOfSyspath(row.syspath), row.usbDevice) << row.syspath;
}

} // namespace
