#pragma once
// MacroDefine.bin, the computer's copy of every macro: the 190 records (MacroRecord) one after the
// other (record i at offset 894 * i), exactly 169860 bytes, no header, no checksum. The window
// loads it at start and works on its table in memory; the file is written when the macro manager
// closes with OK (and by quenlar-ctl's macro commands), together with keymap.bin, whose macro
// slots it fills (MacroPairFile.h).

#include "macro/MacroRecord.h"
#include "model/KeyboardState.h"
#include "model/Result.h"

#include <filesystem>
#include <optional>

namespace quenlar {

inline constexpr const char *kMacroLibraryFileName = "MacroDefine.bin";

// Fills table from file, byte for byte, when the file passes macroLibraryProblem
// (MacroLibraryCheck.h). A missing file is created holding the empty table. A file that exists
// but cannot be read or is not a sound library is kept aside (keepAside; its new path lands in
// *keptAside when asked for), the table stays empty and a new empty library is created, so a
// later save cannot destroy it; when it cannot even be renamed it stays as it is. Those cases and
// a failed creation return a message.
Result loadMacroLibrary(const std::filesystem::path &file, MacroTable &table,
                        std::optional<std::filesystem::path> *keptAside = nullptr);

// Packs the macros of the library in `file` into the macro slots of `state` (packMacroSlots), as
// every save of keymap.bin does, so that a keymap.bin started afresh holds the library's macros,
// not empty slots that an apply would send over the keyboard's. Reads only: a library that is
// missing or not sound changes nothing here (loadMacroLibrary deals with it).
void packSlotsFromLibrary(const std::filesystem::path &file, KeyboardState &state);

// Writes the whole table to file through a temporary file and a rename, so a failed save leaves
// the old file as it was. A file there that cannot be read or has the wrong size (one that could
// not be kept aside) is not replaced.
Result saveMacroLibrary(const std::filesystem::path &file, const MacroTable &table);

} // namespace quenlar
