#include "DashArguments.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace quenlar::ctl {

namespace {

// One of the command's switches as written: "--name", "--name=VALUE", or a short one alone ("-h").
const CLI::Option *switchNamed(const CLI::App &command, const std::string &word) {
    if (word.size() < 2 || word[0] != '-')
        return nullptr;
    const bool isLong = word[1] == '-';
    if (!isLong && word.size() != 2)
        return nullptr;
    const std::string name = isLong ? word.substr(0, word.find('=')) : word;
    const CLI::Option *option = command.get_option_no_throw(name);
    return option && option->nonpositional() ? option : nullptr;
}

bool takesNextWord(const CLI::Option &option, const std::string &word) {
    return word.find('=') == std::string::npos && option.get_expected_min() > 0;
}

// A word CLI11 would read as short switches: '-' and more, but not "--" and more ("-" alone is an
// argument to CLI11 already).
bool singleDashWord(const std::string &word) {
    return word.size() > 1 && word[0] == '-' && word[1] != '-';
}

// How many of the command's arguments are still to come after `given` of them: all of them, and
// the required ones alone (until those are given, a sub-command's name is an argument too).
struct Arguments {
    std::size_t all = 0, required = 0;
};

Arguments argumentsLeft(const CLI::App &command, std::size_t given) {
    Arguments left;
    for (const CLI::Option *option : command.get_options()) {
        if (option->nonpositional())
            continue;
        const auto most = static_cast<std::size_t>(std::max(option->get_items_expected_max(), 0));
        left.all += most;
        if (option->get_required())
            left.required += static_cast<std::size_t>(std::max(option->get_items_expected_min(), 0));
    }
    left.all = left.all > given ? left.all - given : 0;
    left.required = left.required > given ? left.required - given : 0;
    return left;
}

std::vector<const CLI::App *> subcommandsOf(const CLI::App &command) {
    return command.get_subcommands([](const CLI::App *) { return true; });
}

bool hasSubcommands(const CLI::App &command) {
    return !subcommandsOf(command).empty();
}

const CLI::App *subcommandNamed(const CLI::App &command, const std::string &word) {
    for (const CLI::App *sub : subcommandsOf(command))
        if (sub->check_name(word))
            return sub;
    return nullptr;
}

} // namespace

std::vector<std::string> withDashArguments(const CLI::App &program, std::vector<std::string> words) {
    const CLI::App *command = &program;
    std::size_t given = 0; // the command's arguments read so far
    std::size_t at = 0;
    for (; at < words.size(); ++at) {
        const std::string &word = words[at];
        if (word == "--")
            return words; // the user ended the switches already
        if (const CLI::Option *option = switchNamed(*command, word)) {
            at += takesNextWord(*option, word) ? 1 : 0;
            continue;
        }
        if (singleDashWord(word)) {
            if (!hasSubcommands(*command) && argumentsLeft(*command, given).all > 0)
                break; // an argument of the command, from here on
            continue;  // CLI11 says what is wrong with it
        }
        if (argumentsLeft(*command, given).required == 0)
            if (const CLI::App *sub = subcommandNamed(*command, word)) {
                command = sub;
                given = 0;
                continue;
            }
        ++given;
    }
    if (at == words.size())
        return words;
    // The command takes no sub-command: the rest of the line is its switches and arguments.
    std::vector<std::string> arranged(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(at));
    std::vector<std::string> arguments;
    for (; at < words.size(); ++at) {
        const std::string &word = words[at];
        if (word == "--") {
            arguments.insert(arguments.end(), words.begin() + static_cast<std::ptrdiff_t>(at) + 1, words.end());
            break;
        }
        const CLI::Option *option = switchNamed(*command, word);
        if (!option && !word.starts_with("--")) {
            arguments.push_back(word);
            continue;
        }
        arranged.push_back(word); // a switch, known or not
        if (option && takesNextWord(*option, word) && at + 1 < words.size())
            arranged.push_back(words[++at]);
    }
    arranged.push_back("--");
    arranged.insert(arranged.end(), arguments.begin(), arguments.end());
    return arranged;
}

} // namespace quenlar::ctl
