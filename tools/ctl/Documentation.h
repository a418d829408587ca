#pragma once
// The manual pages of both programs and the bash completion of quenlar-ctl, written from the
// command line's own CLI11 definition (commands, sub-commands, options) and the tables the
// commands take their values from (settable fields, key labels, basic functions), so that they
// list exactly what the installed program accepts.

#include <string>

namespace quenlar::ctl {

class CommandLine;

std::string ctlManPage(const CommandLine &commandLine, const std::string &version);
std::string windowManPage(const std::string &version);
std::string ctlBashCompletion(const CommandLine &commandLine);

} // namespace quenlar::ctl
