#pragma once
// keymap.bin and MacroDefine.bin as the pair the programs save together: what a test writes into
// them, and loading both as a starting program does, under the data folder's lock.

#include "keymap/KeymapFile.h"
#include "keymap/ProgramFolder.h"
#include "macro/MacroLibraryFile.h"
#include "model/DataFolderLock.h"

#include <memory>
#include <string>

namespace quenlar::testing {

// A macro named by one letter, played once, its device events all `fill`.
inline MacroRecord namedMacro(char16_t letter, uint8_t fill) {
    MacroRecord record;
    record.name[0] = letter;
    record.loopCount = 1;
    record.deviceEvents.fill(fill);
    return record;
}

// What the two files hold: keymap.bin's image and key records, MacroDefine.bin's macros (the
// large tables on the heap).
struct PairFiles {
    KeyboardState state;
    std::unique_ptr<HostKeyRecords> records = std::make_unique<HostKeyRecords>();
    std::unique_ptr<MacroTable> macros = std::make_unique<MacroTable>();
};

// Loads both files under the data folder's lock. Empty when the lock was had and both files
// loaded; otherwise every problem, one a line.
inline std::string loadPairFiles(const DataPaths &paths, PairFiles &files, const std::string &program = "test") {
    DataFolderLock lock(paths.dataFolder, program);
    if (Result locked = lock.acquire(); !locked)
        return "the data folder stayed locked: " + locked.message().english();
    std::string problems;
    if (Result r = loadMacroLibrary(paths.macroLibraryFile(), *files.macros); !r)
        problems += r.message().english() + "\n";
    if (Result r = loadKeymapFile(paths.keymapFile(), KeymapLoadMode::Full, files.state, *files.records); !r)
        problems += r.message().english() + "\n";
    return problems;
}

} // namespace quenlar::testing
