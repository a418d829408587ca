/*
 * Builds the whole quenlar-ctl command line as one CLI11 tree and runs it. The constructor adds
 * the global options, the document switches and each command file's commands through add. add
 * gives every command a --yes flag bound to the shared options_ and records its texts and run
 * function in entries_, keyed by the command's App. run parses the words and turns help requests
 * and parse errors into help or usage messages. It then passes the deepest chosen command to
 * runCommand, which prints documents, refuses bad options and non-UTF-8 paths, and only then
 * builds a Context and calls the command. Help, usage lines, the overview and completion words are
 * all read back from the same tree.
 */
#include "CommandLine.h"

#include "Commands.h"
#include "CtlTexts.h"
#include "DashArguments.h"
#include "Documentation.h"
#include "PathText.h"
#include "keymap/DataLocation.h"

#include <iostream>
#include <optional>
#include <sstream>

#ifndef QUENLAR_VERSION
// Used by --version and the manual pages when the build defines no version.
#define QUENLAR_VERSION "unknown"
#endif

namespace quenlar::ctl {

namespace {

constexpr std::size_t kSummaryColumn = 34; // where a group's sub-command summaries start
constexpr std::size_t kOptionColumn = 29;  // where an option's text starts, after two blanks
constexpr std::size_t kCommandColumn = 12; // where a command's summary starts in the overview

// Pads to width but always leaves at least one blank: "status" at 12 becomes 12 characters, a
// 40-character usage line at 34 becomes 41, so a long line never runs into its summary.
std::string padded(std::string text, std::size_t width) {
    text.resize(std::max(width, text.size() + 1), ' ');
    return text;
}

// Every line of `text` after the first indented by `indent` blanks.
std::string indentedAfterFirst(const std::string &text, std::size_t indent) {
    // Every newline, a trailing one included, is followed by the indent, so with the summary
    // column as indent the continuation lines line up under the first line's text.
    std::string out;
    for (char c : text)
        out += c == '\n' ? "\n" + std::string(indent, ' ') : std::string(1, c);
    return out;
}

bool isYes(const CLI::Option *option) {
    // The --yes flag every command gets from add; usage lines and completion words leave it out.
    return option->check_lname("yes");
}

// The command given: the deepest sub-command CLI11 selected, or the program itself.
CLI::App &selectedCommand(CLI::App &app) {
    CLI::App *command = &app;
    // Follows the first selected sub-command at each level; require_subcommand(0, 1) allows at
    // most one per level.
    while (!command->get_subcommands().empty())
        command = command->get_subcommands().front();
    return *command;
}

std::string listOfNames(const std::vector<const CLI::App *> &commands) {
    std::string text;
    for (std::size_t i = 0; i < commands.size(); ++i)
        text += (i == 0 ? "" : i + 1 == commands.size() ? " or " : ", ") + commands[i]->get_name();
    return text;
}

} // namespace

CommandLine::CommandLine() {
    app_.allow_extras(); // unknown words are refused below, with this program's own messages
    // At most one top-level command; none is allowed at parse time so --version, --man and
    // --bash-completion work alone, and refuseOptions reports a missing command afterwards.
    app_.require_subcommand(0, 1);
    addGlobalOptions(app_, words_, options_);
    // The version, and the manual pages and completion the build installs beside the programs.
    app_.add_flag("--version")->description("the program's version")->group("");
    app_.add_option("--man")
        ->description("a manual page: quenlar-ctl (the default) or quenlar-uk")
        ->expected(0, 1)
        ->group("");
    app_.add_flag("--bash-completion")->description("the bash completion of quenlar-ctl")->group("");
    // The order of these calls is the order commands() and the overview list the commands.
    addKeyboardCommands(*this, app_);
    addAssignCommand(*this, app_);
    addMacroCommands(*this, app_);
    addProfileCommands(*this, app_);
    addPaintCommand(*this, app_);
    addListenCommands(*this, app_);
    addAutostartCommand(*this, app_);
    addOpenRgbCommand(*this, app_);
    addDiagnosticCommands(*this, app_);
    // "help COMMAND" is "COMMAND --help"; not listed, as --help is.
    help_ = app_.add_subcommand("help", "the help of a command")->group("");
    help_->allow_extras(); // "help" with other than one command word is the overview
    // The single word after help; printHelpOf compares it with the top-level command names.
    help_->add_option("COMMAND")->description("the command")->type_name("COMMAND");
}

CLI::App &CommandLine::add(CLI::App &parent, const std::string &name, const std::string &summary, CommandText text,
                           RunCommand run) {
    // Top-level commands leave app_'s own settings alone; a group gets its settings when a
    // sub-command is added to it.
    if (&parent != &app_) {
        // A group: its sub-command is chosen by CLI11, a word it does not know is named below.
        parent.allow_extras();
        // At most one sub-command per group; a group given none reaches runCommand without a run
        // function and ends in usageError.
        parent.require_subcommand(0, 1);
    }
    CLI::App &command = *parent.add_subcommand(name, summary);
    // A leaf refuses extra words, so they raise a ParseError that run turns into usageError.
    command.allow_extras(false);
    command.require_subcommand(0, 1);
    // Every command gets its own --yes, all bound to the single options_.yes.
    command.add_flag("--yes", options_.yes, "answer every confirmation with yes");
    // help_ is never registered here, so each lookup with entries_.at must deal with it first, as
    // runCommand does.
    entries_[&command] = Entry{std::move(text), std::move(run)};
    return command;
}

std::vector<const CLI::App *> CommandLine::subcommandsOf(const CLI::App &command) {
    // Sub-commands in the empty group are dropped, which is what keeps help out of every listing.
    return command.get_subcommands([](const CLI::App *sub) { return !sub->get_group().empty(); });
}

std::vector<const CLI::App *> CommandLine::commands() const {
    return subcommandsOf(app_);
}

const CLI::App &CommandLine::topLevelOf(const CLI::App &command) const {
    const CLI::App *top = &command;
    // Climbs until the parent is app_; given app_ itself it returns app_, since app_ has no
    // parent.
    while (top->get_parent() && top->get_parent() != &app_)
        top = top->get_parent();
    return *top;
}

std::vector<std::string> CommandLine::positionals(const CLI::App &command) {
    std::vector<std::string> names;
    for (const CLI::Option *option : command.get_options())
        if (!option->nonpositional())
            names.push_back(option->get_required() ? option->get_type_name() : "[" + option->get_type_name() + "]");
    return names;
}

std::string CommandLine::usageLine(const CLI::App &command) {
    std::string line = command.get_name();
    for (const CLI::Option *option : command.get_options()) {
        // Help and --yes exist on every command, so no usage line shows them.
        if (option == command.get_help_ptr() || isYes(option))
            continue;
        std::string word = option->nonpositional() ? "--" + option->get_lnames().front() : option->get_type_name();
        // Switches that take a value show it after "=", as in "--export=FILE"; flags show only
        // their name.
        if (option->nonpositional() && option->get_expected_max() > 0)
            word += "=" + option->get_type_name();
        line += " " + (option->get_required() ? word : "[" + word + "]");
    }
    // The command's group, with the arguments that come before the sub-command (assign KEY).
    for (const CLI::App *group = command.get_parent(); group && group->get_parent(); group = group->get_parent()) {
        std::string words = group->get_name();
        for (const auto &name : positionals(*group))
            words += " " + name;
        line = words + " " + line;
    }
    return line;
}

std::vector<std::string> CommandLine::argumentWords(const CLI::App &command) {
    std::vector<std::string> words;
    for (const CLI::App *sub : subcommandsOf(command))
        words.push_back(sub->get_name());
    for (const CLI::Option *option : command.get_options())
        if (option->nonpositional() && option != command.get_help_ptr() && !isYes(option))
            words.push_back("--" + option->get_lnames().front() + (option->get_expected_max() > 0 ? "=" : ""));
    return words;
}

std::string CommandLine::help(const CLI::App &command) const {
    std::string text;
    const auto subs = subcommandsOf(command);
    // A leaf gets one usage line; a group gets one line per listed sub-command and none of its
    // own.
    if (subs.empty())
        text = usageLine(command) + "\n";
    for (const CLI::App *sub : subs) {
        const std::string &summary = sub->get_description();
        // A summary starts at column 34, or one blank after a longer usage line, and its further
        // lines are indented to 34.
        text += summary.empty()
                    ? usageLine(*sub) + "\n"
                    : padded(usageLine(*sub), kSummaryColumn) + indentedAfterFirst(summary, kSummaryColumn) + "\n";
    }
    // at() throws for an App add never registered, so help takes only commands made by add.
    const CommandText &about = entries_.at(&command).text;
    text += about.details;
    if (!about.examples.empty())
        text += "Examples:\n";
    for (const auto &example : about.examples)
        text += "  " + example + "\n";
    return text;
}

std::string CommandLine::optionsUsage() const {
    std::string text;
    // Groups appear in kOptionGroups order; options in other groups are not listed.
    for (const char *group : kOptionGroups) {
        text += std::string(group) + ":\n";
        for (const CLI::Option *option :
             app_.get_options([&](const CLI::Option *o) { return o->get_group() == group; })) {
            std::istringstream lines(option->get_description());
            // Each description line is printed with the option name in front; a tab separates what
            // follows the name from the text, which is padded out to kOptionColumn, so "=X\tsome
            // text" gives "--name=X", blanks, "some text"; a line without a tab follows the name
            // directly.
            for (std::string line; std::getline(lines, line);) {
                const std::string name = "--" + option->get_lnames().front();
                const auto tab = line.find('\t');
                text += "  " +
                        (tab == std::string::npos
                             ? name + line
                             : padded(name + line.substr(0, tab), kOptionColumn) + line.substr(tab + 1)) +
                        "\n";
            }
        }
    }
    return text;
}

std::string CommandLine::overview() const {
    std::string text = "usage: quenlar-ctl [OPTIONS] COMMAND [ARGS...]\n"
                       "       quenlar-ctl COMMAND --help\n"
                       "commands:\n";
    // One line per top-level command, its name padded to 12 columns before its summary.
    for (const CLI::App *command : commands())
        text += "  " + padded(command->get_name(), kCommandColumn) + command->get_description() + "\n";
    return text + optionsUsage();
}

std::string CommandLine::misuse(const CLI::App &command) const {
    // Walks up through the command's groups and uses the nearest non-empty misuse; without one,
    // the generic usage line of the command itself.
    for (const CLI::App *at = &command; at && at != &app_; at = at->get_parent())
        if (const auto entry = entries_.find(at); entry != entries_.end() && !entry->second.text.misuse.empty())
            return entry->second.text.misuse;
    return "usage: quenlar-ctl " + usageLine(command);
}

int CommandLine::usageError(const CLI::App &command) const {
    const auto subcommands = subcommandsOf(command);
    // A leaf, having no listed sub-commands, is refused with its misuse line.
    if (subcommands.empty())
        return fail(misuse(command), kUsageError);
    // A group without one of its sub-commands.
    const CommandText &text = entries_.at(&command).text;
    const auto extra = command.remaining();
    // A stray word under a group is named when the group has an unknownSubcommand text or no
    // misuse at all; a group with only a misuse gives that misuse both for a stray word and for no
    // word.
    if (!extra.empty() && (!text.unknownSubcommand.empty() || text.misuse.empty()))
        return fail((text.unknownSubcommand.empty() ? "unknown " + command.get_name() + " sub-command"
                                                    : text.unknownSubcommand) +
                        " \"" + extra.front() + "\"",
                    kUsageError);
    if (!text.misuse.empty())
        return fail(text.misuse, kUsageError);
    // For a group whose sub-commands are a, b and c this reads "GROUP needs a sub-command: a, b or
    // c".
    return fail(command.get_name() + " needs a sub-command: " + listOfNames(subcommands), kUsageError);
}

int CommandLine::run(int argc, char **argv) {
    // With no words at all the overview goes to standard error with the usage-error status.
    if (argc <= 1) {
        std::cerr << overview();
        return kUsageError;
    }
    // A file named like a switch ("-h/x") after the command's words is the file.
    std::vector<std::string> words = withDashArguments(app_, std::vector<std::string>(argv + 1, argv + argc));
    // line points into the strings of words, which stay alive and unchanged until parse returns;
    // argv[0] stays first, where CLI11 expects the program name.
    std::vector<char *> line = {argv[0]};
    for (std::string &word : words)
        line.push_back(word.data());
    try {
        app_.parse(static_cast<int>(line.size()), line.data());
    } catch (const CLI::CallForHelp &) {
        // --help after a sub-command shows the whole help of its top-level command; on the program
        // alone, the overview.
        const CLI::App &command = selectedCommand(app_);
        if (&command == &app_)
            std::cout << overview();
        else
            printHelp(topLevelOf(command));
        return kDone;
    } catch (const CLI::ParseError &error) {
        const CLI::App &command = selectedCommand(app_);
        // An error under a chosen command gets that command's usage message; with no command,
        // CLI11's message and the overview.
        if (&command != &app_)
            return usageError(command);
        std::cerr << "quenlar-ctl: " << error.what() << "\n" << overview();
        return kUsageError;
    }
    // When no command was given this passes app_ itself, which refuseOptions refuses unless a
    // document switch was used.
    return runCommand(selectedCommand(app_));
}

std::optional<int> CommandLine::printDocument() const {
    // Checked first in runCommand, so these switches work without any command.
    if (app_.count("--version")) {
        std::cout << "quenlar-ctl " << QUENLAR_VERSION << "\n";
        return kDone;
    }
    if (const CLI::Option *man = app_.get_option("--man"); man->count()) {
        const auto page = man->results();
        // "--man" alone, or "--man=", gives the quenlar-ctl page.
        const std::string name = page.empty() || page.front().empty() ? "quenlar-ctl" : page.front();
        if (name != "quenlar-ctl" && name != "quenlar-uk")
            return fail("--man= names quenlar-ctl or quenlar-uk", kUsageError);
        std::cout << (name == "quenlar-uk" ? windowManPage(QUENLAR_VERSION) : ctlManPage(*this, QUENLAR_VERSION));
        return kDone;
    }
    if (app_.count("--bash-completion")) {
        std::cout << ctlBashCompletion(*this);
        return kDone;
    }
    return std::nullopt;
}

// The words CLI11 left over, the lack of a command, and option values this program refuses.
std::optional<int> CommandLine::refuseOptions(const CLI::App &command) {
    std::string error;
    // With allow_extras on app_, CLI11 leaves unknown top-level words in remaining instead of
    // failing; only the first is named.
    if (!app_.remaining().empty()) {
        const std::string word = app_.remaining().front();
        if (!word.starts_with("-"))
            return fail("unknown command " + word + " (quenlar-ctl --help lists them)", kUsageError);
        error = "unknown option " + word;
    } else if (&command == &app_) {
        error = "no command given";
    } else {
        // Only with a command and no stray words are the option words turned into options_;
        // toCtlOptions reports a refused value through error.
        toCtlOptions(words_, options_, error);
    }
    if (error.empty())
        return std::nullopt;
    std::cerr << "quenlar-ctl: " << error << "\n" << overview();
    return kUsageError;
}

// Every path of the command line must be UTF-8 text: the options' files, and the arguments and
// switches of the command (and its group) whose usage word is FILE or PATH.
std::optional<int> CommandLine::refusePathText(const CLI::App &command) const {
    // The three option paths are checked whatever the command.
    std::vector<std::string> paths = {options_.dataDir, options_.traceFile, options_.stateFile};
    // Climbs to the program itself, so a group's FILE or PATH arguments are checked along with the
    // command's.
    for (const CLI::App *at = &command; at; at = at->get_parent())
        for (const CLI::Option *option : at->get_options())
            if (option->get_type_name() == "FILE" || option->get_type_name() == "PATH")
                for (const std::string &path : option->results())
                    paths.push_back(path);
    for (const std::string &path : paths)
        if (const std::string refusal = pathTextRefusal(path, options_.language); !refusal.empty())
            return fail(refusal, kUsageError);
    return std::nullopt;
}

void CommandLine::printHelp(const CLI::App &command) const {
    std::cout << "usage: quenlar-ctl [OPTIONS] " << help(command);
}

int CommandLine::printHelpOf(const CLI::App &helpCommand) const {
    const auto asked = helpCommand.get_option("COMMAND")->results();
    // No command word, or more than one word after help, prints the overview and succeeds: "help
    // macro show" has an extra word and gets the overview.
    if (asked.empty() || !helpCommand.remaining().empty()) {
        std::cout << overview();
        return kDone;
    }
    // Only top-level command names match.
    for (const CLI::App *topic : commands())
        if (topic->get_name() == asked.front()) {
            printHelp(*topic);
            return kDone;
        }
    return fail("unknown command " + asked.front() + " (quenlar-ctl --help lists them)", kUsageError);
}

int CommandLine::runCommand(CLI::App &command) {
    // Document switches come first because refuseOptions would refuse a command line without a
    // command; options and paths are checked before help or any command runs.
    if (const auto printed = printDocument())
        return *printed;
    if (const auto refused = refuseOptions(command))
        return *refused;
    if (const auto refused = refusePathText(command))
        return *refused;
    // help_ has no entry in entries_, so it is answered before the at() lookup below.
    if (&command == help_)
        return printHelpOf(command);
    const Entry &entry = entries_.at(&command);
    // An entry without a run function is a group given without a sub-command.
    if (!entry.run)
        return usageError(command);

    std::string dataError;
    // A data-path problem is reported but does not stop the command, which runs with the paths
    // that were resolved.
    Context context{options_, resolveDataPaths(options_.dataDir, programFolder(), &dataError), std::cout};
    if (!dataError.empty())
        std::cerr << "quenlar-ctl: " << dataError << "\n";
    // Any text removeStaleTemporaries returns is printed in the chosen language before the command
    // runs.
    if (const Text journal = context.paths.removeStaleTemporaries(); !journal.empty())
        std::cerr << "quenlar-ctl: " << textIn(options_.language, journal) << "\n";
    return entry.run(context);
}

std::vector<CommandSummary> commands() {
    // CommandLine cannot be copied, so a fresh one is built here and each top-level command's
    // name, summary and full help are read from it.
    const CommandLine commandLine;
    std::vector<CommandSummary> list;
    for (const CLI::App *command : commandLine.commands())
        list.push_back({command->get_name(), command->get_description(), commandLine.help(*command)});
    return list;
}

} // namespace quenlar::ctl
