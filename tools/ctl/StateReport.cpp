/*
 * Renders a KeyboardState two ways. statusText is a readable summary of lighting and modes, plus
 * each key whose action differs from the key table's default. stateJson dumps every field in
 * keyboardStateFields order. Key actions are named through KeyNameTable, and anything without a
 * name is shown in hex.
 */
#include "StateReport.h"

#include "device/ReportTrace.h"
#include "keymap/KeyFunctionText.h"
#include "model/KeyNameTable.h"
#include "model/KeyTable.h"
#include "model/KeyboardStateFields.h"
#include "model/StateSummary.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <sstream>

namespace quenlar::ctl {

namespace {

// When the table has no name for a usage, it is shown in hex, for example 0xE9 becomes "usage
// 0xE9".
std::string usageName(const KeyNameTable &names, uint8_t usage) {
    if (auto name = keyNameOfUsage(names, usage))
        return *name;
    char text[16];
    std::snprintf(text, sizeof text, "usage 0x%02X", usage);
    return text;
}

// a.kind decides what p1..p3 mean. For kind 0, nonzero usages are joined with " + " and all zero
// reads "nothing". For kind 3, p2 is the low byte and p3 the high byte, so p2 = 0xE9 and p3 = 0x00
// gives "media control 0x00E9". Unknown kinds print all four raw numbers.
std::string describeAction(const KeyNameTable &names, KeyAction a) {
    char text[64];
    switch (a.kind) {
    case 0: {
        if (a.p1 == 0 && a.p2 == 0 && a.p3 == 0)
            return "nothing";
        std::string keys;
        for (uint8_t usage : {a.p1, a.p2, a.p3})
            if (usage)
                keys += (keys.empty() ? "" : " + ") + usageName(names, usage);
        return "key " + keys;
    }
    case 2:
        return "Fn";
    case 3:
        std::snprintf(text, sizeof text, "media control 0x%04X", a.p2 | (a.p3 << 8));
        return text;
    case 4:
        return "macro " + std::to_string(a.p2);
    case 10:
        return "computer action (code " + std::to_string(a.p2) + ")";
    default:
        std::snprintf(text, sizeof text, "kind %d (%d, %d, %d)", a.kind, a.p1, a.p2, a.p3);
        return text;
    }
}

} // namespace

std::string statusText(const KeyboardState &s, const DeviceInfo &device) {
    std::ostringstream out;
    out << "Firmware version:  " << int(device.versionCopy[0]) << "." << int(device.versionCopy[1]) << "\n";
    out << "Lighting effect:   " << effectDisplayName(s.lightEffect).english() << "\n";
    out << "Speed:             " << int(s.lightSpeed) << "\n";
    out << "Brightness:        " << int(s.lightBrightness) << "\n";
    out << "Colour:            " << int(s.lightColour) << "\n";
    out << "Direction:         " << directionDisplayName(s.lightDirection).english() << "\n";
    out << "Game mode:         " << (s.gameMode ? "on" : "off") << "\n";
    // Only the value 1 reads as on; any other value reads off.
    out << "Windows-key lock:  " << (s.winLock == 1 ? "on" : "off") << "\n";
    // The stored value is in 2 ms steps, so a raw 4 prints "8 ms".
    out << "Response time:     " << 2 * int(s.responseTime) << " ms\n";
    out << "Report rate step:  " << int(s.reportRate) << "\n";

    const KeyNameTable names;
    std::ostringstream changed;
    int count = 0;
    // Changed lines are buffered in `changed` so the count can be printed before them.
    for (const auto &key : keyTable()) {
        const KeyAction action = s.keyAction(key.matrixSlot());
        if (action == key.defaultAction)
            continue;
        changed << "  " << key.label << ": " << describeAction(names, action) << " (default "
                << describeAction(names, key.defaultAction) << ")\n";
        ++count;
    }
    if (count == 0)
        out << "Changed keys:      none\n";
    else
        out << "Changed keys:      " << count << "\n" << changed.str();
    return out.str();
}

std::string stateJson(const KeyboardState &state) {
    // Fields in the order of the image; one-byte fields as numbers, longer ones as hex text.
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    const auto bytes = state.bytes();
    for (const auto &f : keyboardStateFields()) {
        // One-byte fields become JSON numbers; longer fields become uppercase hex, two digits per
        // byte in image order, so bytes 0x12 0xAB give "12AB".
        if (f.size == 1) {
            fields[std::string(f.name)] = int(bytes[f.offset]);
            continue;
        }
        std::string hex;
        for (std::size_t b = 0; b < f.size; ++b) {
            char two[3];
            std::snprintf(two, sizeof two, "%02X", bytes[f.offset + b]);
            hex += two;
        }
        fields[std::string(f.name)] = hex;
    }
    // ordered_json keeps insertion order, so the dump with indent 2 lists fields in image order.
    return fields.dump(2) + "\n";
}

} // namespace quenlar::ctl
