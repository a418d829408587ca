#pragma once
// A keyboard as the kernel's sysfs shows it, as far as hidapi and libudev look: the USB device,
// and per interface the USB interface, its HID device (uevent with HID_ID, HID_NAME, HID_PHYS,
// HID_UNIQ; the report descriptor) and its hidraw node (whose "device" link leads to the HID
// device). The records are in umockdev's format, parents first.

#include <cstdint>
#include <string>
#include <vector>

namespace quenlar::emulated {

struct HidrawNodeInfo {
    int interfaceNumber = 0;
    std::string name;    // hidraw3
    std::string sysPath; // /sys/devices/.../hidraw/hidraw3
    std::vector<uint8_t> descriptor;
};

struct UsbKeyboardDevice {
    uint16_t productId = 0;
    std::string name;    // the product string and HID name
    std::string sysPath; // /sys/devices/.../usb1/1-2
    std::vector<std::string> records;
    std::vector<HidrawNodeInfo> nodes;
};

// The Quenlar keyboard (interfaces 0-3 with their descriptors) on USB port `port` of bus 1, its
// hidraw nodes numbered from firstNode.
UsbKeyboardDevice quenlarKeyboard(uint16_t productId, int port, int firstNode);
// Another keyboard of the same vendor: one boot keyboard interface.
UsbKeyboardDevice otherKeyboard(uint16_t productId, int port, int firstNode);

} // namespace quenlar::emulated
