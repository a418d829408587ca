/*
 * Turns the text of a desktop entry into a command to start. parseDesktopEntry walks the lines,
 * keeps only keys inside the [Desktop Entry] group and unescapes their values. It passes the first
 * Exec value to splitExecLine, which breaks it into arguments with quotes and field codes handled.
 * isDesktopEntryPath looks only at how the file name ends.
 */
#include "platform/DesktopEntry.h"

#include <sstream>

namespace quenlar {

namespace {

// The escapes every string value of a desktop entry may hold: \s \n \t \r \\ (others are kept).
std::string unescapeValue(const std::string &value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash that ends the value has nothing to escape and is copied as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (const char next = value[++i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            // Unknown escapes keep both characters, so a backslash before x stays a backslash and
            // x.
            out += '\\';
            out += next;
            break;
        }
    }
    return out;
}

std::string trimmed(const std::string &text) {
    // Carriage returns count as blanks, so lines of files with CRLF endings still match their
    // keys; an all-blank line becomes empty.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

std::optional<std::vector<std::string>> splitExecLine(const std::string &exec) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;   // an argument started, possibly empty ("")
    bool dropArgument = false; // it consisted of a field code alone
    bool quoted = false;
    auto finish = [&] {
        // An argument that held only field codes vanishes: "app %f" gives just "app". In "x%f" the
        // argument keeps "x", and a quoted "" stays as an empty argument.
        if (inArgument && !(dropArgument && current.empty()))
            arguments.push_back(current);
        current.clear();
        inArgument = dropArgument = false;
    };
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        // Inside quotes, blanks and percent signs are literal and a backslash takes whatever
        // character follows. A closing quote does not end the argument, so a"b c"d gives "ab cd".
        if (quoted) {
            if (c == '"')
                quoted = false;
            else if (c == '\\' && i + 1 < exec.size())
                current += exec[++i];
            else
                current += c;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n') {
            finish();
        } else if (c == '"') {
            quoted = inArgument = true;
        } else if (c == '%' && i + 1 < exec.size()) {
            const char code = exec[++i];
            if (code == '%')
                current += '%';
            else
                dropArgument = true; // %f %F %u %U %d %D %n %N %i %c %k %v %m: nothing to put here
            inArgument = true;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quoted)
        return std::nullopt;
    finish();
    // An Exec made only of field codes, or whose first argument is an empty quoted string, has no
    // program to start.
    if (arguments.empty() || arguments[0].empty())
        return std::nullopt;
    return arguments;
}

std::optional<DesktopEntryCommand> parseDesktopEntry(const std::string &text) {
    std::istringstream lines(text);
    bool inMainGroup = false;
    bool sawMainGroup = false;
    std::optional<std::string> exec;
    DesktopEntryCommand command;
    for (std::string line; std::getline(lines, line);) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            inMainGroup = line == "[Desktop Entry]";
            sawMainGroup = sawMainGroup || inMainGroup;
            continue;
        }
        if (!inMainGroup)
            continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = trimmed(line.substr(0, equals));
        const std::string value = unescapeValue(trimmed(line.substr(equals + 1)));
        // Keys are matched exactly, so localised forms such as Exec[de] are ignored. The first
        // Exec wins, and the first non-empty Path wins.
        if (key == "Exec" && !exec)
            exec = value;
        else if (key == "Path" && command.folder.empty())
            command.folder = value;
    }
    if (!sawMainGroup || !exec)
        return std::nullopt;
    auto arguments = splitExecLine(*exec);
    if (!arguments)
        return std::nullopt;
    command.arguments = std::move(*arguments);
    return command;
}

bool isDesktopEntryPath(const std::string &path) {
    constexpr std::string_view suffix = ".desktop";
    // The name must be longer than the suffix, so ".desktop" alone is rejected; the match is
    // case-sensitive.
    return path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace quenlar
