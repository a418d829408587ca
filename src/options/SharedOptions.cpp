/*
 * Turns the raw values of the shared options into a SharedOptions, option by option and in the
 * order given, so a later value overwrites an earlier one. The first value not understood stops
 * the work and leaves an error text. addValueOption and firmwareNames serve the programs' own
 * command lines and help.
 */
#include "options/SharedOptions.h"

#include <CLI/CLI.hpp>

namespace quenlar::options {

namespace {

std::string unknown(const char *option, const std::string &value) {
    return std::string("unknown option --") + option + "=" + value;
}

bool takeDevice(const std::string &value, SharedOptions &options, std::string &error) {
    // Every device form resets stateFile, so "--device=hid" after "--device=virtual:FILE" drops
    // the file.
    if (value == "hid") {
        options.virtualDevice = false;
        options.stateFile.clear();
    } else if (value == "virtual") {
        options.virtualDevice = true;
        options.stateFile.clear();
    } else if (value.starts_with("virtual:")) {
        options.virtualDevice = true;
        // The state file is what follows the 8 characters of "virtual:"; "virtual:" alone is
        // refused.
        options.stateFile = value.substr(8);
        if (options.stateFile.empty())
            error = "--device=virtual: needs a state file name after the colon";
    } else {
        error = unknown("device", value);
    }
    return error.empty();
}

// A file or folder name: the last one given, which may not be empty.
bool takeName(const char *option, const std::vector<std::string> &values, std::string &name, std::string &error) {
    // An empty value is refused at once; otherwise the last value given wins.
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

CLI::Option *addValueOption(CLI::App &app, const std::string &name, std::vector<std::string> &values,
                            const std::string &help) {
    // Each occurrence takes exactly one value, all occurrences are kept in order, and no extra
    // words are taken after the value.
    return app.add_option(name, values, help)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false)
        ->type_name("VALUE");
}

std::string firmwareNames(const char *separator) {
    std::string names;
    for (VirtualFirmware firmware : kAllFirmware)
        names += (names.empty() ? "" : separator) + std::string(firmwareName(firmware));
    return names;
}

bool toSharedOptions(const SharedOptionWords &words, SharedOptions &options, std::string &error) {
    for (const auto &value : words.device)
        if (!takeDevice(value, options, error))
            return false;
    for (const auto &value : words.firmware) {
        const auto firmware = firmwareFromName(value);
        if (!firmware) {
            error = "--firmware= needs one of " + firmwareNames(", ");
            return false;
        }
        options.firmware = *firmware;
    }
    // The trace file is checked before the data folder. The && stops at the first failure, leaving
    // that error set.
    return takeName("trace", words.trace, options.traceFile, error) &&
           takeName("data-dir", words.dataDir, options.dataDir, error);
}

} // namespace quenlar::options
