#pragma once
// The manual pages of both programs and the bash completion of quenlar-ctl, written from the
// same tables the program runs on (commands, options, settable fields, key labels, basic
// functions), so that they list exactly what the installed program accepts.

#include <string>

namespace quenlar::ctl {

std::string ctlManPage(const std::string &version);
std::string windowManPage(const std::string &version);
std::string ctlBashCompletion();

} // namespace quenlar::ctl
