/*
 * Builds the umockdev text records for a USB keyboard. describe takes a product id, name, port,
 * first hidraw number and one report descriptor per interface. It produces records for the USB
 * device and for each interface, its HID device and its hidraw node, plus a HidrawNodeInfo per
 * interface that the emulator attaches. quenlarKeyboard passes four interface descriptors, and
 * otherKeyboard a single boot keyboard descriptor.
 */
#include "UsbKeyboardDevice.h"

#include "ReportDescriptors.h"

#include <cstdio>

namespace quenlar::emulated {

namespace {

constexpr const char *kBus = "/devices/pci0000:00/0000:00:14.0/usb1";

// Two lowercase hex digits per byte, the form in which the report_descriptor line carries the
// descriptor.
std::string hex(const std::vector<uint8_t> &bytes) {
    std::string text;
    char digits[3];
    for (uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        text += digits;
    }
    return text;
}

// Four hex digits, with the format choosing the case: lowercase for the USB attributes, uppercase
// in the HID names. The buffer holds four digits plus the terminator.
std::string hex4(uint16_t value, const char *format) {
    char text[5];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

UsbKeyboardDevice describe(uint16_t productId, const std::string &name, int port, int firstNode,
                           const std::vector<std::vector<uint8_t>> &descriptors) {
    UsbKeyboardDevice device;
    device.productId = productId;
    device.name = name;
    const std::string lower = hex4(productId, "%04x");
    const std::string upper = hex4(productId, "%04X");
    // Port 2 gives 1-2 under the bus path with devnum 3, and port 4 gives 1-4 with devnum 5.
    const std::string usbName = "1-" + std::to_string(port);
    const std::string usb = std::string(kBus) + "/" + usbName;
    const std::string devnum = std::to_string(port + 1);
    device.sysPath = "/sys" + usb;
    device.records.push_back(
        "P: " + usb + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DRIVER=usb\nE: PRODUCT=4d9/" + lower +
        "/105\nE: BUSNUM=001\nE: DEVNUM=" + devnum + "\nA: idVendor=04d9\nA: idProduct=" + lower +
        "\nA: bcdDevice=0105\nA: manufacturer=Quenlar\nA: product=" + name + "\nA: busnum=1\nA: devnum=" + devnum +
        "\nA: bDeviceClass=00\nA: bNumInterfaces= " + std::to_string(descriptors.size()) + "\nA: speed=12\n");
    for (std::size_t i = 0; i < descriptors.size(); ++i) {
        const std::string number = std::to_string(i);
        // hidraw numbers count up from firstNode, and the HID device's instance is node + 1. With
        // firstNode 0 and product A131, interface 3 is hidraw3 under ...:1.3/0003:04D9:A131.0004.
        const int node = firstNode + static_cast<int>(i);
        // Only interface 0 is declared a boot interface, in INTERFACE and in its subclass and
        // protocol.
        const bool boot = i == 0;
        const std::string intf = usb + "/" + usbName + ":1." + number;
        const std::string hid = intf + "/0003:04D9:" + upper + "." + hex4(static_cast<uint16_t>(node + 1), "%04X");
        HidrawNodeInfo info{static_cast<int>(i), "hidraw" + std::to_string(node),
                            "/sys" + hid + "/hidraw/hidraw" + std::to_string(node), descriptors[i]};
        device.records.push_back(
            "P: " + intf +
            "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nE: DRIVER=usbhid\n"
            "E: INTERFACE=3/" +
            (boot ? "1/1" : "0/0") + "\nE: PRODUCT=4d9/" + lower + "/105\nA: bInterfaceNumber=0" + number +
            "\nA: bInterfaceClass=03\n"
            "A: bInterfaceSubClass=0" +
            (boot ? "1" : "0") + "\nA: bInterfaceProtocol=0" + (boot ? "1" : "0") + "\nA: bAlternateSetting= 0\n");
        device.records.push_back(
            "P: " + hid + "\nE: SUBSYSTEM=hid\nE: DRIVER=hid-generic\nE: HID_ID=0003:000004D9:0000" + upper +
            "\nE: HID_NAME=" + name + "\nE: HID_PHYS=usb-0000:00:14.0-" + std::to_string(port) + "/input" + number +
            "\nE: HID_UNIQ=\n"
            "E: MODALIAS=hid:b0003g0001v000004D9p0000" +
            upper + "\nH: report_descriptor=" + hex(info.descriptor) + "\n");
        // A hidraw node with no contents: umockdev makes it a pty.
        device.records.push_back("P: " + hid + "/hidraw/" + info.name + "\nN: " + info.name +
                                 "\nE: SUBSYSTEM=hidraw\nE: DEVNAME=/dev/" + info.name +
                                 "\nE: MAJOR=243\nE: MINOR=" + std::to_string(node) +
                                 "\nA: dev=243:" + std::to_string(node) + "\nL: device=../../\n");
        // Nodes stay in interface order, which keyboardNode relies on when it indexes nodes by
        // interface number.
        device.nodes.push_back(std::move(info));
    }
    return device;
}

} // namespace

UsbKeyboardDevice quenlarKeyboard(uint16_t productId, int port, int firstNode) {
    std::vector<std::vector<uint8_t>> descriptors;
    for (int i = 0; i < 4; ++i)
        descriptors.push_back(interfaceDescriptor(i));
    return describe(productId, "Quenlar Gaming Keyboard", port, firstNode, descriptors);
}

UsbKeyboardDevice otherKeyboard(uint16_t productId, int port, int firstNode) {
    return describe(productId, "USB Keyboard", port, firstNode, {bootKeyboardDescriptor()});
}

} // namespace quenlar::emulated
