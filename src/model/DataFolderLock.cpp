/*
 * Wraps a LockFile on the data folder's lock file. acquire() tries the lock with the configured
 * wait and turns each failing outcome into a Result that names the holder or the reason. When the
 * lock is held, it writes the owner line and finishes any interrupted paired write. release() and
 * the destructor drop the hold, so the lock lasts until one of them runs.
 */
#include "model/DataFolderLock.h"

#include "model/PairedWrite.h"
#include "model/WaitControl.h"

#include <unistd.h>

namespace quenlar {

DataFolderLock::DataFolderLock(std::filesystem::path folder, std::string program, std::chrono::milliseconds wait)
    : folder_(std::move(folder)), program_(std::move(program)), wait_(wait) {}

DataFolderLock::~DataFolderLock() {
    release();
}

namespace {
// The program that holds the lock, with its process while it runs.
Text holderText(const LockHolder &h) {
    if (h.process <= 0)
        return QUENLAR_TEXT("DataFolderLock", "another program");
    return QUENLAR_TEXT("DataFolderLock", "%1 (process %2)").arg(h.program).arg(std::to_string(h.process));
}
} // namespace

Result DataFolderLock::acquire(WaitControl *control) {
    // Any hold from an earlier call is dropped first, so a repeated acquire() starts from an
    // unheld file.
    release();
    LockFileOptions options;
    options.wait = wait_;
    options.control = control;
    options.thing = LockedThing::DataFolder;
    options.readOnlyFolderGoesOnUnlocked = true; // nothing can be written there: no change to protect
    const LockAttempt attempt = file_.acquire(folder_ / kDataFolderLockName, options);
    const std::string folder = folder_.string();
    switch (attempt.outcome) {
    case LockOutcome::Busy:
        return Result::failure(
            QUENLAR_TEXT("DataFolderLock", "The data folder %1 is in use by %2; try again when it has finished.")
                .arg(folder)
                .arg(holderText(attempt.holder)));
    case LockOutcome::Cancelled:
        return Result::failure(QUENLAR_TEXT("DataFolderLock",
                                            "The wait for %1 to release the data folder %2 was cancelled. Nothing was "
                                            "saved.")
                                   .arg(holderText(attempt.holder))
                                   .arg(folder));
    case LockOutcome::Unusable:
        return Result::failure(QUENLAR_TEXT("DataFolderLock", "The data folder's lock file %1 cannot be used: %2. "
                                                              "Nothing was changed, so that no other program's "
                                                              "change is written over.")
                                   .arg(attempt.file)
                                   .arg(attempt.reason));
    case LockOutcome::Held:
        // Only a real hold writes the owner line, for example "4242 quenlar-ctl\n". The Unlocked
        // case writes nothing, because it has no held file.
        file_.write(std::to_string(::getpid()) + " " + program_ + "\n");
        break;
    case LockOutcome::Unlocked:
        break;
    }
    // Runs for Held and Unlocked alike, after every failure case has returned, so an interrupted
    // paired write is finished only when acquire() succeeds. The problem text replaces what the
    // previous call found.
    journalProblem_ = finishPairedWrite(folder_).problem;
    return Result::success();
}

void DataFolderLock::release() {
    file_.release();
}

} // namespace quenlar
