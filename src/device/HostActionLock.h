#pragma once
// Exactly one program carries out the keyboard's host-action keys (open a file, a folder, a
// sound, start a program): the window or `quenlar-ctl listen`, whichever holds the keyboard's
// host-action lock. Both hear every key report; the one without the lock ignores host-action
// reports, so that a key never opens its file twice.
//
// The lock is an advisory file lock (model/LockFile.h: opened without following a link, used only
// while it is a regular file of the user's), one per keyboard a program can be told to use:
//
// - the USB keyboard: "quenlar-host-actions.lock" in the user's runtime folder (KeyboardLock.h:
//   $XDG_RUNTIME_DIR, or /tmp/quenlar-<user id>, made private to the user). Every program opens
//   the first keyboard it finds, so they all talk to the same one;
// - a virtual keyboard with a state file: "<STATE_FILE>.host-actions.lock";
// - a virtual keyboard without a state file lives inside one process: no lock, it always carries.
//
// While held, the file says who carries the keys ("<process id> <program name>\n"). A program that
// finds it held waits for it on a thread of its own, polling, and takes over as soon as the holder
// ends; a holder that is killed loses its flock() with its last open file, so the keys never stop
// while one of the programs runs. A lock file that is not safely the user's own is "unusable":
// the program carries nothing and says why. A file system without file locks leaves every program
// carrying the keys, as before the lock existed.

#include "model/LockFile.h"
#include "model/WaitControl.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace quenlar {

struct HostActionLockOptions {
    std::string file;                    // the lock file; empty: no lock, this program always carries the keys
    std::string program;                 // written into the lock file while held
    std::chrono::milliseconds poll{100}; // the longest pause between tries while waiting
    std::string tmpRoot = "/tmp";        // where the runtime folder is made without $XDG_RUNTIME_DIR
};

// The host-action lock of the keyboard a program's options name (see above).
HostActionLockOptions hostActionLockOptions(std::string program, bool virtualDevice, const std::string &stateFile,
                                            const std::string &tmpRoot = "/tmp");

class HostActionLock {
public:
    enum class Role {
        Carrying, // this program carries out host-action keys
        Waiting,  // another program does; this one takes over when it ends
        Unusable, // the lock file cannot be used safely: problem() says why; nothing is carried
    };

    // `changed` runs whenever the role changes after start(), on the waiting thread.
    explicit HostActionLock(HostActionLockOptions options, std::function<void()> changed = {});
    ~HostActionLock();
    HostActionLock(const HostActionLock &) = delete;
    HostActionLock &operator=(const HostActionLock &) = delete;

    // Takes the lock when it is free, and otherwise starts waiting for it; returns the role now.
    Role start();
    // Gives the lock up (another program waiting takes over) and stops waiting.
    void stop();

    Role role() const;
    bool carries() const { return role() == Role::Carrying; }
    // While Waiting: the program that carries the keys, as its lock file names it.
    LockHolder carrier() const;
    // While Unusable: the lock file and why it cannot be used.
    LockAttempt problem() const;
    const std::string &file() const { return options_.file; }

    // Who carries the keys of the keyboard whose lock file is `file`, asked without waiting:
    // nullopt when nobody does (or the file cannot be used), otherwise the holder.
    static std::optional<LockHolder> carrierOf(const std::string &file);

private:
    void waitForLock();
    void setRole(Role role);

    HostActionLockOptions options_;
    std::function<void()> changed_;
    LockFile file_;
    std::unique_ptr<WaitControl> control_; // the wait of the current start()
    mutable std::mutex mutex_;             // guards problem_
    LockAttempt problem_;
    std::atomic<Role> role_{Role::Waiting};
    std::thread waiter_;
};

} // namespace quenlar
