/*
 * Loads, packs from and saves MacroDefine.bin. Loading reads the file, checks it with
 * macroLibraryProblem and copies it into the table. A bad regular file is renamed aside and
 * replaced by an empty library, written atomically. Saving refuses to replace an unusable file and
 * otherwise writes atomically.
 */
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
// Puts the macro message's text in front of a detail, such as a path or an I/O message.
Result failure(MacroMessageId id, const Text &detail) {
    return Result::failure(joined(macroMessage(id).text, detail));
}

constexpr DataFileTexts kLibraryTexts{QUENLAR_NOOP("KeptAsideMessages", "the macro library"),
                                      QUENLAR_NOOP("KeptAsideMessages", "no macros")};
} // namespace

Result loadMacroLibrary(const std::filesystem::path &file, MacroTable &table,
                        std::optional<std::filesystem::path> *keptAside) {
    // Cleared first, so every failure path leaves an empty table rather than earlier contents.
    table = MacroTable{};
    std::error_code error;
    // With the error_code form nothing throws. A failed status gives type none, which takes the
    // read path below, not the creation path.
    const auto status = std::filesystem::status(file, error);
    Text kept;
    if (status.type() != std::filesystem::file_type::not_found) {
        const auto bytes = readWholeFile(file);
        // The check runs only on bytes that were read; a failed read leaves both bytes and problem
        // empty.
        const auto problem = bytes ? macroLibraryProblem(*bytes) : std::nullopt;
        if (bytes && !problem) {
            std::copy_n(bytes->begin(), kMacroTableSize, tableBytes(table).begin());
            return Result::success();
        }
        // A folder or a device in its place is nothing the program wrote: it is left where it is.
        if (status.type() != std::filesystem::file_type::regular)
            return failure(MacroMessageId::LibraryUnreadable, untranslated(file.string()));
        // The reason shown is the check's message, or a general unreadable-file text when the read
        // itself failed.
        const Text what = problem ? *problem : unreadableFileProblem();
        const auto keptFile = keepAside(file);
        // When the rename fails, nothing is written over the file.
        if (!keptFile)
            return Result::failure(leftInPlaceMessage(kLibraryTexts, file, what));
        if (keptAside)
            *keptAside = *keptFile;
        // Kept until the end, so the empty library is still created and the notice still reaches
        // the caller.
        kept = keptAsideMessage(kLibraryTexts, file, *keptFile, what);
    }
    // Reached for a missing file or after keeping one aside; writes the cleared table.
    const Result written = writeFileAtomically(file, tableBytes(table));
    if (!written)
        return failure(MacroMessageId::LibraryNotCreated, joined(kept, written.message()));
    // Even a successful creation after keeping a file aside returns failure, carrying the notice
    // as its message.
    return kept.empty() ? Result::success() : Result::failure(kept);
}

void packSlotsFromLibrary(const std::filesystem::path &file, KeyboardState &state) {
    const auto bytes = readWholeFile(file);
    // Unlike loading, nothing is renamed or written here; the slots keep what they held.
    if (!bytes || macroLibraryProblem(*bytes))
        return;
    auto table = std::make_unique<MacroTable>();
    std::copy_n(bytes->begin(), kMacroTableSize, tableBytes(*table).begin());
    packMacroSlots(*table, state);
}

Result saveMacroLibrary(const std::filesystem::path &file, const MacroTable &table) {
    // The file at writeTarget(file) is tested against kMacroTableSize; one that fails is left
    // untouched.
    if (holdsUnusableFile(writeTarget(file), {kMacroTableSize}))
        return failure(MacroMessageId::LibraryNotSaved, untranslated(file.string()));
    const Result written = writeFileAtomically(file, tableBytes(table));
    if (!written)
        return failure(MacroMessageId::LibraryNotSaved, written.message());
    return Result::success();
}

} // namespace quenlar
