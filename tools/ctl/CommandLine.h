#pragma once
// The command line of quenlar-ctl as one CLI11 definition: the program's options and every
// command, each a small unit with its arguments, its help and its run function. The overview,
// each command's help, the usage errors, the manual page and the bash completion are all
// written from this definition.
//
// A command's help is its usage line(s), made from its arguments ("macro show N"), then its
// details and examples. A command group (macro, profile, virtual) has one usage line per
// sub-command, each with the sub-command's summary beside it.

#include "CtlOptions.h"
#include "CtlSupport.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quenlar::ctl {

using RunCommand = std::function<int(Context &)>;

struct CommandText {
    std::string details = {};               // indented lines after the usage lines
    std::vector<std::string> examples = {}; // whole command lines, "quenlar-ctl ..."
    // The one-line error for arguments CLI11 refuses; empty: "usage: quenlar-ctl " and the usage
    // line. A group's applies to its sub-commands that have none of their own, and to the group
    // given without a sub-command.
    std::string misuse = {};
    // A group's error for a word that names none of its sub-commands, before the word; empty:
    // "unknown GROUP sub-command" (or the misuse, if the group has one).
    std::string unknownSubcommand = {};
};

class CommandLine {
public:
    CommandLine(); // the options and every command, in the order the overview lists them
    CommandLine(const CommandLine &) = delete;
    CommandLine &operator=(const CommandLine &) = delete;

    // A command of `parent` (the program, or a command group). Its arguments are added to the
    // returned App; a positional's or an option's type name is what its usage line shows. An
    // argument whose type name is FILE or PATH names a file: it must be UTF-8 text (PathText.h).
    CLI::App &add(CLI::App &parent, const std::string &name, const std::string &summary, CommandText text,
                  RunCommand run = {});

    CLI::App &app() { return app_; }
    const CLI::App &app() const { return app_; }
    // The program's top-level commands (those the overview lists), in order.
    std::vector<const CLI::App *> commands() const;
    static std::vector<const CLI::App *> subcommandsOf(const CLI::App &command);

    std::string overview() const;
    std::string optionsUsage() const;
    // The whole help of a top-level command, without the leading "usage: quenlar-ctl [OPTIONS] ".
    std::string help(const CLI::App &command) const;
    // "macro show N", "profile save NAME [--export=FILE]", "assign KEY key VK".
    static std::string usageLine(const CLI::App &command);
    // The completion words of a command's arguments: its sub-commands and its own switches.
    static std::vector<std::string> argumentWords(const CLI::App &command);
    // The positional arguments' names in the usage line ("KEY", "FILE").
    static std::vector<std::string> positionals(const CLI::App &command);

    // Parses the command line and runs its command; returns the exit status.
    int run(int argc, char **argv);

private:
    struct Entry {
        CommandText text;
        RunCommand run;
    };
    int usageError(const CLI::App &command) const;
    int runCommand(CLI::App &command);
    std::optional<int> printDocument() const;
    std::optional<int> refuseOptions(const CLI::App &command);
    std::optional<int> refusePathText(const CLI::App &command) const;
    int printHelpOf(const CLI::App &helpCommand) const;
    void printHelp(const CLI::App &command) const;
    std::string misuse(const CLI::App &command) const;
    const CLI::App &topLevelOf(const CLI::App &command) const;

    CLI::App app_{"configure the Quenlar RGB keyboard from the command line", "quenlar-ctl"};
    GlobalOptionWords words_;
    CtlOptions options_;
    std::map<const CLI::App *, Entry> entries_;
    CLI::App *help_ = nullptr; // "help COMMAND"
};

// The parts of the command line, in overview order. Each file of commands adds its own.
void addKeyboardCommands(CommandLine &, CLI::App &program);   // status dump set apply reset probe
void addAssignCommand(CommandLine &, CLI::App &program);      // assign
void addMacroCommands(CommandLine &, CLI::App &program);      // macro
void addProfileCommands(CommandLine &, CLI::App &program);    // profile
void addPaintCommand(CommandLine &, CLI::App &program);       // paint
void addListenCommands(CommandLine &, CLI::App &program);     // listen virtual
void addAutostartCommand(CommandLine &, CLI::App &program);   // autostart
void addOpenRgbCommand(CommandLine &, CLI::App &program);     // openrgb-server
void addDiagnosticCommands(CommandLine &, CLI::App &program); // doctor report udev-rules

} // namespace quenlar::ctl
