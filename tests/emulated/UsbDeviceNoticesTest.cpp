// The platform's udev notices on the emulated keyboard: the keyboard is one USB device with four
// hidraw nodes, and unplugging or plugging it sends a udev event for each of them and for the USB
// device; the program must hear of it once. Another 04D9 keyboard (04D9:1702) stays plugged
// throughout: its nodes must not keep the keyboard's removal from being told.
//
// This process runs under umockdev's preload (main.cpp), so libudev here sees the testbed.

#include "EmulatedFixture.h"

#include "platform/UsbDeviceNotices.h"

using namespace quenlar;
using namespace quenlar::testing;
using namespace std::chrono_literals;

namespace {

const char *name(DeviceNotice notice) {
    switch (notice) {
    case DeviceNotice::Arrived:
        return "arrived";
    case DeviceNotice::Removed:
        return "removed";
    case DeviceNotice::None:
        break;
    }
    return "none";
}

std::string names(const std::vector<DeviceNotice> &notices) {
    std::string text;
    for (DeviceNotice notice : notices)
        text += std::string(text.empty() ? "" : ", ") + name(notice);
    return text.empty() ? "nothing" : text;
}

class EmulatedUsbNotices : public EmulatedKeyboardTest {
protected:
    // The notices until `expected` comes (or the deadline passes), then whatever else is waiting:
    // the testbed has sent every event of a plug or unplug before it returns.
    std::vector<DeviceNotice> noticesUntil(UsbDeviceNotices &notices, DeviceNotice expected) {
        std::vector<DeviceNotice> seen;
        waitUntil(
            [&] {
                for (DeviceNotice notice : notices.wait(100))
                    seen.push_back(notice);
                return std::find(seen.begin(), seen.end(), expected) != seen.end();
            },
            10s);
        for (DeviceNotice notice : notices.take())
            seen.push_back(notice);
        return seen;
    }
};

TEST_F(EmulatedUsbNotices, OneRemovalAndOneArrivalPerReplug) {
    ASSERT_FALSE(emulatedKeyboard().otherDeviceNodePath().empty()) << "the other 04D9 keyboard is missing";
    UsbDeviceNotices notices;
    ASSERT_TRUE(notices.isActive()) << "udev could not be reached under the testbed";
    // take() reads until nothing waits: on a blocking socket it would never return.
    ASSERT_NE(::fcntl(notices.fd(), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(names(notices.take()), "nothing") << "notices before anything was plugged or unplugged";

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("replug " + std::to_string(round));
        emulatedKeyboard().unplug();
        EXPECT_EQ(names(noticesUntil(notices, DeviceNotice::Removed)), "removed")
            << "for the udev removal of the keyboard's four hidraw nodes and its USB device";
        emulatedKeyboard().plug();
        EXPECT_EQ(names(noticesUntil(notices, DeviceNotice::Arrived)), "arrived")
            << "for the udev arrival of the keyboard's USB device and its four hidraw nodes";
    }
}

} // namespace
