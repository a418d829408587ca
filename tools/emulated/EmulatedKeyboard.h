#pragma once
// The keyboard emulated at the kernel boundary: a umockdev testbed that presents the keyboard as
// the kernel does (a USB device 04D9:A131 or 04D9:0001, its interfaces 0-3, one HID device and one
// hidraw node each, with their report descriptors) and answers on those nodes with the program's
// own firmware model, the virtual keyboard. Programs started with environment() in theirs (the
// umockdev preload and the testbed's root folder) run their real hidapi and libudev code on it.
//
// The testbed belongs to the process that created it: requests on the nodes are answered on the
// testbed's worker thread of this process, so the programs under test must be child processes.
//
// How the nodes behave:
//   - interface 3 (configuration): HIDIOCSFEATURE / HIDIOCGFEATURE are the keyboard's feature
//     reports, write() its output reports, read() its 64-byte input reports (no report id);
//   - interface 1 (keys, media keys, system keys and the keyboard's event report 4): read() hands
//     out the event reports of the firmware model and whatever sendInput() queued, id byte first;
//   - every node answers the descriptor and identity ioctls.
// A hidraw node is a pty to umockdev and poll() is not emulated: one byte written to the pty
// makes the node readable while reports wait, and each read() hands out one report.

#include "virtual/VirtualKeyboard.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quenlar::emulated {

struct EmulatedKeyboardOptions {
    uint16_t productId = 0xA131; // 0xA131 or 0x0001
    std::string stateFile;       // the firmware model's state file; empty keeps it in memory
    bool withOtherDevice = true; // also present 04D9:1702, a keyboard the program must leave alone
};

// umockdev sends udev events with libudev, which has to see the testbed's /sys: the process that
// holds the testbed runs under umockdev's preload as well. Call this first thing in main(): where
// the preload is missing it runs the program again with it (and returns only when that fails).
void runUnderPreload(char **argv);

class EmulatedKeyboard {
public:
    static constexpr int kInterfaceCount = 4;
    static constexpr int kEventInterface = 1;
    static constexpr int kConfigInterface = 3;
    static constexpr uint16_t kOtherProductId = 0x1702;

    // nullptr (with the reason in `error`) when umockdev cannot build the testbed here.
    static std::unique_ptr<EmulatedKeyboard> create(const EmulatedKeyboardOptions &options, std::string &error);
    ~EmulatedKeyboard();
    EmulatedKeyboard(const EmulatedKeyboard &) = delete;
    EmulatedKeyboard &operator=(const EmulatedKeyboard &) = delete;

    // The testbed's root folder (UMOCKDEV_DIR).
    const std::string &rootDir() const;
    // "NAME=VALUE" settings a child process needs to see the emulated keyboard instead of the
    // machine's devices (the preload, the root folder, and the AddressSanitizer option that lets
    // a sanitized program start with the preload in front of it).
    std::vector<std::string> environment() const;
    // The device node of a keyboard interface as programs see it ("/dev/hidraw3").
    std::string nodePath(int interfaceNumber) const;
    std::string otherDeviceNodePath() const;

    // The firmware model behind the nodes: inspect its memory, press its keys, set its faults.
    VirtualKeyboard &keyboard();

    // Queues an input report on the node of this interface, exactly as the keyboard sends it
    // (on interface 1 with its report id in byte 0).
    void sendInput(int interfaceNumber, std::vector<uint8_t> report);

    // The cable: unplug() sends udev "remove" for the four hidraw nodes and the USB device, makes
    // the nodes vanish from /dev and fails every open file of them from now on; plug() brings
    // the keyboard back as a new device ("add" events, fresh nodes of the same names). The udev
    // events need this process to run under the preload (runUnderPreload).
    void unplug();
    void plug();

    // The node of this interface exists but cannot be opened (as a node without access rights);
    // allowOpen() undoes it.
    void denyOpen(int interfaceNumber);
    void allowOpen(int interfaceNumber);

    // Input reports handed out by read() on the node of this interface since the start.
    int reportsRead(int interfaceNumber) const;

    struct Impl;

private:
    explicit EmulatedKeyboard(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace quenlar::emulated
