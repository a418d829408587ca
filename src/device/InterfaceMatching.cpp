/*
 * Decides which enumerated HID interfaces are the keyboard's configuration and event interfaces.
 * Each predicate first checks the vendor and product ids. If the path carries interface or
 * collection fragments, a substring test on the path decides. Otherwise the USB interface number,
 * or the declared input report 4, decides. findAll keeps each path once in enumeration order; the
 * single-result finders return the first of that list, or nullopt when it is empty.
 */
#include "device/InterfaceMatching.h"

#include <algorithm>

namespace quenlar {

namespace {
bool contains(const std::string &path, const char *fragment) {
    return path.find(fragment) != std::string::npos;
}

// Paths of the form "...&mi_01&col02#..." name the interface and collection themselves.
bool pathNamesInterface(const std::string &path) {
    // "col0" also matches the event fragment "ol04". A path "…&mi_03&col01#…" names its interface
    // and is the configuration interface. "/dev/hidraw3" contains neither fragment and falls back
    // to interfaceNumber == 3.
    return contains(path, "mi_") || contains(path, "col0");
}

template <typename Predicate>
std::vector<HidInterfaceInfo> findAll(std::span<const HidInterfaceInfo> interfaces, Predicate matches) {
    // Each node once: hidapi lists a node once for each of its top-level collections.
    std::vector<HidInterfaceInfo> found;
    // The first entry for a path wins and later duplicates are dropped, so callers trying nodes in
    // turn never try one twice.
    for (const auto &info : interfaces)
        if (matches(info) &&
            std::none_of(found.begin(), found.end(), [&](const auto &known) { return known.path == info.path; }))
            found.push_back(info);
    return found;
}
} // namespace

bool isKeyboardIdentity(uint16_t vendorId, uint16_t productId) {
    if (vendorId != kKeyboardVendorId)
        return false;
    // The vendor must match and the product must be one of the listed ids; any other pair is
    // rejected.
    for (uint16_t id : kKeyboardProductIds)
        if (productId == id)
            return true;
    return false;
}

bool isConfigInterface(const HidInterfaceInfo &info) {
    if (!isKeyboardIdentity(info.vendorId, info.productId))
        return false;
    if (pathNamesInterface(info.path))
        return contains(info.path, kConfigPathFragment);
    return info.interfaceNumber == kConfigInterfaceNumber;
}

bool isEventInterface(const HidInterfaceInfo &info) {
    if (!isKeyboardIdentity(info.vendorId, info.productId))
        return false;
    if (pathNamesInterface(info.path))
        return contains(info.path, kEventPathFragment);
    return info.declaresInputReport4;
}

std::optional<HidInterfaceInfo> findConfigInterface(std::span<const HidInterfaceInfo> interfaces) {
    const auto found = findConfigInterfaces(interfaces);
    return found.empty() ? std::nullopt : std::optional(found.front());
}

std::optional<HidInterfaceInfo> findEventInterface(std::span<const HidInterfaceInfo> interfaces) {
    const auto found = findEventInterfaces(interfaces);
    return found.empty() ? std::nullopt : std::optional(found.front());
}

std::vector<HidInterfaceInfo> findConfigInterfaces(std::span<const HidInterfaceInfo> interfaces) {
    return findAll(interfaces, isConfigInterface);
}

std::vector<HidInterfaceInfo> findEventInterfaces(std::span<const HidInterfaceInfo> interfaces) {
    return findAll(interfaces, isEventInterface);
}

} // namespace quenlar
