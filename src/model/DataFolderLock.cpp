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
// The program that holds the lock, with its process, in English and Chinese.
std::pair<std::string, std::string> holderNames(const LockHolder &h) {
    if (h.process <= 0)
        return {h.program, "另一个程序"};
    return {h.program + " (process " + std::to_string(h.process) + ")",
            h.program + "（进程 " + std::to_string(h.process) + "）"};
}
} // namespace

Result DataFolderLock::acquire(WaitControl *control) {
    release();
    LockFileOptions options;
    options.wait = wait_;
    options.control = control;
    options.thing = LockedThing::DataFolder;
    options.readOnlyFolderGoesOnUnlocked = true; // nothing can be written there: no change to protect
    const LockAttempt attempt = file_.acquire(folder_ / kDataFolderLockName, options);
    const std::string folder = folder_.string();
    switch (attempt.outcome) {
    case LockOutcome::Busy: {
        const auto [holder, holderChinese] = holderNames(attempt.holder);
        return Result::failure("The data folder " + folder + " is in use by " + holder +
                               "; try again when it has finished.\n数据文件夹 " + folder + " 正被 " + holderChinese +
                               " 使用，请稍后再试。");
    }
    case LockOutcome::Cancelled: {
        const auto [holder, holderChinese] = holderNames(attempt.holder);
        return Result::failure("The wait for " + holder + " to release the data folder " + folder +
                               " was cancelled. Nothing was saved.\n等待 " + holderChinese + " 释放数据文件夹 " +
                               folder + " 已取消，没有保存任何内容。");
    }
    case LockOutcome::Unusable:
        return Result::failure(
            "The data folder's lock file " + attempt.file + " cannot be used: " + attempt.reason +
            ". Nothing was changed, so that no other program's change is written over.\n数据文件夹的锁文件 " +
            attempt.file + " 无法使用：" + attempt.reasonChinese + "。为免覆盖其他程序的更改，没有做任何更改。");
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
