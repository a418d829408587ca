#include "macro/MacroLibraryFile.h"

#include "macro/MacroLibraryCheck.h"
#include "macro/MacroMessages.h"
#include "model/FileIo.h"

#include <algorithm>
#include <system_error>

namespace quenlar {

namespace {
Result failure(MacroMessageId id, Language language, const std::string &detail) {
    return Result::failure(macroMessage(id, language).text + detail);
}
std::string unreadableProblem(Language language) {
    return language == Language::Chinese ? "无法读取该文件" : "the file cannot be read";
}

std::string keptAsideMessage(const std::filesystem::path &file, const std::filesystem::path &kept,
                             const std::string &problem, Language language) {
    const std::string name = file.filename().string();
    if (language == Language::Chinese)
        return "无法使用宏文件 " + name + "（" + problem + "）。\n该文件已保留为 " + kept.string() +
               "，程序在没有宏的情况下继续运行。\n";
    return "Cannot use the macro library " + name + " (" + problem + ").\nIt was kept as " + kept.string() +
           " and the program goes on with no macros.\n";
}

std::string leftInPlaceMessage(const std::filesystem::path &file, const std::string &problem, Language language) {
    if (language == Language::Chinese)
        return "无法使用宏文件 " + file.string() + "（" + problem + "），也无法将其改名保留；该文件保持原样，不会被覆盖，未载入任何宏。\n";
    return "Cannot use the macro library " + file.string() + " (" + problem +
           "), and it cannot be renamed to keep it: it is left as it is and nothing is saved over it; no macros are "
           "loaded.\n";
}
} // namespace

Result LoadMacroLibrary(const std::filesystem::path &file, MacroTable &table, Language language,
                        std::optional<std::filesystem::path> *keptAside) {
    table = MacroTable{};
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    std::string kept;
    if (status.type() != std::filesystem::file_type::not_found) {
        const auto bytes = readWholeFile(file);
        const auto problem = bytes ? macroLibraryProblem(*bytes, language) : std::nullopt;
        if (bytes && !problem) {
            std::copy_n(bytes->begin(), kMacroTableSize, tableBytes(table).begin());
            return Result::success();
        }
        // A folder or a device in its place is nothing the program wrote: it is left where it is.
        if (status.type() != std::filesystem::file_type::regular)
            return failure(MacroMessageId::LibraryUnreadable, language, file.string());
        const std::string what = problem ? *problem : unreadableProblem(language);
        const auto keptFile = keepAside(file);
        if (!keptFile)
            return Result::failure(leftInPlaceMessage(file, what, language));
        if (keptAside)
            *keptAside = *keptFile;
        kept = keptAsideMessage(file, *keptFile, what, language);
    }
    const Result written = writeFileAtomically(file, tableBytes(table));
    if (!written)
        return failure(MacroMessageId::LibraryNotCreated, language, kept + written.message());
    return kept.empty() ? Result::success() : Result::failure(kept);
}

Result SaveMacroLibrary(const std::filesystem::path &file, const MacroTable &table, Language language) {
    if (holdsUnusableFile(writeTarget(file), kMacroTableSize))
        return failure(MacroMessageId::LibraryNotSaved, language, file.string());
    const Result written = writeFileAtomically(file, tableBytes(table));
    if (!written)
        return failure(MacroMessageId::LibraryNotSaved, language, written.message());
    return Result::success();
}

} // namespace quenlar
