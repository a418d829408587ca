/*
 * Holds the window's command-line options and reads them. windowOptions() keeps one static table
 * of the options. parseProgramOptions splits each "--" argument at its first "=" and checks the
 * name against that table through known(). It then fills a ProgramOptions, writing any refusal
 * into `error`. firmwareNameList joins the firmware names for the refusal of a bad --firmware
 * value.
 */
#include "app/ProgramOptions.h"

#include <algorithm>
#include <array>

namespace quenlar {

std::span<const WindowOption> windowOptions() {
    static constexpr std::array<WindowOption, 5> kOptions{{
        {"--device", "hid|virtual[:STATE_FILE]",
         "The keyboard on USB (the default), or the virtual keyboard, remembering its state in STATE_FILE "
         "when one is named."},
        {"--firmware", "NAME", "The firmware variant the virtual keyboard plays."},
        {"--trace", "FILE", "Write every report and pause of the keyboard link to FILE, one line each."},
        {"--data-dir", "DIR", "Keep keymap.bin, MacroDefine.bin, VER.bin and Configure/ in DIR."},
        {"--version", "", "Print the version and end; given alone."},
    }};
    return kOptions;
}

std::string firmwareNameList() {
    std::string names;
    // A comma goes before every name but the first, giving "a, b, c".
    for (VirtualFirmware firmware : kAllFirmware)
        names += (names.empty() ? "" : ", ") + std::string(firmwareName(firmware));
    return names;
}

namespace {

bool known(std::string_view name) {
    return std::ranges::any_of(windowOptions(), [&](const WindowOption &option) { return option.name == name; });
}

void takeDevice(std::string_view value, ProgramOptions &options) {
    if (value == "hid") {
        options.device = ProgramOptions::Device::Hid;
    } else if (value == "virtual") {
        options.device = ProgramOptions::Device::Virtual;
        // A plain "virtual" clears a state file named by an earlier --device, so the last --device
        // given wins.
        options.stateFile.clear();
    } else if (value.starts_with("virtual:")) {
        options.device = ProgramOptions::Device::Virtual;
        // The 8 skips "virtual:", so "virtual:" alone leaves the state file empty, which keeps the
        // state in memory.
        options.stateFile = std::string(value.substr(8));
    } else {
        options.error = "--device takes hid, virtual or virtual:STATE_FILE";
    }
}

} // namespace

ProgramOptions parseProgramOptions(std::span<const char *const> arguments) {
    ProgramOptions options;
    // Index 0 is the program's own name.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (!argument.starts_with("--"))
            continue; // Qt's own options
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        // Without "=", the value is empty. "--trace" alone is then refused, and so is "--device"
        // alone. "--trace=a=b" gives the file "a=b".
        const std::string_view value = equals == std::string_view::npos ? "" : argument.substr(equals + 1);
        if (!known(name)) {
            // Parsing goes on after a refusal, and a later refusal replaces an earlier one.
            options.error = "unknown option " + std::string(argument);
        } else if (name == "--device") {
            takeDevice(value, options);
        } else if (name == "--trace") {
            options.traceFile = std::string(value);
            if (options.traceFile.empty())
                options.error = "--trace needs a file name";
        } else if (name == "--firmware") {
            if (const auto firmware = firmwareFromName(value))
                options.firmware = *firmware;
            else
                options.error = "--firmware needs one of " + firmwareNameList();
        } else if (name == "--version") {
            // Here --version is always refused, even if it is the only argument.
            options.error = "--version is given alone";
        }
        // --data-dir: dataPathsFromArguments
    }
    return options;
}

} // namespace quenlar
