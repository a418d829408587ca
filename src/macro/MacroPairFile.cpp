/*
 * Builds keymap.bin's bytes from state and records, then writes them with the table's bytes
 * through writeFilesTogether. That write receives the data folder and the atStep callback. Any
 * failure is reported under the library-not-saved text.
 */
#include "macro/MacroPairFile.h"

#include "keymap/KeymapFile.h"
#include "macro/MacroMessages.h"

#include <array>

namespace quenlar {

Result saveKeymapAndMacros(const DataPaths &paths, const KeyboardState &state, const HostKeyRecords &records,
                           const MacroTable &table, const std::function<void(PairedWriteStep)> &atStep) {
    const std::vector<uint8_t> keymap = keymapFileBytes(state, records);
    // The library entry views the table's own memory through tableBytes, so the table must stay
    // unchanged until the write returns.
    const std::array<FileContent, 2> files{FileContent{paths.keymapFile(), keymap},
                                           FileContent{paths.macroLibraryFile(), tableBytes(table)}};
    if (Result written = writeFilesTogether(paths.dataFolder, files, atStep); !written)
        return Result::failure(joined(macroMessage(MacroMessageId::LibraryNotSaved).text, written.message()));
    return Result::success();
}

} // namespace quenlar
