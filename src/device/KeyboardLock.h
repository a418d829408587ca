#pragma once
// Several programs, one keyboard: the window and any number of quenlar-ctl may run at once, and
// a sequence of one must not interleave with a sequence of another. Each sequence holds an
// advisory file lock for the keyboard from its first report to its last. The lock file of a USB
// keyboard lives in the runtime folder ($XDG_RUNTIME_DIR, else /tmp with the user id in the
// name) and is named by the keyboard; a virtual keyboard's lies beside its state file
// ("<STATE_FILE>.lock"). Lock files are never removed. While held it says who holds it; it also counts the writes
// made to the keyboard, so that a program can tell that another one changed the keyboard:
//
//   <process id> <program name>\n
//   <number of writes>\n
//
// Locks are flock() locks, which belong to an open file: two KeyboardLock objects exclude each
// other even inside one process.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace quenlar {

struct KeyboardLockOptions {
    std::string folder;                    // empty: the runtime folder
    std::string program;                   // written into the lock file while held
    std::chrono::milliseconds wait{10000}; // how long a held lock is waited for
    std::chrono::milliseconds poll{50};
    std::string fixedFile; // when set, the lock file whatever keyboard the link finds (a virtual keyboard's)
};

struct LockHolder {
    std::string program;
    long process = 0;
};

// The lock options of a program: on USB, named by the keyboard the link opens; on a virtual keyboard,
// beside its state file (nullopt without a state file: that keyboard lives in one process).
std::optional<KeyboardLockOptions> lockOptionsFor(std::string program, bool virtualDevice,
                                                  const std::string &stateFile);

class KeyboardLock {
public:
    explicit KeyboardLock(KeyboardLockOptions options);
    ~KeyboardLock();
    KeyboardLock(const KeyboardLock &) = delete;
    KeyboardLock &operator=(const KeyboardLock &) = delete;

    // $XDG_RUNTIME_DIR when set, otherwise /tmp.
    static std::string runtimeFolder();
    // The lock file of the keyboard named deviceKey (fixedFile when set).
    std::string pathFor(const std::string &deviceKey) const;

    // Takes the keyboard's lock, waiting up to the bound while another program holds it. Empty
    // when taken (or when the lock file cannot be made: locking is advisory, and a program
    // without a runtime folder still works); otherwise the program that kept it.
    std::optional<LockHolder> acquire(const std::string &deviceKey);
    void release();
    bool held() const { return fd_ >= 0; }

    // While held: the keyboard's write count, and one more write.
    uint64_t writeCount() const { return writes_; }
    void countWrite();

    // The write count as the lock file holds it, read without taking the lock; nullopt when
    // unreadable at the moment.
    std::optional<uint64_t> peekWriteCount(const std::string &deviceKey) const;

private:
    void writeContent();

    KeyboardLockOptions options_;
    int fd_ = -1;
    uint64_t writes_ = 0;
};

} // namespace quenlar
