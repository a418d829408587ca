#pragma once
// The window program's command line. windowOptions() is the one list of its options: the parser
// takes exactly these, and quenlar-ctl writes the window's manual page from it. The library is
// the standard library only, so that quenlar-ctl links it without Qt.

#include "virtual/VirtualKeyboard.h"

#include <span>
#include <string>
#include <string_view>

namespace quenlar {

struct ProgramOptions {
    enum class Device { Hid, Virtual };
    Device device = Device::Hid;
    std::string stateFile;                                      // virtual keyboard only; empty = in memory
    std::string traceFile;                                      // empty = no trace
    VirtualFirmware firmware = VirtualFirmware::AcknowledgeAll; // virtual keyboard only
    std::string error; // not empty: the command line was refused, with this reason
};

// One option of the window: its name, what follows its "=" (empty for a switch; words in capitals
// stand for a value) and one sentence for the manual page.
struct WindowOption {
    std::string_view name;
    std::string_view value;
    std::string_view help;
};
std::span<const WindowOption> windowOptions();

// "acknowledge-all, no-close-ack, …": the firmware variants --firmware takes.
std::string firmwareNameList();

// Unknown options are refused, except those Qt takes for itself (-platform and the like, which
// start with a single "-"). --data-dir is read by dataPathsFromArguments, --version by main()
// when it stands alone.
ProgramOptions parseProgramOptions(std::span<const char *const> arguments);

} // namespace quenlar
