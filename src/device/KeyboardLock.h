#pragma once
// Several programs, one keyboard: the window and any number of quenlar-ctl may run at once, and
// a sequence of one must not interleave with a sequence of another. Each sequence holds an
// advisory file lock for the keyboard from its first report to its last (model/LockFile.h: the
// file is opened without following a link and used only when it is a regular file of the
// user's). The lock file of a USB keyboard is named by the keyboard and lives in the user's
// runtime folder: $XDG_RUNTIME_DIR when it is a folder of the user's (not a link), otherwise
// /tmp/quenlar-<user id>, a folder the program makes with mode 0700 and uses only while it is the
// user's, private, and no link. A virtual keyboard's lies beside its state file
// ("<STATE_FILE>.lock"). Lock files are never removed. While held it says who holds it; it also
// counts the writes made to the keyboard, so that a program can tell that another one changed the
// keyboard:
//
//   <process id> <program name>\n
//   <number of writes>\n
//
// A lock that cannot be taken safely (see LockFile.h) is "unusable": the sequence fails saying so
// instead of running unlocked. Only a file system without file locks goes on unlocked.
// Locks are flock() locks, which belong to an open file: two KeyboardLock objects exclude each
// other even inside one process.

#include "model/LockFile.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace quenlar {

struct KeyboardLockOptions {
    std::string folder;                    // empty: the runtime folder (see runtimeFolder)
    std::string tmpRoot = "/tmp";          // where the runtime folder is made without $XDG_RUNTIME_DIR
    std::string program;                   // written into the lock file while held
    std::chrono::milliseconds wait{10000}; // how long a held lock is waited for
    std::chrono::milliseconds poll{50};
    std::string fixedFile; // when set, the lock file whatever keyboard the link finds (a virtual keyboard's)
};

// The lock options of a program: on USB, named by the keyboard the link opens; on a virtual keyboard,
// beside its state file (nullopt without a state file: that keyboard lives in one process).
std::optional<KeyboardLockOptions> lockOptionsFor(std::string program, bool virtualDevice,
                                                  const std::string &stateFile);

// Whether a lock file may lie in `folder` of the runtime folder: $XDG_RUNTIME_DIR (ownFolder
// false) must be the user's; /tmp/quenlar-<user id> (ownFolder true) is made when missing and must
// be the user's, private and no link. nullopt when it may; otherwise why not, with what to do.
std::optional<Text> runtimeLockFolderProblem(const std::string &folder, bool ownFolder);

class KeyboardLock {
public:
    explicit KeyboardLock(KeyboardLockOptions options);
    ~KeyboardLock();
    KeyboardLock(const KeyboardLock &) = delete;
    KeyboardLock &operator=(const KeyboardLock &) = delete;

    // $XDG_RUNTIME_DIR when set and a folder of the user's (not a link), otherwise
    // <tmpRoot>/quenlar-<user id> (made and checked when the lock is taken).
    static std::string runtimeFolder(const std::string &tmpRoot = "/tmp");
    // The lock file of the keyboard named deviceKey (fixedFile when set).
    std::string pathFor(const std::string &deviceKey) const;

    // Takes the keyboard's lock, waiting up to the bound while another program holds it. Held;
    // Busy with the program that kept it; Unlocked on a file system without file locks (the
    // sequence goes on); Unusable with the reason (the sequence must not go on).
    // With a `control`, the wait says whom it waits for and ends (Cancelled) when cancelled.
    LockAttempt acquire(const std::string &deviceKey, WaitControl *control = nullptr);
    void release();
    bool held() const { return file_.held(); }

    // While held: the keyboard's write count, and one more write.
    uint64_t writeCount() const { return writes_; }
    void countWrite();

    // The write count as the lock file holds it, read without taking the lock; nullopt when
    // unreadable at the moment.
    std::optional<uint64_t> peekWriteCount(const std::string &deviceKey) const;

private:
    void writeContent();
    std::optional<Text> folderProblem() const;

    KeyboardLockOptions options_;
    bool ownFolder_ = false; // the folder is <tmpRoot>/quenlar-<user id>, made by the program
    LockFile file_;
    uint64_t writes_ = 0;
};

} // namespace quenlar
