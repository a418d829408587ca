#pragma once
// The options of quenlar-ctl that come before the command and apply to every command:
//   quenlar-ctl [OPTIONS] COMMAND [ARGS...]
// CLI11 takes them off the command line as words (GlobalOptionWords); toCtlOptions gives them
// their meaning and checks them before any command runs.

#include "model/Language.h"
#include "options/SharedOptions.h"
#include "virtual/VirtualKeyboard.h"

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace quenlar::ctl {

// --device, --firmware, --trace and --data-dir mean what they mean in every program of the package.
struct CtlOptions : options::SharedOptions {
    // --fault=...: misbehaviour of the virtual keyboard, for testing. Its firmware variant is
    // `firmware`, which the virtual keyboard is given with these.
    VirtualKeyboardFaults faults;
    bool yes = false; // --yes: answer every confirmation with yes
    Language language = Language::English;
};

// Each option's values as given, in order (a later one overrides an earlier one).
struct GlobalOptionWords : options::SharedOptionWords {
    std::vector<std::string> fault, language;
};

// The options, their help lines and their groups on the program's CLI::App; --yes is bound to
// options.yes directly (the commands take it as well, where people tend to type it).
void addGlobalOptions(CLI::App &app, GlobalOptionWords &words, CtlOptions &options);

// The words' meaning in `options`; false with `error` set at the first word not understood.
bool toCtlOptions(const GlobalOptionWords &words, CtlOptions &options, std::string &error);

// The option groups the overview and the manual page show, in their order.
extern const char *const kOptionGroups[2];

} // namespace quenlar::ctl
