#pragma once
// The firmware variants the virtual keyboard can play: how a keyboard's firmware fills in what the
// protocol leaves open.

#include <optional>
#include <string_view>

namespace quenlar {

// Every variant but reports-own-values keeps the configuration exactly as the program sends it;
// they differ in what they say back.
enum class VirtualFirmware {
    AcknowledgeAll,   // acknowledges every set command and every completed block write
    NoCloseAck,       // no acknowledgement for the closing lighting command (SetLighting phase 2)
    OnePresetAck,     // one acknowledgement for the run of seven preset colours (after the last)
    LooseAnswers,     // answers with 0 in byte 1 and a checksum that does not add up
    Typing,           // the user types: keyboard, consumer and system reports (ids 1, 2, 3) come on
                      // the event interface between the acknowledgements
    LateAcks,         // every acknowledgement comes `lateAcknowledgement` late
    ReportsOwnValues, // holds values of its own: its factory configuration has some the program's
                      // controls never produce, and it puts the closing lighting command its own
                      // way (see VirtualKeyboard.h); acknowledges like acknowledge-all
    SilentReset,      // no acknowledgement for the factory reset and its two game-mode commands;
                      // otherwise like acknowledge-all
};

// "acknowledge-all", "no-close-ack", "one-preset-ack", "loose-answers", "typing", "late-acks",
// "reports-own-values", "silent-reset".
const char *firmwareName(VirtualFirmware firmware);
std::optional<VirtualFirmware> firmwareFromName(std::string_view name);
inline constexpr VirtualFirmware kAllFirmware[] = {
    VirtualFirmware::AcknowledgeAll,   VirtualFirmware::NoCloseAck,  VirtualFirmware::OnePresetAck,
    VirtualFirmware::LooseAnswers,     VirtualFirmware::Typing,      VirtualFirmware::LateAcks,
    VirtualFirmware::ReportsOwnValues, VirtualFirmware::SilentReset,
};

} // namespace quenlar
