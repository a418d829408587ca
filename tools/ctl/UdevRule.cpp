/*
 * Builds the udev rule that lets the user at the seat open the keyboard's hidraw nodes, and lists
 * the paths where the rule file may be installed.
 */
#include "UdevRule.h"

#include "device/InterfaceMatching.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace quenlar::ctl {

std::string udevRuleText() {
    std::string text = "# Quenlar keyboard: the user logged in at the seat may open its hidraw nodes\n"
                       "# (configuration and key events), so the configuration program runs without root.\n";
    // One rule line per product ID; IDs are written as four lowercase hex digits to match the form
    // of udev's idVendor and idProduct attributes.
    for (uint16_t product : kKeyboardProductIds) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "SUBSYSTEM==\"hidraw\", KERNEL==\"hidraw*\", ATTRS{idVendor}==\"%04x\", "
                      "ATTRS{idProduct}==\"%04x\", TAG+=\"uaccess\"\n",
                      kKeyboardVendorId, product);
        text += line;
    }
    return text;
}

// Adds the rules.d folder under the program's prefix: /usr/local/bin gives
// /usr/local/lib/udev/rules.d/. /usr/bin gives /usr/lib/udev/rules.d/, which is already listed and
// is skipped. Folders end in "/" because the file name is appended by plain concatenation.
std::vector<std::string> udevRuleLocations(const std::string &programFolder) {
    std::vector<std::string> locations = {"/etc/udev/rules.d/", "/usr/lib/udev/rules.d/", "/lib/udev/rules.d/"};
    const auto prefixRules =
        (std::filesystem::path(programFolder) / ".." / ".." / "lib" / "udev" / "rules.d").lexically_normal();
    const std::string prefixFolder = prefixRules.string() + "/";
    if (std::find(locations.begin(), locations.end(), prefixFolder) == locations.end())
        locations.push_back(prefixFolder);
    for (auto &location : locations)
        location += kUdevRuleFileName;
    return locations;
}

} // namespace quenlar::ctl
