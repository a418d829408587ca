/*
 * Builds three texts from the command-line definition and the program's tables: the roff man pages
 * of quenlar-ctl and of the window, and a bash completion script for quenlar-ctl. The ctl page
 * embeds the same option and per-command help that CommandLine prints, in no-fill blocks, and adds
 * sections from settableFields and basicFunctions. The window page comes from
 * options::windowOptions, with the capitalised placeholders of option values set in italics. The
 * completion gathers its words into sorted sets first and then writes a bash function that finds
 * the command word and completes by position within it.
 */
#include "Documentation.h"

#include "CommandLine.h"
#include "keymap/BasicFunction.h"
#include "model/KeyTable.h"
#include "model/SettableFields.h"
#include "options/WindowOptions.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

namespace quenlar::ctl {

namespace {

// Roff text: a leading dot or quote would be read as a request, a backslash as an escape.
std::string roffLine(std::string_view line) {
    // Backslashes become \e and hyphens become \- (a roff minus), e.g. "-x\y" gives "\-x\ey".
    std::string out;
    for (char c : line) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // Escapes start with a backslash, so the escaped line begins with '.' or '\'' only when the
    // input did. "\&" then keeps roff from reading it as a request, e.g. ".TH" becomes "\&.TH".
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out.insert(0, "\\&");
    return out;
}

// Every line of `text` as it is, in a no-fill block, so the help keeps its columns.
void verbatim(std::ostream &out, std::string_view text) {
    // .nf switches filling off until .fi, so each help line stays one output line with its
    // spacing.
    out << ".nf\n";
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);)
        out << roffLine(line) << "\n";
    out << ".fi\n";
}

void header(std::ostream &out, const char *name, const std::string &version) {
    // The page is section 1 with an empty date field, "Quenlar VERSION" as its source and "User
    // Commands" as its manual.
    out << ".TH " << roffLine(name) << " 1 \"\" \"Quenlar " << roffLine(version) << "\" \"User Commands\"\n";
}

// Words a shell cannot take unquoted (or would read as a comment or a home folder) are left to
// the user to type.
bool plainWord(std::string_view word) {
    // A word is refused when it is empty, starts with '#' or '~', or holds a space, a quote, a
    // backslash, '$', '`', parentheses, ';', '&', '|', redirection, '*', '?' or '['.
    if (word.empty() || word[0] == '#' || word[0] == '~')
        return false;
    for (char c : word)
        if (c == ' ' || c == '\'' || c == '"' || c == '\\' || c == '$' || c == '`' || c == '(' || c == ')' ||
            c == ';' || c == '&' || c == '|' || c == '<' || c == '>' || c == '*' || c == '?' || c == '[')
            return false;
    return true;
}

std::string joined(const std::set<std::string> &words) {
    // The words come in the set's sorted order, separated by single spaces, and an empty set gives
    // an empty string.
    std::string out;
    for (const auto &word : words)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

} // namespace

// The sections are NAME, SYNOPSIS, DESCRIPTION, OPTIONS, COMMANDS, FIELDS, PAINT COLOURS, BASIC
// FUNCTIONS, EXIT STATUS, FILES and SEE ALSO, in that order.
std::string ctlManPage(const CommandLine &commandLine, const std::string &version) {
    std::ostringstream out;
    header(out, "QUENLAR-CTL", version);
    out << ".SH NAME\nquenlar\\-ctl \\- configure the Quenlar RGB keyboard from the command line\n"
        << ".SH SYNOPSIS\n.B quenlar\\-ctl\n[\\fIOPTIONS\\fR] \\fICOMMAND\\fR [\\fIARGS\\fR...]\n.br\n"
        << ".B quenlar\\-ctl\n\\fICOMMAND\\fR \\-\\-help\n.br\n.B quenlar\\-ctl\n\\-\\-version\n"
        << ".SH DESCRIPTION\nReads and writes the keyboard's lighting, key functions, macros, options and "
           "profiles, on the keyboard plugged in over USB or on the virtual keyboard, with the same data "
           "files as the window, quenlar\\-uk(1).\n"
        << ".SH OPTIONS\n";
    verbatim(out, commandLine.optionsUsage());
    out << ".SH COMMANDS\n";
    for (const CLI::App *command : commandLine.commands()) {
        // Each command gets a subsection with its name and its one-line description, followed by
        // the full help that commandLine.help gives it.
        out << ".SS " << roffLine(command->get_name()) << "\n" << roffLine(command->get_description()) << ".\n.PP\n";
        verbatim(out, commandLine.help(*command));
    }
    out << ".SH FIELDS\nThe fields that \\fBset\\fR changes, with their values:\n";
    for (const auto &field : settableFields())
        out << ".TP\n.B " << roffLine(field.name) << "\n" << roffLine(field.rangeText().english()) << "\n";
    out << ".SH PAINT COLOURS\nThe colours \\fBpaint\\fR gives a key, the same as the brush of the window's "
           "painting view:\n"
           ".TP\n.B #RRGGBB\nred, green and blue in hexadecimal (the # may be left out)\n"
           ".TP\n.B on\nlit blue, as a click with the window's default brush lights a key\n"
           ".TP\n.B off\ndark\n"
           ".TP\n.BR preset1 \" to \" preset7\nthe keyboard's seven preset colours, as the keyboard holds them\n";
    out << ".SH BASIC FUNCTIONS\nThe names \\fBassign\\fR \\fIKEY\\fR \\fBbasic\\fR takes (English names; "
           "with \\-\\-language=chinese the Chinese ones):\n.PP\n";
    std::string names;
    // Only the English names are listed, comma-separated, in the order basicFunctions gives them.
    for (const auto &function : basicFunctions())
        names += (names.empty() ? "" : ", ") + std::string(function.englishName);
    out << roffLine(names) << "\n"
        << ".SH EXIT STATUS\n0 done, 1 the keyboard or a file failed or the request was refused, 2 the "
           "command line was wrong.\n"
        << ".SH FILES\n.TP\n.I ~/.local/share/quenlar/\nkeymap.bin, MacroDefine.bin and Configure/ of an "
           "installed copy (or \\-\\-data\\-dir).\n"
        << ".SH SEE ALSO\nquenlar\\-uk(1)\n";
    return out.str();
}

// The words of a window option's value that stand for a value (capitals, as STATE_FILE).
std::vector<std::string> placeholders(std::string_view value) {
    // Runs of two or more capitals or underscores count as placeholders, and single capitals do
    // not. For example, "STATE_FILE" gives STATE_FILE and "N" gives nothing. A run inside a longer
    // word counts too.
    std::vector<std::string> words;
    for (std::size_t i = 0; i < value.size();) {
        std::size_t end = i;
        while (end < value.size() && ((value[end] >= 'A' && value[end] <= 'Z') || value[end] == '_'))
            ++end;
        if (end - i >= 2)
            words.emplace_back(value.substr(i, end - i));
        // When no run started at i, end equals i, so the scan moves on by one character.
        i = std::max(end, i + 1);
    }
    return words;
}

// Roff text with the option's placeholders in italics.
std::string withPlaceholders(std::string_view text, const std::vector<std::string> &words) {
    // Placeholders hold no backslash or hyphen, so escaping the text leaves them matchable as
    // written.
    std::string out = roffLine(text);
    for (const std::string &word : words)
        for (std::size_t at = out.find(word); at != std::string::npos; at = out.find(word, at + word.size() + 6))
            out.replace(at, word.size(), "\\fI" + word + "\\fR");
    return out;
}

// `--name=VALUE` as roff.
std::string windowOptionRoff(const options::WindowOption &option) {
    const std::string name = roffLine(option.name);
    // An option without a value is shown by its escaped name alone, with no "=".
    if (option.value.empty())
        return name;
    return name + "=" + withPlaceholders(option.value, placeholders(option.value));
}

std::string windowManPage(const std::string &version) {
    std::ostringstream out;
    header(out, "QUENLAR-UK", version);
    out << ".SH NAME\nquenlar\\-uk \\- configuration window of the Quenlar RGB keyboard\n"
        << ".SH SYNOPSIS\n.B quenlar\\-uk\n";
    std::string synopsis;
    // Only options that take a value go into the synopsis, each in brackets.
    for (const options::WindowOption &option : options::windowOptions())
        if (!option.value.empty())
            synopsis += (synopsis.empty() ? "[" : " [") + windowOptionRoff(option) + "]";
    out << synopsis << "\n.br\n.B quenlar\\-uk \\-\\-version\n"
        << ".SH DESCRIPTION\nThe window of the Quenlar keyboard: lighting effects and painted colour layers, "
           "a new function for any key, macros recorded from the keyboard, keyboard options and up to six "
           "profiles, in English and Chinese. With no keyboard plugged in it works on the virtual keyboard.\n"
           ".PP\nOnly one copy runs; starting it again brings the running copy forward and ends.\n"
           ".PP\nThe window's menu (a right-click on the window, or the tray icon's) also starts it with the "
           "desktop session, and lets OpenRGB SDK clients drive the lights: it then runs \\fBquenlar\\-ctl "
           "openrgb\\-server\\fR on the same keyboard for as long as it runs, showing OpenRGB's Direct mode on "
           "the custom layer chosen there.\n"
        << ".SH OPTIONS\n";
    for (const options::WindowOption &option : options::windowOptions()) {
        std::string help(option.help);
        // Only --firmware gets the list of accepted names appended to its help.
        if (option.name == "--firmware")
            help += " One of: " + options::firmwareNames(", ") + ".";
        out << ".TP\n"
            << windowOptionRoff(option) << "\n"
            << withPlaceholders(help, placeholders(option.value)) << "\n";
    }
    out << ".SH EXIT STATUS\n0 when it ended normally or a running copy was started alike, 3 when a copy "
           "runs with other options, 4 when a copy holds the lock but does not answer.\n"
        << ".SH FILES\n.TP\n.I ~/.local/share/quenlar/\nThe data files of an installed copy.\n"
        << ".TP\n.I ~/.config/quenlar/openrgb\\-server.conf\nWhether the window serves OpenRGB clients "
           "(on=yes|no), and how: port=6742, listen=127.0.0.1, direct\\-layer=5 (1 to 5).\n"
        << ".TP\n.I ~/.config/autostart/quenlar\\-uk.desktop\nStarts the window, hidden, with the desktop "
           "session.\n"
        << ".SH SEE ALSO\nquenlar\\-ctl(1)\n";
    return out.str();
}

namespace {

// The words the completion offers at each place, from the command line's definition and the
// tables its commands take their values from.
struct CompletionWords {
    // Sets keep each word once and in sorted order, which is the order joined writes them in.
    std::set<std::string> commands, options, fields, keys, basics, actions;
    // The test is built as "$previous == a || $previous == b", one term for each action whose only
    // positional is PATH.
    std::string pathTest; // the actions of assign that take a path, as a bash test of $previous
};

CompletionWords completionWords(const CommandLine &commandLine) {
    CompletionWords words;
    for (const CLI::App *command : commandLine.commands())
        words.commands.insert(command->get_name());
    // The options the overview lists, and the program's own --help and --version.
    words.options = {"--help", "--version"};
    // Only options in kOptionGroups are offered. An option that takes a value is offered as
    // "--name=", and the script then adds no space after it.
    for (const char *group : kOptionGroups)
        for (const CLI::Option *option :
             commandLine.app().get_options([&](const CLI::Option *o) { return o->get_group() == group; }))
            words.options.insert("--" + option->get_lnames().front() + (option->get_expected_max() > 0 ? "=" : ""));
    for (const auto &field : settableFields())
        words.fields.insert(std::string(field.name) + "=");
    // Key labels and function names that a shell cannot take unquoted are left out rather than
    // quoted.
    for (const auto &key : keyTable())
        if (plainWord(key.label))
            words.keys.insert(std::string(key.label));
    for (const auto &function : basicFunctions())
        if (plainWord(function.englishName))
            words.basics.insert(std::string(function.englishName));
    // The actions of assign, and those that take a path (the computer opens or runs it).
    for (const CLI::App *action : CommandLine::subcommandsOf(*commandLine.app().get_subcommand("assign"))) {
        words.actions.insert(action->get_name());
        if (CommandLine::positionals(*action) == std::vector<std::string>{"PATH"})
            words.pathTest +=
                (words.pathTest.empty() ? "" : " || ") + std::string("$previous == ") + action->get_name();
    }
    return words;
}

} // namespace

// The generated function takes the first word before the cursor that does not start with '-' as
// the command. Before a command is given it completes options or command names. After it, position
// counts the words from the command to the cursor, e.g. "assign KEY |" is position 2, which offers
// the actions.
std::string ctlBashCompletion(const CommandLine &commandLine) {
    const CompletionWords words = completionWords(commandLine);
    std::ostringstream out;
    out << "# bash completion for quenlar-ctl, written by quenlar-ctl --bash-completion\n"
        << "_quenlar_ctl() {\n"
        << "    local cur=\"${COMP_WORDS[COMP_CWORD]}\" command=\"\" first=0 i\n"
        << "    local commands=\"" << joined(words.commands) << "\"\n"
        << "    local options=\"" << joined(words.options) << "\"\n"
        << "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
        << "        case \"${COMP_WORDS[i]}\" in\n"
        << "            -*) ;;\n"
        << "            *) command=\"${COMP_WORDS[i]}\"; first=$i; break ;;\n"
        << "        esac\n"
        << "    done\n"
        << "    if [[ -z $command ]]; then\n"
        << "        if [[ $cur == -* ]]; then\n"
        << "            COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
        << "            [[ ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null\n"
        << "        else\n"
        << "            COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\"))\n"
        << "        fi\n"
        << "        return 0\n"
        << "    fi\n"
        << "    local position=$((COMP_CWORD - first)) previous=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
        << "    case \"$command\" in\n"
        << "        set)\n"
        << "            COMPREPLY=($(compgen -W \"" << joined(words.fields) << "\" -- \"$cur\"))\n"
        << "            compopt -o nospace 2>/dev/null ;;\n"
        << "        assign)\n"
        << "            if ((position == 1)); then\n"
        << "                COMPREPLY=($(compgen -W \"" << joined(words.keys) << "\" -- \"$cur\"))\n"
        << "            elif ((position == 2)); then\n"
        << "                COMPREPLY=($(compgen -W \"" << joined(words.actions) << "\" -- \"$cur\"))\n"
        << "            elif [[ $previous == basic ]]; then\n"
        << "                COMPREPLY=($(compgen -W \"" << joined(words.basics) << "\" -- \"$cur\"))\n"
        << "            elif [[ " << words.pathTest << " ]]; then\n"
        << "                COMPREPLY=($(compgen -f -- \"$cur\"))\n"
        << "            fi ;;\n"
        << "        apply|report)\n"
        << "            COMPREPLY=($(compgen -f -- \"$cur\")) ;;\n";
    // The sub-commands and switches of each command ("macro show", "dump --json").
    for (const CLI::App *command : commandLine.commands()) {
        // After a command's own positional (assign KEY), its case above says what comes.
        const auto arguments = CommandLine::argumentWords(*command);
        // Only a command with argument words and no positional of its own gets a case here. Bash
        // takes the first pattern that matches, so set, assign, apply and report keep their cases
        // above.
        if (!arguments.empty() && CommandLine::positionals(*command).empty())
            out << "        " << command->get_name() << ")\n"
                << "            ((position == 1)) && COMPREPLY=($(compgen -W \""
                << joined({arguments.begin(), arguments.end()}) << "\" -- \"$cur\")) ;;\n";
    }
    out << "    esac\n"
        << "    return 0\n"
        << "}\n"
        << "complete -F _quenlar_ctl quenlar-ctl\n";
    return out.str();
}

} // namespace quenlar::ctl
