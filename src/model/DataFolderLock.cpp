#include "model/DataFolderLock.h"

#include "model/PairedWrite.h"

#include <unistd.h>

namespace quenlar {

DataFolderLock::DataFolderLock(std::filesystem::path folder, std::string program, std::chrono::milliseconds wait)
    : folder_(std::move(folder)), program_(std::move(program)), wait_(wait) {}

DataFolderLock::~DataFolderLock() {
    release();
}

Result DataFolderLock::acquire() {
    release();
    LockFileOptions options;
    options.wait = wait_;
    options.readOnlyFolderGoesOnUnlocked = true; // nothing can be written there: no change to protect
    const LockAttempt attempt = file_.acquire(folder_ / kDataFolderLockName, options);
    const std::string folder = folder_.string();
    switch (attempt.outcome) {
    case LockOutcome::Busy: {
        const LockHolder &h = attempt.holder;
        const Text holder =
            h.process > 0
                ? QUENLAR_TEXT("DataFolderLock", "%1 (process %2)").arg(h.program).arg(std::to_string(h.process))
                : QUENLAR_TEXT("DataFolderLock", "another program");
        return Result::failure(
            QUENLAR_TEXT("DataFolderLock", "The data folder %1 is in use by %2; try again when it has finished.")
                .arg(folder)
                .arg(holder));
    }
    case LockOutcome::Unusable:
        return Result::failure(QUENLAR_TEXT("DataFolderLock", "The data folder's lock file %1 cannot be used: %2. "
                                                              "Nothing was changed, so that no other program's "
                                                              "change is written over.")
                                   .arg(attempt.file)
                                   .arg(attempt.reason));
    case LockOutcome::Held:
        file_.write(std::to_string(::getpid()) + " " + program_ + "\n");
        break;
    case LockOutcome::Unlocked:
        break;
    }
    journalProblem_ = finishPairedWrite(folder_).problem;
    return Result::success();
}

void DataFolderLock::release() {
    file_.release();
}

} // namespace quenlar
