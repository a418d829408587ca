#pragma once
// The window and any number of quenlar-ctl share one data folder. Each change of its files reads
// them, changes them and writes them back; two such changes must not interleave, or the second
// writes over the first without a word. So each holds the folder's advisory lock for its whole
// span: a flock() on ".quenlar.lock" in the folder, which says who holds it:
//
//   <process id> <program name>\n
//
// Taking the lock also finishes a paired write that a crash interrupted (PairedWrite.h), so every
// reader under the lock sees keymap.bin and MacroDefine.bin as a pair. A held lock is waited for
// up to a bound; a folder whose file system has no file locks is used unlocked. flock() locks
// belong to an open file: two DataFolderLock objects exclude each other even inside one process,
// so a program never takes the lock twice.
//
// The keyboard has its own lock (device/KeyboardLock.h), held only inside one keyboard sequence;
// no program takes this lock inside a keyboard sequence, so the two never wait for each other in
// a circle.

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

    // Takes the lock, waiting up to the bound while another program holds it. Success also when
    // the lock file cannot be made or locked for lack of support (locking is advisory); a
    // failure names the holder, in English and Chinese.
    Result acquire();
    void release();
    bool held() const { return fd_ >= 0; }

private:
    std::filesystem::path folder_;
    std::string program_;
    std::chrono::milliseconds wait_;
    int fd_ = -1;
};

} // namespace quenlar
