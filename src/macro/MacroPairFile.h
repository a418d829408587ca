#pragma once
// keymap.bin and MacroDefine.bin saved as a pair: keymap.bin's macro slots are packed from the
// library, so after the macro manager's OK both files change, and a crash at any moment leaves
// either both old or (once the next program takes the data folder's lock) both new
// (model/PairedWrite.h).

#include "keymap/HostKeyRecord.h"
#include "keymap/ProgramFolder.h"
#include "macro/MacroRecord.h"
#include "model/KeyboardState.h"
#include "model/PairedWrite.h"
#include "model/Result.h"

#include <functional>

namespace quenlar {

// Call with the data folder's lock held. Fails with a message; the files then are as they were,
// or the next start finishes the write.
Result saveKeymapAndMacros(const DataPaths &paths, const KeyboardState &state, const HostKeyRecords &records,
                           const MacroTable &table, const std::function<void(PairedWriteStep)> &atStep = {});

} // namespace quenlar
