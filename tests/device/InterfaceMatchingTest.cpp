/*
 * Tests sort the HID interfaces of vendor 0x04D9 with product 0xA131 or 0x0001 into configuration
 * and event interfaces, and check that the finders return the first match in enumeration order. On
 * Windows-style paths the path fragments alone decide: mi_03 means configuration and mi_02&col04
 * means event. On Linux paths, interface number 3 means configuration and a report 4 flag means
 * event, and one interface may be both. Any other vendor or product is refused in every row,
 * whatever its fragments or number.
 */
#include "device/InterfaceMatching.h"

#include <gtest/gtest.h>

using namespace quenlar;

namespace {

// Defaults of number -1 and no report 4 suit the Windows rows, where only the path is meant to
// decide.
HidInterfaceInfo iface(std::string path, uint16_t vid, uint16_t pid, int number = -1, bool report4 = false) {
    return {std::move(path), vid, pid, number, report4};
}

TEST(InterfaceMatching, IdentityAndInterfaceRules) {
    struct Row {
        const char *name;
        HidInterfaceInfo info;
        bool config;
        bool event;
    };
    // Raw string so the backslashes stay as written. Each Windows row appends its own mi_/col
    // fragment to this vendor-and-product prefix.
    const char *win = R"(\\?\hid#vid_04d9&pid_a131&)";
    const Row rows[] = {
        {"windows configuration", iface(std::string(win) + "mi_03#7&1", 0x04D9, 0xA131), true, false},
        {"windows event collection", iface(std::string(win) + "mi_02&col04#7&2", 0x04D9, 0xA131), false, true},
        {"windows other collection", iface(std::string(win) + "mi_02&col01#7&2", 0x04D9, 0xA131, 3, true), false,
         false},
        {"windows fragments are case-sensitive", iface(std::string(win) + "MI_03#7", 0x04D9, 0xA131), false, false},
        {"product 0x0001 like 0xA131", iface(std::string(win) + "mi_03#7&1", 0x04D9, 0x0001), true, false},
        {"other product refused", iface(std::string(win) + "mi_03#7&1", 0x04D9, 0xA132), false, false},
        {"other vendor refused", iface("/dev/hidraw3", 0x046D, 0xA131, 3, true), false, false},
        {"linux interface 3", iface("/dev/hidraw5", 0x04D9, 0xA131, 3), true, false},
        {"linux report 4", iface("/dev/hidraw4", 0x04D9, 0xA131, 1, true), false, true},
        {"linux neither", iface("/dev/hidraw2", 0x04D9, 0xA131, 0), false, false},
        {"linux both", iface("/dev/hidraw6", 0x04D9, 0x0001, 3, true), true, true},
    };
    // Both predicates are checked on every row, so a row can expect neither, one or both.
    for (const auto &row : rows) {
        EXPECT_EQ(isConfigInterface(row.info), row.config) << row.name;
        EXPECT_EQ(isEventInterface(row.info), row.event) << row.name;
    }
}

// Here the Linux identity rules hold: hidraw0 has interface 3 and report 4 but another vendor, so
// it is skipped. hidraw3 wins configuration over hidraw7 and hidraw2 wins event over hidraw8 only
// because they come earlier.
TEST(InterfaceMatching, FirstMatchInEnumerationOrderWins) {
    const std::vector<HidInterfaceInfo> interfaces = {
        iface("/dev/hidraw0", 0x046D, 0xC52B, 3, true), // a mouse receiver
        iface("/dev/hidraw1", 0x04D9, 0xA131, 0),       iface("/dev/hidraw2", 0x04D9, 0xA131, 1, true),
        iface("/dev/hidraw3", 0x04D9, 0xA131, 3),       iface("/dev/hidraw7", 0x04D9, 0x0001, 3), // a second keyboard
        iface("/dev/hidraw8", 0x04D9, 0x0001, 1, true),
    };
    EXPECT_EQ(findConfigInterface(interfaces)->path, "/dev/hidraw3");
    EXPECT_EQ(findEventInterface(interfaces)->path, "/dev/hidraw2");
    // The first three entries hold no keyboard interface numbered 3, so no configuration interface
    // is found; an empty list finds no event interface either.
    EXPECT_FALSE(findConfigInterface(std::span(interfaces).first(3)));
    EXPECT_FALSE(findEventInterface({}));
}

} // namespace
