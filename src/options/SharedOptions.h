#pragma once
// The options every program of the package takes in the same way: which keyboard to talk to, the
// virtual keyboard's firmware, the link's trace file and the data folder. Each program adds them
// to its CLI11 command line with its own help text; their meaning is worked out here, once, so
// that "--device=hid" after "--device=virtual:FILE" means the same in every program.

#include "virtual/VirtualKeyboard.h"

#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace quenlar::options {

struct SharedOptions {
    bool virtualDevice = false; // --device=virtual[:FILE]; the keyboard on USB otherwise
    std::string stateFile;      // the virtual keyboard's state file; empty = kept in memory
    VirtualFirmware firmware = VirtualFirmware::AcknowledgeAll; // the virtual keyboard's
    std::string traceFile;                                      // empty = no trace
    std::string dataDir; // empty = the data folder the programs choose themselves (DataLocation.h)
};

// Each shared option's values as given, in order: a later one overrides an earlier one.
struct SharedOptionWords {
    std::vector<std::string> device, firmware, trace, dataDir;
};

// Adds an option that takes one value after "=" (--device=hid) and keeps every occurrence in
// order, the way all of the programs' valued options behave.
CLI::Option *addValueOption(CLI::App &app, const std::string &name, std::vector<std::string> &values,
                            const std::string &help);

// The names of the virtual keyboard's firmware variants, joined by `separator`.
std::string firmwareNames(const char *separator);

// The words' meaning in `options`; false with `error` set at the first word not understood.
bool toSharedOptions(const SharedOptionWords &words, SharedOptions &options, std::string &error);

} // namespace quenlar::options
