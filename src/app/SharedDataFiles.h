#pragma once
// The window shares keymap.bin and MacroDefine.bin with other programs (quenlar-ctl): it never
// writes an older copy over a newer file. It remembers each file as it last loaded or saved it (the base); before a
// save, under the data folder's lock, it reads the file again, and when another program changed it, every setting the
// window did not change itself takes the file's value (a three-way merge per key action, macro slot, preset colour,
// other field, key record and macro: model/ThreeWayMerge.h). Where both changed the same setting differently, the user
// chooses whose to keep. When the files change while the window is open, it takes in the same way what it has not
// changed itself, without asking; those conflicts wait for the save.

#include "app/ApplicationState.h"
#include "model/Result.h"

namespace quenlar {

// After the loads at start: the bases are what memory now holds.
void rememberLoadedFiles(ApplicationState &app);

// keymap.bin from state and records (the working copies, or the synced ones at close), merged
// with another program's changes first; what the merge takes from the file lands in state and
// records too. Fails with the message of a busy folder or of the write.
Result saveKeymapShared(ApplicationState &app, KeyboardState &state, HostKeyRecords &records);

// The macro manager's OK: the library merged with another program's changes, its slots packed
// into the working image, keymap.bin merged, and both files written as a pair.
Result saveMacrosShared(ApplicationState &app);

// Another program changed the files: the working image, records and library take what the window
// has not changed itself. True when anything was taken.
bool takeChangesFromFiles(ApplicationState &app);

} // namespace quenlar
