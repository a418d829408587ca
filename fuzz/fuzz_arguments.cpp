// quenlar-ctl's command line: the global options as CLI11 takes them and their meaning, then
// FIELD=VALUE assignments, from arbitrary words.
#include "CtlOptions.h"
#include "FieldAssignments.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

using namespace quenlar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<std::string> words(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            words.emplace_back();
        else
            words.back() += static_cast<char>(data[i]);
    }
    CLI::App app;
    app.allow_extras();
    ctl::GlobalOptionWords optionWords;
    ctl::CtlOptions options;
    ctl::addGlobalOptions(app, optionWords, options);
    std::string error;
    try {
        std::vector<std::string> reversed(words.rbegin(), words.rend());
        app.parse(reversed);
        (void)ctl::toCtlOptions(optionWords, options, error);
    } catch (const CLI::ParseError &) {
        // a refused command line: what matters is that nothing else goes wrong
    }
    error.clear();
    if (auto assignments = ctl::parseFieldAssignments(words, error)) {
        KeyboardState state;
        ctl::applyFieldAssignments(*assignments, state);
    }
    return 0;
}
