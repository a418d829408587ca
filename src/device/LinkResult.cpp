/*
 * Turns a LinkResult into one sentence for the user. The failure picks the wording, and step,
 * process, holds and lockReason fill its %1 and %2 in order. The same step string therefore reads
 * as a command name, a program name or a lock file path, depending on the failure. Each case
 * returns at once.
 */
#include "device/LinkResult.h"

namespace quenlar {

Text LinkResult::message() const {
    switch (failure) {
    case LinkFailure::None:
        return QUENLAR_TEXT("LinkResult", "Done.");
    case LinkFailure::NoKeyboard:
        return QUENLAR_TEXT("LinkResult", "No keyboard found. Check that the keyboard is plugged in.");
    case LinkFailure::Disconnected:
        // For example, step "WriteMacroSlot 7" gives "The keyboard was disconnected during
        // WriteMacroSlot 7."
        return QUENLAR_TEXT("LinkResult", "The keyboard was disconnected during %1.").arg(step);
    case LinkFailure::NoAcknowledgement:
        return QUENLAR_TEXT("LinkResult", "The keyboard did not acknowledge %1 within 3 seconds. The changes may not "
                                          "all have been written to the keyboard.")
            .arg(step);
    case LinkFailure::NotTaken:
        // An empty holds (no summary of what the keyboard keeps instead) drops the "holds %2"
        // clause rather than leaving it blank.
        if (holds.empty())
            return QUENLAR_TEXT("LinkResult", "After %1 the keyboard reads back other lighting settings than were "
                                              "sent: it shows none of the lighting change. The changes were not "
                                              "completely written to the keyboard; apply them again.")
                .arg(step);
        return QUENLAR_TEXT("LinkResult", "After %1 the keyboard reads back other lighting settings than were sent: "
                                          "it shows none of the lighting change and holds %2. The changes were not "
                                          "completely written to the keyboard; apply them again.")
            .arg(step)
            .arg(holds);
    case LinkFailure::NoBlockData:
        return QUENLAR_TEXT("LinkResult", "The keyboard sent no data for %1 within 1 second.").arg(step);
    case LinkFailure::KeyboardBusy:
        if (process <= 0) // a holder whose process is unknown or gone: step is "another program"
            return QUENLAR_TEXT("LinkResult", "The keyboard is in use by %1.").arg(step);
        // With a known id, busy("quenlar-ctl", 4312) reads "The keyboard is in use by quenlar-ctl
        // (process 4312)."
        return QUENLAR_TEXT("LinkResult", "The keyboard is in use by %1 (process %2).")
            .arg(step)
            .arg(std::to_string(process));
    case LinkFailure::LockWaitCancelled:
        // Same rule as KeyboardBusy: a zero or negative id is left out of the sentence.
        if (process <= 0)
            return QUENLAR_TEXT("LinkResult",
                                "The wait for %1 to release the keyboard was cancelled. Nothing was sent.")
                .arg(step);
        return QUENLAR_TEXT("LinkResult",
                            "The wait for %1 (process %2) to release the keyboard was cancelled. Nothing was sent.")
            .arg(step)
            .arg(std::to_string(process));
    case LinkFailure::AcknowledgementCancelled:
        return QUENLAR_TEXT("LinkResult", "The wait for the keyboard to acknowledge %1 was cancelled. The changes may "
                                          "not all have been written to the keyboard.")
            .arg(step);
    case LinkFailure::KeyboardLockUnusable:
        // Here step is the lock file's path, and lockReason is the lock file's own explanation.
        return QUENLAR_TEXT("LinkResult", "The keyboard's lock file %1 cannot be used: %2. The keyboard was left "
                                          "alone rather than used without its lock.")
            .arg(step)
            .arg(lockReason);
    }
    // Reached only when failure holds a value outside the listed enumerators; the result is then
    // an empty Text.
    return {};
}

} // namespace quenlar
