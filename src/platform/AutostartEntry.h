#pragma once
// Starting with the desktop session: an XDG autostart entry, "quenlar-uk.desktop" in
// $XDG_CONFIG_HOME/autostart (~/.config/autostart when XDG_CONFIG_HOME is unset or not an absolute
// path), that starts the window hidden (--hidden: in the tray, or minimised without one). The
// window's menu choice and `quenlar-ctl autostart on|off|status` write and remove it.
//
// The entry names the window's executable by its full path, quoted and escaped as desktop entries
// require, with TryExec= on the same path so that a desktop skips the entry once the program is
// gone. Only the entry is written (through a temporary file renamed into place); a user's own
// entry of that name is replaced by "on" and removed by "off". An entry that says Hidden=true is
// switched off, as the desktop treats it. Standard library only: the window and quenlar-ctl share it.

#include "model/Result.h"

#include <filesystem>
#include <string>

namespace quenlar {

inline constexpr char kAutostartFileName[] = "quenlar-uk.desktop";

// The user's configuration folder: $XDG_CONFIG_HOME, or ~/.config when that is unset or not an
// absolute path.
std::filesystem::path userConfigFolder();

// Where the entry lies for the current environment.
std::filesystem::path autostartEntryPath();

// The entry's text for the window executable `program` (an absolute path).
std::string autostartEntryText(const std::string &program);

// One argument of an Exec line as it is written in the file (string escapes included): plain
// paths stay as they are, any other goes in double quotes with its special characters escaped.
std::string execArgument(const std::string &argument);

// Whether an entry there starts the program with the session.
bool autostartEnabled(const std::filesystem::path &entry = autostartEntryPath());

// Writes (on) or removes (off) the entry; the message says why not.
Result setAutostart(bool on, const std::string &program, const std::filesystem::path &entry = autostartEntryPath());

} // namespace quenlar
