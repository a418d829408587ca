// autostart on|off|status: the window starting hidden with the desktop session, through the XDG
// autostart entry the window's own menu choice writes (platform/AutostartEntry.h).

#include "CommandLine.h"
#include "CtlTexts.h"

#include "platform/AutostartEntry.h"

#include <iostream>

namespace quenlar::ctl {

namespace {

// The window's executable, beside this one.
std::string windowProgram(const Context &context) {
    // Joins the program folder of the resolved data paths with "quenlar-uk", the program the entry
    // starts.
    return (std::filesystem::path(context.paths.programFolder) / "quenlar-uk").string();
}

int printStatus(Context &context) {
    const auto entry = autostartEntryPath();
    // Status is read from the entry on disk each time, so it also reflects a change made from the
    // window's menu.
    if (autostartEnabled(entry))
        context.out << "on: the window starts hidden with the desktop session (" << entry.string() << ")\n";
    else
        context.out << "off: the window does not start with the desktop session\n";
    return kDone;
}

int setTo(Context &context, bool on) {
    // A failed write or removal ends with the result's message in the chosen language and no
    // status line.
    if (Result done = setAutostart(on, windowProgram(context)); !done)
        return fail(textIn(context.options.language, done.message()));
    // On success the status is read back from disk, so the output shows the state actually
    // reached.
    return printStatus(context);
}

} // namespace

void addAutostartCommand(CommandLine &commandLine, CLI::App &program) {
    // The group has no run function, so "autostart" alone or followed by an unknown word ends in a
    // usage error with the misuse line given below.
    auto &group = commandLine.add(
        program, "autostart", "start the window hidden with the desktop session",
        {"  Writes (on) or removes (off) the desktop's autostart entry\n"
         "  $XDG_CONFIG_HOME/autostart/quenlar-uk.desktop (~/.config/autostart when XDG_CONFIG_HOME is\n"
         "  not set), which starts the window hidden in the tray when the user logs in, as the window's\n"
         "  menu choice \"Start with the desktop session\" does; status tells which it is.\n",
         {"quenlar-ctl autostart on", "quenlar-ctl autostart status", "quenlar-ctl autostart off"},
         "usage: quenlar-ctl autostart on|off|status"});
    commandLine.add(group, "on", "start the window hidden with the desktop session", {},
                    [](Context &context) { return setTo(context, true); });
    commandLine.add(group, "off", "do not start the window with the desktop session", {},
                    [](Context &context) { return setTo(context, false); });
    commandLine.add(group, "status", "whether the window starts with the desktop session", {}, printStatus);
}

} // namespace quenlar::ctl
