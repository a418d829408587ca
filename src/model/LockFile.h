#pragma once
// The advisory lock file that the data folder's lock (DataFolderLock.h) and a keyboard's lock
// (device/KeyboardLock.h) are made of: a flock() on a file that says who holds it,
//
//   <process id> <program name>\n   (and whatever more its user writes after it)
//
// Lock files may lie where other users can reach (a shared data folder, a runtime folder), so the
// file is taken only when it is safely the user's own:
//
// - opened with O_NOFOLLOW | O_NONBLOCK (a link in its place is never followed, a FIFO never
//   waited on) and made 0600 when missing; never truncated on opening;
// - then checked on the open file: a regular file, owned by the effective user, with one name,
//   writable by nobody else. Anything else makes the lock "unusable", with the reason: the caller
//   says so and stops instead of running unlocked, since another user's file could be held by that
//   user for ever or made to name anything.
// - A held lock is waited for up to a bound, polling; the holder it names is the file's first line
//   cleaned to printable letters, and only while that process lives ("another program" otherwise).
// - A file system without file locks (flock: ENOLCK, EOPNOTSUPP) leaves the caller "unlocked": it
//   goes on as before locks existed. So, when the caller allows it, does a folder where the file
//   cannot be made because nothing can be written there (EROFS, or EACCES with no file yet).
//
// flock() locks belong to an open file: two LockFile objects exclude each other even inside one
// process.

#include "model/Text.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quenlar {

class WaitControl;
enum class LockedThing;

inline constexpr const char *kAnotherProgram = "another program";

struct LockHolder {
    std::string program; // printable, at most kHolderNameBytes bytes; kAnotherProgram when unknown
    long process = 0;    // 0 when unknown or no longer running
    friend bool operator==(const LockHolder &, const LockHolder &) = default;
};

enum class LockOutcome {
    Held,      // this object holds the lock
    Busy,      // another open file holds it past the wait: holder says who
    Unlocked,  // no lock to take (no file locks here, or a read-only folder the caller accepts): go on
    Unusable,  // the lock cannot be taken safely: reason says why; the caller must not go on
    Cancelled, // the wait for another open file's lock was cancelled: holder says whose it was
};

struct LockAttempt {
    LockOutcome outcome = LockOutcome::Unusable;
    std::string file;  // the lock file
    LockHolder holder; // Busy
    Text reason;       // Unusable: why, a phrase ("a symbolic link is in its place; remove it")

    bool held() const { return outcome == LockOutcome::Held; }
    bool busy() const { return outcome == LockOutcome::Busy; }
    bool unusable() const { return outcome == LockOutcome::Unusable; }
    // Held or Unlocked: the caller may do what the lock protects.
    bool mayGoOn() const { return outcome == LockOutcome::Held || outcome == LockOutcome::Unlocked; }

    static LockAttempt refused(std::string file, Text reason) {
        LockAttempt attempt;
        attempt.file = std::move(file);
        attempt.reason = std::move(reason);
        return attempt;
    }
};

struct LockFileOptions {
    std::chrono::milliseconds wait{10000}; // how long a held lock is waited for
    std::chrono::milliseconds poll{50};    // the longest pause between tries; the first are shorter
    // Whether a lock file that cannot be made because nothing can be written in its folder (EROFS,
    // or EACCES where no file exists yet) leaves the caller Unlocked rather than Unusable: right
    // for a data folder, where the caller's writes fail then anyway.
    bool readOnlyFolderGoesOnUnlocked = false;
    // When set, a wait for a held lock says whom it waits for, as `thing`, and ends when cancelled.
    WaitControl *control = nullptr;
    LockedThing thing{};
};

class LockFile {
public:
    LockFile() = default;
    ~LockFile();
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

    LockAttempt acquire(const std::filesystem::path &path, const LockFileOptions &options);
    void release();
    bool held() const { return fd_ >= 0; }

    // While held: the file's content (at most 4 KiB), and new content, written over the old and
    // then cut to length, so that a reader never finds it empty.
    std::string content() const;
    void write(const std::string &text);

private:
    int fd_ = -1;
};

// A lock file's content, read without taking the lock, under the same checks (no link followed, a
// regular file of the user's). nullopt when there is none (*missing set) or it fails the checks.
std::optional<std::string> peekLockFile(const std::filesystem::path &path, bool *missing = nullptr);

// Whether `folder` may hold the user's lock files: a folder (not a link to one) owned by the
// effective user; with privateOnly, also closed to group and others. nullopt when it may;
// otherwise why not, as a phrase about the folder ("belongs to another user (user id 65534)").
std::optional<Text> lockFolderProblem(const std::filesystem::path &folder, bool privateOnly);

inline constexpr std::size_t kHolderNameBytes = 64;

// Text from a file anyone may have written, fit to be shown: printable ASCII and UTF-8 letters
// only (control characters, escape sequences, invalid UTF-8 and invisible format characters
// dropped), trimmed, at most maxBytes bytes, cut at a character.
std::string printableName(std::string_view text, std::size_t maxBytes = kHolderNameBytes);

// Whether process `pid` runs (kill(pid, 0) succeeds or is refused with EPERM).
bool processRuns(long pid);

// The holder that a lock file's first line "<pid> <program>" names: the cleaned program name and
// its process while that process runs; kAnotherProgram (process 0) otherwise.
LockHolder lockHolderFrom(std::string_view content);

} // namespace quenlar
