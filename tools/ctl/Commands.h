#pragma once
// Every command of quenlar-ctl with its overview line and its whole help, as the command line
// defines them (CommandLine.h): for the tests and the documentation that go through them all.

#include <string>
#include <vector>

namespace quenlar::ctl {

struct CommandSummary {
    std::string name;
    std::string summary; // its line in the overview
    std::string help;    // what `quenlar-ctl COMMAND --help` prints after "usage: quenlar-ctl [OPTIONS] "
};

std::vector<CommandSummary> commands();

} // namespace quenlar::ctl
