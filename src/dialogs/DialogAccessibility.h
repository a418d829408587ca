#pragma once
// The skinned dialogs as assistive technology sees them: each dialog's drawn buttons, tick
// boxes, page tabs and choices (SkinnedDialog::drawnControls) become accessible children of the
// dialog, and its real fields and lists carry the labels drawn beside them as their names.

namespace quenlar::dialogs {

class SkinnedDialog;

// Installs, once, the interface through which assistive technology reads the skinned dialogs.
void installDialogAccessibility();

// After the dialog repainted: what changed is told to assistive technology (only once
// assistive technology has read the dialog).
void announceDialogChanges(SkinnedDialog &dialog);

} // namespace quenlar::dialogs
