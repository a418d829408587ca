#include "macro/MacroLibraryFile.h"

#include "macro/MacroLibraryCheck.h"
#include "macro/MacroMessages.h"
#include "macro/MacroSlots.h"
#include "model/FileIo.h"
#include "model/KeptAsideMessages.h"

#include <algorithm>
#include <memory>
#include <system_error>

namespace quenlar {

namespace {
Result failure(MacroMessageId id, Language language, const std::string &detail) {
    return Result::failure(macroMessage(id, language).text + detail);
}

constexpr DataFileTexts kLibraryTexts{"the macro library", "宏文件", "no macros", "空的宏列表"};
} // namespace

Result loadMacroLibrary(const std::filesystem::path &file, MacroTable &table, Language language,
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
        const std::string what = problem ? *problem : unreadableFileProblem(language);
        const auto keptFile = keepAside(file);
        if (!keptFile)
            return Result::failure(leftInPlaceMessage(kLibraryTexts, file, what, language));
        if (keptAside)
            *keptAside = *keptFile;
        kept = keptAsideMessage(kLibraryTexts, file, *keptFile, what, language);
    }
    const Result written = writeFileAtomically(file, tableBytes(table));
    if (!written)
        return failure(MacroMessageId::LibraryNotCreated, language, kept + written.message());
    return kept.empty() ? Result::success() : Result::failure(kept);
}

void packSlotsFromLibrary(const std::filesystem::path &file, KeyboardState &state) {
    const auto bytes = readWholeFile(file);
    if (!bytes || macroLibraryProblem(*bytes, Language::English))
        return;
    auto table = std::make_unique<MacroTable>();
    std::copy_n(bytes->begin(), kMacroTableSize, tableBytes(*table).begin());
    packMacroSlots(*table, state);
}

Result saveMacroLibrary(const std::filesystem::path &file, const MacroTable &table, Language language) {
    if (holdsUnusableFile(writeTarget(file), {kMacroTableSize}))
        return failure(MacroMessageId::LibraryNotSaved, language, file.string());
    const Result written = writeFileAtomically(file, tableBytes(table));
    if (!written)
        return failure(MacroMessageId::LibraryNotSaved, language, written.message());
    return Result::success();
}

} // namespace quenlar
