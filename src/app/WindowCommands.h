#pragma once
// What the main window's commands do to the program's images, records and files, apart from
// drawing: apply, revert, factory reset, close, the refresh after a read, and the checks that
// decide whether a firmware update is offered. The window runs these on its worker, on a copy of
// the application's state whose `waits` the window can cancel, and shows the outcome.

#include "app/ApplicationState.h"
#include "device/HidLink.h"
#include "model/Result.h"

#include <filesystem>

namespace quenlar {

// VER.bin: a 12-byte text whose characters at offsets 5 and 7 are the major and minor digits.
// A missing or short file gives 0.0.
PackagedVersion readPackagedVersion(const std::filesystem::path &file);

// The refresh's question: never for a keyboard 1.x with x below 10; otherwise when the packaged
// firmware is newer than the keyboard's.
bool firmwareUpdateOffered(const VersionCopy &keyboard, PackagedVersion packaged);

struct ApplyOutcome {
    bool keyboardPresent = false; // false: nothing was sent or committed
    WriteAllOutcome write;        // how write-all went (when the keyboard was present)
    Result saved = Result::success();
    bool ok() const { return keyboardPresent && write.result.ok(); }
};

// Apply: write-all, then commit images and records and save keymap.bin. Without a keyboard, or
// when the keyboard does not answer, nothing is committed; the working image and records stay
// and are saved to keymap.bin so that the changes are not lost.
ApplyOutcome applyChanges(ApplicationState &app, HidLink &link);

// Another program wrote the keyboard, which now holds `read`: the images take it as
// KeyboardImages::takeKeyboard says, the key marks are recomputed and keymap.bin is saved.
Result takeKeyboardChanges(ApplicationState &app, const KeyboardState &read);

// When another program wrote the keyboard since the link last read or wrote all of it (and the
// keyboard is there): the keyboard is read and its changes taken as takeKeyboardChanges says.
// read fails when the read did; taken tells whether anything was read.
struct ElsewhereOutcome {
    LinkResult read = LinkResult::success();
    bool taken = false;
};
ElsewhereOutcome takeChangesMadeElsewhere(ApplicationState &app, HidLink &link);

// Revert: the working image and records become the synced ones again, the key marks are
// recomputed and keymap.bin is saved. Nothing is sent.
Result revertChanges(ApplicationState &app);

// Factory reset after the user agreed: the keyboard's reset and read, then the key marks and
// records of a fresh keyboard; committed and saved only when keymap.bin can be written. When the
// reset could not be sent or read back, nothing in memory changes (the message says which).
struct FactoryResetOutcome {
    FactoryResetResult reset;
    Result saved = Result::success();
};
FactoryResetOutcome factoryReset(ApplicationState &app, HidLink &link);

// Close: keymap.bin from the synced image and key records, dropping what was never applied
// here; what another program changed in the file meanwhile stays.
Result saveSyncedKeymap(ApplicationState &app);

// The refresh's data steps: the keyboard's own report rate (and, for a full refresh, its
// lighting) back into the working image, the key marks recomputed and keymap.bin saved. Without
// a keyboard the report rate it last reported or accepted is put back.
Result refreshData(ApplicationState &app, HidLink &link, bool withLighting);

} // namespace quenlar
