#pragma once
// What the user is told when a data file the program cannot use (keymap.bin, MacroDefine.bin) was
// kept aside under a new name, or could not even be renamed.

#include "model/Text.h"

#include <filesystem>

namespace quenlar {

// The words for one data file, marked QUENLAR_NOOP(kKeptAsideContext, ...).
inline constexpr const char *kKeptAsideContext = "KeptAsideMessages";
struct DataFileTexts {
    const char *file;   // "the key settings file"
    const char *goesOn; // "the default settings"
};

// The problem named for a file that cannot be read at all.
Text unreadableFileProblem();

// "Cannot use the key settings file keymap.bin (PROBLEM).\nIt was kept as PATH and the program goes
// on with the default settings.\n"
Text keptAsideMessage(const DataFileTexts &texts, const std::filesystem::path &file, const std::filesystem::path &kept,
                      const Text &problem);

// The file could not be renamed: it stays, and nothing is saved over it.
Text leftInPlaceMessage(const DataFileTexts &texts, const std::filesystem::path &file, const Text &problem);

} // namespace quenlar
