#include "CtlOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>

namespace quenlar::ctl {

const char *const kOptionGroups[2] = {"options (before the command)", "faults of the virtual keyboard, for testing"};

namespace {

std::string firmwareNames(const char *separator) {
    std::string names;
    for (VirtualFirmware firmware : kAllFirmware)
        names += (names.empty() ? "" : separator) + std::string(firmwareName(firmware));
    return names;
}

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

bool takeDevice(const std::string &value, CtlOptions &options, std::string &error) {
    if (value == "hid") {
        options.virtualDevice = false;
        options.stateFile.clear();
    } else if (value == "virtual") {
        options.virtualDevice = true;
    } else if (value.starts_with("virtual:")) {
        options.virtualDevice = true;
        options.stateFile = value.substr(8);
        if (options.stateFile.empty())
            error = "--device=virtual: needs a state file name after the colon";
    } else {
        error = unknown("device", value);
    }
    return error.empty();
}

bool takeFault(const std::string &value, VirtualKeyboardFaults &faults, std::string &error) {
    if (value == "drop-acks") {
        faults.dropAcknowledgements = true;
    } else if (value.starts_with("delay-acks=")) {
        if (const auto ms = number(value.substr(11)))
            faults.acknowledgementDelay = std::chrono::milliseconds(*ms);
        else
            error = "--fault=delay-acks= needs a number of milliseconds";
    } else if (value.starts_with("cut-blocks=")) {
        if (const auto blocks = number(value.substr(11)))
            faults.blocksBeforeCut = *blocks;
        else
            error = "--fault=cut-blocks= needs a number of blocks";
    } else if (value == "wrong-answers") {
        faults.wrongAnswers = true;
    } else {
        error = unknown("fault", value);
    }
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

// A file or folder name: the last one given, which may not be empty.
bool takeName(const char *option, const std::vector<std::string> &values, std::string &name, std::string &error) {
    for (const auto &value : values) {
        if (value.empty()) {
            error = unknown(option, value);
            return false;
        }
        name = value;
    }
    return true;
}

} // namespace

void addGlobalOptions(CLI::App &app, GlobalOptionWords &words, CtlOptions &options) {
    // The help of an option is its lines in the overview: "VALUE\tTEXT" after the option's name,
    // the text in a column of its own.
    auto option = [&](const char *name, std::vector<std::string> &values, const std::string &help, int group) {
        // One value after each option (--device=hid), every occurrence kept in order.
        app.add_option(name, values, help)
            ->expected(1)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
            ->allow_extra_args(false)
            ->group(kOptionGroups[group])
            ->type_name("VALUE");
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
    option("--firmware", words.firmware, "=" + firmwareNames(" | "), 1);
}

bool toCtlOptions(const GlobalOptionWords &words, CtlOptions &options, std::string &error) {
    for (const auto &value : words.device)
        if (!takeDevice(value, options, error))
            return false;
    for (const auto &value : words.fault)
        if (!takeFault(value, options.faults, error))
            return false;
    for (const auto &value : words.firmware) {
        const auto firmware = firmwareFromName(value);
        if (!firmware) {
            error = "--firmware= needs one of " + firmwareNames(", ");
            return false;
        }
        options.faults.firmware = *firmware;
    }
    for (const auto &value : words.language)
        if (!takeLanguage(value, options.language, error))
            return false;
    return takeName("trace", words.trace, options.traceFile, error) &&
           takeName("data-dir", words.dataDir, options.dataDir, error);
}

} // namespace quenlar::ctl
