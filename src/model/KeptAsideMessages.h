#pragma once
// What the user is told when a data file the program cannot use (keymap.bin, MacroDefine.bin) was
// kept aside under a new name, or could not even be renamed, in both interface languages.

#include "model/Language.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quenlar {

struct DataFileTexts {
    std::string_view english;       // "the key settings file"
    std::string_view chinese;       // "按键设置文件"
    std::string_view englishGoesOn; // "the default settings"
    std::string_view chineseGoesOn; // "默认设置"
};

// The problem named for a file that cannot be read at all.
std::string unreadableFileProblem(Language language);

// "Cannot use the key settings file keymap.bin (PROBLEM).\nIt was kept as PATH and the program goes
// on with the default settings.\n"
std::string keptAsideMessage(const DataFileTexts &texts, const std::filesystem::path &file,
                             const std::filesystem::path &kept, const std::string &problem, Language language);

// The file could not be renamed: it stays, and nothing is saved over it.
std::string leftInPlaceMessage(const DataFileTexts &texts, const std::filesystem::path &file,
                               const std::string &problem, Language language);

} // namespace quenlar
