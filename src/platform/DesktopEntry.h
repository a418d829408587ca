#pragma once
// A desktop entry (a ".desktop" file) describes an application; chosen as a program for a key,
// it starts the application it names. Only what starting needs is read: the Exec line of the
// [Desktop Entry] group, split into the program and its arguments, and the Path line (the
// folder to start in). Field codes (%f, %U, %i, ...) stand for files, addresses and details
// that a key press does not have, so they are dropped; "%%" is a percent sign.

#include <optional>
#include <string>
#include <vector>

namespace quenlar {

struct DesktopEntryCommand {
    std::vector<std::string> arguments; // arguments[0] is the program
    std::string folder;                 // Path=, empty when the entry names none
};

// Nullopt when the text has no [Desktop Entry] group, no Exec line, an empty command or an
// unterminated quote.
std::optional<DesktopEntryCommand> parseDesktopEntry(const std::string &text);

// Splits an Exec value into arguments: blanks separate them, double quotes group them (inside
// quotes a backslash takes the next of " ` $ \ literally), field codes are dropped.
std::optional<std::vector<std::string>> splitExecLine(const std::string &exec);

bool isDesktopEntryPath(const std::string &path);

} // namespace quenlar
