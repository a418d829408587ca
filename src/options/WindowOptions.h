#pragma once
// The window program's command line. windowOptions() is the one list of its options: the parser
// takes exactly these, and quenlar-ctl writes the window's manual page from it. Standard library
// and CLI11 only, so that quenlar-ctl links it without Qt.

#include "options/SharedOptions.h"

#include <span>
#include <string>
#include <string_view>

namespace quenlar::options {

// One option of the window: its name, what follows its "=" (empty for a switch; words in capitals
// stand for a value) and one sentence for the manual page.
struct WindowOption {
    std::string_view name;
    std::string_view value;
    std::string_view help;
};
std::span<const WindowOption> windowOptions();

struct WindowProgramOptions : SharedOptions {
    bool version = false; // --version: print the version and end
    bool hidden = false;  // --hidden: start in the tray (minimised without one), the window not shown
    std::string error;    // not empty: the command line was refused, with this reason
};

// The options are those of windowOptions(); --version is given alone. Qt's own options (-platform
// and the like, which start with a single "-", and their values) are left to Qt.
WindowProgramOptions parseWindowOptions(std::span<const char *const> arguments);

// The usage lines printed under a refused command line.
std::string windowUsage();

} // namespace quenlar::options
