/*
 * Chooses which host-action lock file a program uses and keeps this program's role on it. start()
 * makes one try without waiting; when the file is held, a waiter thread keeps trying until it gets
 * the lock, finds the file unusable, or is cancelled. stop() cancels that wait through the
 * WaitControl, joins the thread and then releases the file. role_ is atomic, so any thread can
 * read it; problem_ is written by both threads and is read under mutex_. carrierOf() asks once who
 * holds a file and keeps nothing.
 */
#include "device/HostActionLock.h"

#include "device/KeyboardLock.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace quenlar {

namespace {

// One wait for the lock; a wait that runs out starts again at once.
constexpr std::chrono::hours kOneWait{1};

// The folder of a lock file in the runtime folder: $XDG_RUNTIME_DIR, or /tmp/quenlar-<user id>,
// which the program makes.
std::optional<Text> ownFolderProblem(const std::string &file) {
    // The flag passed on is true unless the folder is exactly $XDG_RUNTIME_DIR. For example, the
    // file /run/user/1000/quenlar-host-actions.lock with XDG_RUNTIME_DIR=/run/user/1000 gives
    // false, and /tmp/quenlar-1000/… gives true.
    const std::string folder = std::filesystem::path(file).parent_path().string();
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtimeLockFolderProblem(folder, !(runtime && folder == runtime));
}

} // namespace

// A virtual keyboard with an empty state file gets an empty file name, which start() treats as
// "always carry". A state file "kb.state" gets "kb.state.host-actions.lock".
HostActionLockOptions hostActionLockOptions(std::string program, bool virtualDevice, const std::string &stateFile,
                                            const std::string &tmpRoot) {
    HostActionLockOptions options;
    options.program = std::move(program);
    options.tmpRoot = tmpRoot;
    if (virtualDevice)
        options.file = stateFile.empty() ? std::string() : stateFile + ".host-actions.lock";
    else
        options.file = KeyboardLock::runtimeFolder(tmpRoot) + "/quenlar-host-actions.lock";
    return options;
}

HostActionLock::HostActionLock(HostActionLockOptions options, std::function<void()> changed)
    : options_(std::move(options)), changed_(std::move(changed)) {}

HostActionLock::~HostActionLock() {
    stop();
}

HostActionLock::Role HostActionLock::start() {
    // A repeated start() first releases the earlier lock and joins the earlier waiter. It then
    // needs a fresh WaitControl, because stop() has cancelled the old one.
    stop();
    control_ = std::make_unique<WaitControl>();
    if (options_.file.empty()) {
        role_ = Role::Carrying;
        return role_;
    }
    // This is a prefix test (rfind at position 0). Only files under the runtime folder get the
    // folder check; lock files beside a state file skip it.
    const bool inRuntimeFolder = options_.file.rfind(KeyboardLock::runtimeFolder(options_.tmpRoot) + "/", 0) == 0;
    if (inRuntimeFolder)
        if (auto problem = ownFolderProblem(options_.file)) {
            std::lock_guard lock(mutex_);
            problem_ = LockAttempt::refused(options_.file, std::move(*problem));
            role_ = Role::Unusable;
            return role_;
        }
    LockFileOptions once;
    // A zero wait is a single try, so start() never blocks.
    once.wait = std::chrono::milliseconds(0);
    const LockAttempt attempt = file_.acquire(options_.file, once);
    switch (attempt.outcome) {
    case LockOutcome::Held:
        // The holder line lets waiting programs and carrierOf() name who carries the keys.
        file_.write(std::to_string(::getpid()) + " " + options_.program + "\n");
        role_ = Role::Carrying;
        break;
    case LockOutcome::Unlocked: // no file locks here: every program carries, as before the lock
        role_ = Role::Carrying;
        break;
    case LockOutcome::Busy:
        // The holder is recorded so that carrier() can report it while this program waits.
        control_->setLockWait(LockWait{LockedThing::Keyboard, attempt.holder});
        role_ = Role::Waiting;
        // The thread uses this object, so stop() (also run by the destructor) joins it before
        // anything is freed.
        waiter_ = std::thread([this] { waitForLock(); });
        break;
    case LockOutcome::Unusable:
    // A cancelled first try is treated as unusable: role Unusable, with the attempt kept as
    // problem().
    case LockOutcome::Cancelled: {
        std::lock_guard lock(mutex_);
        problem_ = attempt;
        role_ = Role::Unusable;
        break;
    }
    }
    return role_;
}

void HostActionLock::waitForLock() {
    LockFileOptions options;
    options.wait = kOneWait;
    options.poll = options_.poll;
    options.control = control_.get();
    options.thing = LockedThing::Keyboard;
    // Each acquire waits up to an hour. Busy means that wait ran out, so the loop tries again.
    // Cancelled comes from stop() and leaves the role as it is.
    for (;;) {
        const LockAttempt attempt = file_.acquire(options_.file, options);
        switch (attempt.outcome) {
        case LockOutcome::Busy:
            continue;
        case LockOutcome::Cancelled:
            return;
        case LockOutcome::Held:
            file_.write(std::to_string(::getpid()) + " " + options_.program + "\n");
            setRole(Role::Carrying);
            return;
        case LockOutcome::Unlocked:
            setRole(Role::Carrying);
            return;
        case LockOutcome::Unusable: {
            {
                std::lock_guard lock(mutex_);
                problem_ = attempt;
            }
            setRole(Role::Unusable);
            return;
        }
        }
    }
}

// start() sets role_ directly, so changed_ runs only for changes made here, which means on the
// waiter thread.
void HostActionLock::setRole(Role role) {
    role_ = role;
    if (changed_)
        changed_();
}

void HostActionLock::stop() {
    if (control_)
        control_->cancel();
    // The join comes before release, so the waiter cannot take the lock after it was given up.
    // Resetting to Waiting does not call changed_.
    if (waiter_.joinable())
        waiter_.join();
    file_.release();
    role_ = Role::Waiting;
}

HostActionLock::Role HostActionLock::role() const {
    return role_;
}

LockHolder HostActionLock::carrier() const {
    const auto wait = control_ ? control_->lockWait() : std::nullopt;
    // With no recorded wait, for example when this program carries or never found the lock busy,
    // the holder is reported as another program with id 0.
    return wait ? wait->holder : LockHolder{kAnotherProgram, 0};
}

LockAttempt HostActionLock::problem() const {
    std::lock_guard lock(mutex_);
    return problem_;
}

std::optional<LockHolder> HostActionLock::carrierOf(const std::string &file) {
    if (file.empty())
        return std::nullopt;
    std::error_code error;
    // symlink_status does not follow a link. A missing file means no carrier, and no probe is
    // made.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, error)))
        return std::nullopt; // nobody ever carried the keys here: make nothing
    LockFile probe;
    LockFileOptions once;
    once.wait = std::chrono::milliseconds(0);
    const LockAttempt attempt = probe.acquire(file, once);
    // Only a busy file names a holder. A free or unusable file both give nullopt.
    if (attempt.busy())
        return attempt.holder;
    return std::nullopt;
}

} // namespace quenlar
