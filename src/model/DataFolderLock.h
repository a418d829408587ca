#pragma once
// The window and any number of quenlar-ctl share one data folder. Each change of its files reads
// them, changes them and writes them back; two such changes must not interleave, or the second
// writes over the first without a word. So each holds the folder's advisory lock for its whole
// span: a flock() on ".quenlar.lock" in the folder (model/LockFile.h), which says who holds it:
//
//   <process id> <program name>\n
//
// Taking the lock also finishes a paired write that a crash interrupted (PairedWrite.h), so every
// reader under the lock sees keymap.bin and MacroDefine.bin as a pair. A held lock is waited for
// up to a bound, once per change. A lock that cannot be taken safely (a link or a folder in the
// lock file's place, another user's file, a folder that does not exist, a file that cannot be
// opened) makes the change fail with the reason: nothing is changed unlocked. Two cases still go
// on unlocked, as before locks existed: a file system without file locks, and a folder where the
// lock file cannot be made because nothing can be written there (read-only: EROFS, or EACCES
// with no lock file yet), since the change's own writes fail there anyway. flock() locks belong
// to an open file: two DataFolderLock objects exclude each other even inside one process, so a
// program never takes the lock twice.
//
// The keyboard has its own lock (device/KeyboardLock.h), held only inside one keyboard sequence;
// no program takes this lock inside a keyboard sequence, so the two never wait for each other in
// a circle.

#include "model/LockFile.h"
#include "model/Result.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace quenlar {

inline constexpr const char *kDataFolderLockName = ".quenlar.lock";

class DataFolderLock {
public:
    DataFolderLock(std::filesystem::path folder, std::string program,
                   std::chrono::milliseconds wait = std::chrono::milliseconds(10000));
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock &) = delete;
    DataFolderLock &operator=(const DataFolderLock &) = delete;

    // Takes the lock, waiting up to the bound while another program holds it. Success also
    // without a lock where none can be had (no file locks, a read-only folder: see above; held()
    // is false then). A failure names the holder (a program whose
    // process still runs, otherwise "another program"), or says why the lock cannot be used.
    // With a `control`, the wait says whom it waits for and ends (a failure) when cancelled.
    Result acquire(WaitControl *control = nullptr);
    void release();
    bool held() const { return file_.held(); }
    // What the last acquire() found wrong with an unfinished write's journal; empty when it found
    // nothing wrong. The program tells the user.
    const Text &journalProblem() const { return journalProblem_; }

private:
    std::filesystem::path folder_;
    std::string program_;
    std::chrono::milliseconds wait_;
    LockFile file_;
    Text journalProblem_;
};

} // namespace quenlar
