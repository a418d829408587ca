/*
 * Parses the window program's command line with CLI11, driven by the table windowOptions returns.
 * Switches become flags on WindowProgramOptions, while valued options collect their words in
 * SharedOptionWords, which toSharedOptions then interprets. Every refusal is reported through
 * options.error rather than thrown, and windowUsage gives the lines to show under it.
 */
#include "options/WindowOptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cassert>
#include <utility>

namespace quenlar::options {

std::span<const WindowOption> windowOptions() {
    static constexpr std::array<WindowOption, 6> kOptions{{
        {"--device", "hid|virtual[:STATE_FILE]",
         "The keyboard on USB (the default), or the virtual keyboard, remembering its state in STATE_FILE "
         "when one is named."},
        {"--firmware", "NAME", "The firmware variant the virtual keyboard plays."},
        {"--trace", "FILE", "Write every report and pause of the keyboard link to FILE, one line each."},
        {"--data-dir", "DIR", "Keep keymap.bin, MacroDefine.bin, VER.bin and Configure/ in DIR."},
        {"--hidden", "",
         "Start in the tray without showing the window (minimised where the desktop has no tray), as the "
         "desktop session's autostart entry does."},
        {"--version", "", "Print the version and end; given alone."},
    }};
    return kOptions;
}

std::string windowUsage() {
    return "usage: quenlar-uk [--device=hid|virtual[:STATE_FILE]] [--firmware=NAME] [--trace=FILE] "
           "[--data-dir=DIR] [--hidden]\n"
           "       quenlar-uk --version\n"
           "  --firmware: how the virtual keyboard's firmware behaves: " +
           firmwareNames(", ") + "\n";
}

WindowProgramOptions parseWindowOptions(std::span<const char *const> arguments) {
    WindowProgramOptions options;
    SharedOptionWords words;
    CLI::App app("quenlar-uk");
    app.set_help_flag(); // --help is not one of the window's options
    // Maps each valued option's name to the list that collects its words; every valued entry of
    // the table must appear here.
    const std::pair<std::string_view, std::vector<std::string> *> valuesOf[] = {{"--device", &words.device},
                                                                                {"--firmware", &words.firmware},
                                                                                {"--trace", &words.trace},
                                                                                {"--data-dir", &words.dataDir}};
    for (const WindowOption &option : windowOptions()) {
        const std::string name(option.name), help(option.help);
        if (option.value.empty()) { // the switches: --hidden and --version
            // A switch other than --hidden is taken to be --version.
            app.add_flag(name, option.name == "--hidden" ? options.hidden : options.version, help);
            continue;
        }
        const auto values = std::find_if(std::begin(valuesOf), std::end(valuesOf),
                                         [&](const auto &entry) { return entry.first == option.name; });
        assert(values != std::end(valuesOf) && "every valued option of the window is a shared one");
        addValueOption(app, name, *values->second, help);
    }

    // Only the words that start with "--" are the window's; Qt takes the others for itself.
    std::vector<std::string> ours;
    // Counts down from the last argument and stops before index 0, the program's own name. For
    // example, {program, -platform, xcb, --hidden} gives ours = {--hidden}.
    for (std::size_t i = arguments.size(); i-- > 1;)
        if (std::string_view(arguments[i]).starts_with("--"))
            ours.emplace_back(arguments[i]); // CLI11 takes them last first
    // The count is taken before parse empties ours. It lets --version alongside any other "--"
    // word be refused below; "--version --hidden" gives 2.
    const std::size_t given = ours.size();
    try {
        app.parse(ours); // takes the words out of `ours`
    } catch (const CLI::ParseError &error) {
        // Unknown options and options without their value end up here, with CLI11's message as the
        // error.
        options.error = error.what();
        return options;
    }
    if (options.version && given > 1) {
        options.error = "--version is given alone";
        return options;
    }
    // A failure here leaves its message in options.error; fields already taken stay set.
    toSharedOptions(words, options, options.error);
    return options;
}

} // namespace quenlar::options
