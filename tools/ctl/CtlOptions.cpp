/*
 * Registers quenlar-ctl's global options on a CLI11 app, where each one collects its raw words in
 * order, and then gives those words their meaning in CtlOptions. addGlobalOptions has to run
 * before CLI11 parses the command line, and toCtlOptions after it, because CLI11 fills the word
 * lists during parsing. Conversion runs the shared options first, then every --fault word, then
 * every --language word, and it stops at the first word it cannot read.
 */
#include "CtlOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>

namespace quenlar::ctl {

// Index 0 is the usual group and index 1 holds the testing faults; the option calls below pick a
// group by these indexes.
const char *const kOptionGroups[2] = {"options (before the command)", "faults of the virtual keyboard, for testing"};

namespace {

// Only whole, non-negative decimal text passes: "250" gives 250, while "250ms", "-3" and "" all
// give nullopt.
std::optional<int> number(const std::string &text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty() || value < 0)
        return std::nullopt;
    return value;
}

std::string unknown(const char *option, const std::string &value) {
    return std::string("unknown option --") + option + "=" + value;
}

bool takeFault(const std::string &value, VirtualKeyboardFaults &faults, std::string &error) {
    if (value == "drop-acks") {
        faults.dropAcknowledgements = true;
    } else if (value.starts_with("delay-acks=")) {
        // substr(11) skips "delay-acks=", which is 11 characters long; "delay-acks=250" gives a
        // delay of 250 ms.
        if (const auto ms = number(value.substr(11)))
            faults.acknowledgementDelay = std::chrono::milliseconds(*ms);
        else
            error = "--fault=delay-acks= needs a number of milliseconds";
    } else if (value.starts_with("cut-blocks=")) {
        // "cut-blocks=" is also 11 characters long, so the same offset yields the block count:
        // "cut-blocks=4" gives 4.
        if (const auto blocks = number(value.substr(11)))
            faults.blocksBeforeCut = *blocks;
        else
            error = "--fault=cut-blocks= needs a number of blocks";
    } else if (value == "wrong-answers") {
        faults.wrongAnswers = true;
    } else {
        error = unknown("fault", value);
    }
    // Success is told by an empty error, so each branch that fails must set error.
    return error.empty();
}

bool takeLanguage(const std::string &value, Language &language, std::string &error) {
    if (value == "english" || value == "en")
        language = Language::English;
    else if (value == "chinese" || value == "zh")
        language = Language::Chinese;
    else
        error = unknown("language", value);
    return error.empty();
}

} // namespace

// Every option except --yes keeps its words for toCtlOptions instead of converting them during
// parsing.
void addGlobalOptions(CLI::App &app, GlobalOptionWords &words, CtlOptions &options) {
    // The help of an option is its lines in the overview: "VALUE\tTEXT" after the option's name,
    // the text in a column of its own.
    auto option = [&](const char *name, std::vector<std::string> &values, const std::string &help, int group) {
        options::addValueOption(app, name, values, help)->group(kOptionGroups[group]);
    };
    option("--device", words.device,
           "=hid\tthe keyboard on USB (the default)\n"
           "=virtual[:FILE]\tthe virtual keyboard, remembering its configuration in FILE",
           0);
    option("--data-dir", words.dataDir, "=DIR\tkeymap.bin, MacroDefine.bin and Configure/ in DIR", 0);
    option("--trace", words.trace, "=FILE\twrite every report and pause of the link to FILE", 0);
    option("--language", words.language, "=english|chinese\tthe language of messages and basic-function names", 0);
    app.add_flag("--yes", options.yes, "\tanswer every confirmation with yes")->group(kOptionGroups[0]);
    option("--fault", words.fault, "=drop-acks | --fault=delay-acks=MS | --fault=cut-blocks=N | --fault=wrong-answers",
           1);
    option("--firmware", words.firmware, "=" + options::firmwareNames(" | "), 1);
}

bool toCtlOptions(const GlobalOptionWords &words, CtlOptions &options, std::string &error) {
    if (!options::toSharedOptions(words, options, error))
        return false;
    // Each --fault word sets one field, so several words combine; for a repeated delay-acks, the
    // last value wins.
    for (const auto &value : words.fault)
        if (!takeFault(value, options.faults, error))
            return false;
    // The last --language word wins; a word that is not understood stops the loop, even after
    // valid ones.
    for (const auto &value : words.language)
        if (!takeLanguage(value, options.language, error))
            return false;
    return true;
}

} // namespace quenlar::ctl
