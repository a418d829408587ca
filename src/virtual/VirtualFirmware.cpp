/*
 * Maps each firmware variant to its command-line name and back. firmwareFromName compares the
 * given name with firmwareName of each entry of kAllFirmware, so a name is recognised only for the
 * variants listed there.
 */
#include "virtual/VirtualFirmware.h"

namespace quenlar {

const char *firmwareName(VirtualFirmware firmware) {
    switch (firmware) {
    case VirtualFirmware::AcknowledgeAll:
        return "acknowledge-all";
    case VirtualFirmware::NoCloseAck:
        return "no-close-ack";
    case VirtualFirmware::OnePresetAck:
        return "one-preset-ack";
    case VirtualFirmware::LooseAnswers:
        return "loose-answers";
    case VirtualFirmware::Typing:
        return "typing";
    case VirtualFirmware::LateAcks:
        return "late-acks";
    case VirtualFirmware::ReportsOwnValues:
        return "reports-own-values";
    case VirtualFirmware::SilentReset:
        return "silent-reset";
    }
    // Reached only for a value that is none of the enumerators.
    return "";
}

// An exact, case-sensitive match; an unknown or empty name gives nullopt.
std::optional<VirtualFirmware> firmwareFromName(std::string_view name) {
    for (VirtualFirmware firmware : kAllFirmware)
        if (name == firmwareName(firmware))
            return firmware;
    return std::nullopt;
}

} // namespace quenlar
