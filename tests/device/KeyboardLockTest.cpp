// Several programs on one keyboard: each sequence holds the keyboard's lock file; another program
// waits a bounded time and then says who holds the keyboard; a write leaves a mark the others see.
// A lock file or folder that is not safely the user's own fails the sequence instead of letting it
// run unlocked.
// Two HidLinks on one virtual keyboard stand for two programs.

#include "GateSleeper.h"

#include "device/HidLink.h"
#include "device/KeyboardLock.h"
#include "device/ReportTrace.h"
#include "keymap/TempFolder.h"
#include "support/CatalogueText.h"
#include "support/PollUntil.h"
#include "virtual/VirtualKeyboard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quenlar;
using namespace std::chrono_literals;
using quenlar::test::GateSleeper;
using quenlar::testing::TempFolder;

namespace {

namespace fs = std::filesystem;

// Reads every byte; a file that cannot be opened yields an empty string.
std::string readText(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates the file or truncates it; the temporary stream writes and closes at the end of the
// statement.
void writeText(const fs::path &file, const std::string &text) {
    std::ofstream(file, std::ios::binary) << text;
}

// mkdir's mode is cut by the umask but chmod's is not, so modes such as 0770 and 01777 land
// exactly as asked. The ASSERTs return from this helper only, not from the calling test.
void makeFolder(const fs::path &folder, mode_t mode) {
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(folder.c_str(), mode), 0); // whatever the umask
}

// The process id of a process that has ended.
long endedProcess() {
    // The child exits at once and waitpid reaps it, so the returned id names a process that no
    // longer runs.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// $XDG_RUNTIME_DIR set (or unset with nullptr) while it lives.
class RuntimeDir {
public:
    // The old value is saved before any change, so the destructor can restore it or unset it.
    explicit RuntimeDir(const char *value) {
        if (const char *old = std::getenv("XDG_RUNTIME_DIR"))
            saved_ = old;
        if (value)
            ::setenv("XDG_RUNTIME_DIR", value, 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    ~RuntimeDir() {
        if (saved_)
            ::setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

private:
    // Empty when XDG_RUNTIME_DIR was unset at construction.
    std::optional<std::string> saved_;
};

// Another holder of a lock file: an open file with the flock taken and `content` in it.
class RawHolder {
public:
    // Plays a lock holder of another program: an exclusive, non-blocking flock kept until the
    // destructor closes the descriptor, and holder text written at offset 0. EXPECT rather than
    // ASSERT, because a constructor cannot use ASSERT.
    RawHolder(const fs::path &file, const std::string &content) {
        fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
        EXPECT_EQ(::pwrite(fd_, content.data(), content.size(), 0), static_cast<ssize_t>(content.size()));
    }
    ~RawHolder() { ::close(fd_); }

private:
    int fd_ = -1;
};

// The link's pauses return at once, so a program that must not stall does not slow the test.
class NoSleep final : public Sleeper {
public:
    void sleepMs(int) override {}
};

// Every lock built from one folder uses the same fixedFile, whatever key acquire is given. The
// wait defaults to 300 ms and is polled every 10 ms.
KeyboardLockOptions lockOptions(const TempFolder &folder, std::string program, std::chrono::milliseconds wait = 300ms) {
    KeyboardLockOptions options;
    options.program = std::move(program);
    options.wait = wait;
    options.poll = 10ms;
    options.fixedFile = (folder / "keyboard.lock").string();
    return options;
}

// One "program": its own lock object and link on the shared keyboard.
struct Program {
    // Members are built in declaration order, so trace and lock exist before link takes them. On
    // destruction the link goes first, so the lock it points to outlives it.
    Program(VirtualKeyboard &keyboard, Sleeper &sleeper, KeyboardLockOptions options)
        : lock(std::move(options)), link(keyboard, sleeper, trace, timeouts()) {
        link.useKeyboardLock(&lock);
    }
    // Short link timeouts keep a failed step from stalling a test for long.
    static LinkTimeouts timeouts() {
        LinkTimeouts t;
        t.acknowledgement = 500ms;
        t.blockRead = 500ms;
        t.listenerPoll = 20ms;
        return t;
    }
    ReportTrace trace;
    KeyboardLock lock;
    HidLink link;
};

// flock belongs to each open file description, so two locks in one process still exclude each
// other.
TEST(KeyboardLock, ASecondHolderWaitsThenLearnsWhoHoldsIt) {
    TempFolder folder("quenlar-lock");
    KeyboardLock first(lockOptions(folder, "quenlar-uk"));
    KeyboardLock second(lockOptions(folder, "quenlar-ctl", 100ms));
    ASSERT_TRUE(first.acquire("ignored: the fixed file names it").held());
    const auto start = std::chrono::steady_clock::now();
    const LockAttempt attempt = second.acquire("any");
    ASSERT_TRUE(attempt.busy());
    // The busy answer arrives only after the whole 100 ms wait bound.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms); // it waited the bound
    EXPECT_EQ(attempt.holder.program, "quenlar-uk");
    EXPECT_EQ(attempt.holder.process, static_cast<long>(::getpid()));
    EXPECT_FALSE(second.held());

    first.release();
    // After the release the second lock gets the file on its first try.
    EXPECT_TRUE(second.acquire("any").held()); // free again
    EXPECT_TRUE(second.held());
}

// The write count lives in the lock file, so it outlasts holders. peekWriteCount reads it without
// the lock and gives 0 while no file exists.
TEST(KeyboardLock, WriteCountSurvivesHoldersAndCanBeReadWithoutTheLock) {
    TempFolder folder("quenlar-lock");
    KeyboardLock writer(lockOptions(folder, "quenlar-ctl"));
    KeyboardLock reader(lockOptions(folder, "quenlar-uk"));
    EXPECT_EQ(reader.peekWriteCount("k"), std::optional<uint64_t>(0)); // no lock file yet
    ASSERT_TRUE(writer.acquire("k").held());
    writer.countWrite();
    writer.countWrite();
    writer.release();
    EXPECT_EQ(reader.peekWriteCount("k"), std::optional<uint64_t>(2));
    ASSERT_TRUE(reader.acquire("k").held()); // another holder rewrites who holds it, keeps the count
    EXPECT_EQ(reader.writeCount(), 2u);
    reader.release();
    EXPECT_EQ(writer.peekWriteCount("k"), std::optional<uint64_t>(2));
}

// The folder is chosen in this order: a given folder, then a real XDG_RUNTIME_DIR, then a private
// quenlar-<euid> under tmpRoot. The key's '/' characters become '_', so /dev/hidraw3 becomes
// quenlar-_dev_hidraw3.lock.
TEST(KeyboardLock, FileNamedByTheKeyboardInTheRuntimeFolder) {
    TempFolder runtime("quenlar-runtime");
    TempFolder tmp("quenlar-tmp");
    KeyboardLockOptions options;
    options.tmpRoot = tmp.path().string();
    const std::string own = tmp.path().string() + "/quenlar-" + std::to_string(::geteuid());
    {
        RuntimeDir unset(nullptr);
        // Without a runtime folder, a private folder of the user's in the shared /tmp.
        EXPECT_EQ(KeyboardLock(options).pathFor("04D9-A131-usb-3-1"), own + "/quenlar-04D9-A131-usb-3-1.lock");
        // runtimeFolder is static and ignores tmpRoot, so without the variable it reports the
        // folder under /tmp.
        EXPECT_EQ(KeyboardLock::runtimeFolder(), "/tmp/quenlar-" + std::to_string(::geteuid()));
    }
    {
        RuntimeDir set(runtime.path().c_str());
        EXPECT_EQ(KeyboardLock(options).pathFor("/dev/hidraw3"),
                  runtime.path().string() + "/quenlar-_dev_hidraw3.lock");
    }
    {
        fs::create_directory_symlink(runtime.path(), tmp / "link");
        RuntimeDir link((tmp / "link").c_str());
        // An XDG_RUNTIME_DIR that is a symbolic link to a real folder is passed over for the
        // private tmp folder.
        EXPECT_EQ(KeyboardLock(options).pathFor("k"), own + "/quenlar-k.lock") << "a link is no runtime folder";
    }
    options.folder = "/run/user/1000";
    EXPECT_EQ(KeyboardLock(options).pathFor("/dev/hidraw3"), "/run/user/1000/quenlar-_dev_hidraw3.lock");
    // A virtual keyboard with a state file gets a fixed lock file named from it, whatever key
    // pathFor is given.
    const auto virtualOptions = lockOptionsFor("quenlar-ctl", true, "/home/u/vk.bin");
    ASSERT_TRUE(virtualOptions);
    EXPECT_EQ(KeyboardLock(*virtualOptions).pathFor("virtual:quenlar/config"), "/home/u/vk.bin.lock");
    EXPECT_FALSE(lockOptionsFor("quenlar-ctl", true, "")); // an in-memory keyboard is one process's own
    // A USB keyboard gets options but no fixed file, so its path comes from each key.
    EXPECT_TRUE(lockOptionsFor("quenlar-uk", false, "")->fixedFile.empty());
}

// Without $XDG_RUNTIME_DIR the program makes its own folder in /tmp, private to the user, and
// uses it only while it stays so.
TEST(KeyboardLock, TheFolderInTmpIsMadePrivateAndRefusedWhenItIsNotTheUsers) {
    // Only root can chown to user 65534, so cases that need that are skipped for others.
    const bool root = ::geteuid() == 0;
    struct Case {
        const char *what;
        std::function<void(const fs::path &tmp, const fs::path &own)> plant;
        std::string reason; // empty: the lock is taken
        bool needsRoot = false;
    };
    const Case cases[] = {
        {"none yet: made", [](const fs::path &, const fs::path &) {}, ""},
        {"the user's private folder", [](const fs::path &, const fs::path &own) { makeFolder(own, 0700); }, ""},
        {"a link to a folder of the user's",
         [](const fs::path &tmp, const fs::path &own) {
             makeFolder(tmp / "elsewhere", 0700);
             fs::create_directory_symlink(tmp / "elsewhere", own);
         },
         "is a symbolic link"},
        {"another user's folder",
         [](const fs::path &, const fs::path &own) {
             makeFolder(own, 0700);
             // The reason names the owner's user id as found, here 65534.
             ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
         },
         "belongs to another user (user id 65534)", true},
        {"open to the group", [](const fs::path &, const fs::path &own) { makeFolder(own, 0770); },
         "is open to other users (mode 0770)"},
        {"open to everybody", [](const fs::path &, const fs::path &own) { makeFolder(own, 01777); },
         "is open to other users (mode 1777)"},
        {"a file", [](const fs::path &, const fs::path &own) { writeText(own, ""); }, "is not a folder"},
    };
    // One unset covers the whole loop, so every case falls back to the folder under tmpRoot.
    RuntimeDir unset(nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !root)
            continue;
        // A fresh root per case keeps one case's planted folder out of the next.
        TempFolder tmp("quenlar-tmp");
        const fs::path own = tmp / ("quenlar-" + std::to_string(::geteuid()));
        c.plant(tmp.path(), own);
        KeyboardLockOptions options;
        options.program = "quenlar-ctl";
        options.tmpRoot = tmp.path().string();
        options.wait = 50ms;
        KeyboardLock lock(options);
        const LockAttempt attempt = lock.acquire("04D9-A131-usb-3-1");
        if (c.reason.empty()) {
            ASSERT_TRUE(attempt.held()) << attempt.reason;
            struct stat st;
            // lstat does not follow links, so this proves a real directory now stands at own.
            ASSERT_EQ(::lstat(own.c_str(), &st), 0);
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            // Masking with 07777 keeps the sticky and set-id bits too, so a 01777 folder would not
            // pass as 0700. The lock file itself is made 0600.
            EXPECT_EQ(st.st_mode & 07777, 0700u);
            ASSERT_EQ(::lstat((own / "quenlar-04D9-A131-usb-3-1.lock").c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0600u);
            continue;
        }
        ASSERT_TRUE(attempt.unusable());
        EXPECT_FALSE(lock.held());
        // find returning 0 means the reason starts with the folder's path followed by the case's
        // text.
        EXPECT_EQ(attempt.reason.english().find("its folder " + own.string() + " " + c.reason), 0u) << attempt.reason;
        // The Chinese check runs only when a translation is available.
        if (const auto chinese = quenlar::testing::chinese(attempt.reason)) {
            EXPECT_EQ(chinese->find("它所在的文件夹 " + own.string() + " "), 0u) << *chinese;
        }
        // Only the link case makes elsewhere; it must stay empty, with no lock file created
        // through the link.
        if (fs::exists(tmp / "elsewhere")) {
            EXPECT_TRUE(fs::is_empty(tmp / "elsewhere")) << "nothing made behind the link";
        }
    }
}

// Whatever stands in the lock file's place that is not the user's own file: the lock is
// unusable, and what is there stays as it was (a link's target is not truncated and written).
TEST(KeyboardLock, ALockFileThatIsNotTheUsersOwnIsUnusable) {
    const bool root = ::geteuid() == 0;
    struct Case {
        const char *what;
        std::function<void(const fs::path &folder, const fs::path &lock)> plant;
        std::string reason;
        bool needsRoot = false;
    };
    // Six things that stand where the lock file belongs. Each must leave the lock unusable with a
    // reason that starts with its own text.
    const Case cases[] = {
        {"a link to the user's file",
         [](const fs::path &folder, const fs::path &lock) {
             writeText(folder / "victim", "precious");
             fs::create_symlink(folder / "victim", lock);
         },
         "a symbolic link is in its place"},
        {"a folder", [](const fs::path &, const fs::path &lock) { fs::create_directory(lock); },
         "a folder is in its place"},
        {"another user's file held by nobody",
         [](const fs::path &, const fs::path &lock) {
             // The content begins with a process id and holds a terminal escape code, so nothing
             // in the file can make this case usable.
             writeText(lock, "1 \x1b[2Jroot\n");
             ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
         },
         "it belongs to another user (user id 65534)", true},
        {"another user's world-writable file",
         [](const fs::path &, const fs::path &lock) {
             // The chmod result is not checked here; the expected reason names the owner, not the
             // mode.
             writeText(lock, "");
             ::chmod(lock.c_str(), 0666);
             ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
         },
         "it belongs to another user (user id 65534)", true},
        {"a world-writable file",
         [](const fs::path &, const fs::path &lock) {
             writeText(lock, "");
             // 0646 lets others write to the file while it stays the user's own.
             ASSERT_EQ(::chmod(lock.c_str(), 0646), 0);
         },
         "other users may write to it (mode 0646)"},
        {"a FIFO", [](const fs::path &, const fs::path &lock) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); },
         "something other than a file is in its place"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !root)
            continue;
        TempFolder folder("quenlar-lock");
        const fs::path lockFile = folder / "keyboard.lock";
        c.plant(folder.path(), lockFile);
        KeyboardLock lock(lockOptions(folder, "quenlar-ctl", 50ms));
        const LockAttempt attempt = lock.acquire("k");
        ASSERT_TRUE(attempt.unusable());
        EXPECT_FALSE(lock.held());
        // attempt.file names the refused path itself, not the key given to acquire.
        EXPECT_EQ(attempt.file, lockFile.string());
        EXPECT_EQ(attempt.reason.english().find(c.reason), 0u) << attempt.reason;
        if (const auto chinese = quenlar::testing::chinese(attempt.reason)) {
            // Each refusal ends with advice to remove whatever stands in the file's place: the
            // file, the link or the folder.
            EXPECT_TRUE(chinese->ends_with("请删除它") || chinese->ends_with("请删除该链接") ||
                        chinese->ends_with("请删除该文件夹"))
                << *chinese;
        }
        // peekWriteCount gives nullopt here, unlike the 0 it gives for a missing file, so the
        // count is not read through the refused thing.
        EXPECT_EQ(lock.peekWriteCount("k"), std::nullopt) << "nor read through";
        if (fs::exists(folder / "victim")) {
            // Only the link case makes victim, and its content must survive the attempt.
            EXPECT_EQ(readText(folder / "victim"), "precious") << "the file behind it is untouched";
        }
    }
}

// The program named as the holder is one that runs, in printable letters only.
TEST(KeyboardLock, TheHolderIsNamedOnlyWhileItRunsAndOnlyInPrintableLetters) {
    // A holder is named only if its recorded process still runs, and then only by its printable
    // characters. Otherwise it is "another program" with process 0.
    struct Case {
        const char *what;
        std::string content;
        std::string program;
        long process;
    };
    const long self = ::getpid();
    const Case cases[] = {
        {"running", std::to_string(self) + " quenlar-uk\n3\n", "quenlar-uk", self},
        {"ended", std::to_string(endedProcess()) + " quenlar-uk\n3\n", "another program", 0},
        {"escape codes", std::to_string(self) + " \x1b[31mquenlar\x1b[0m-uk\a\r\n3\n", "quenlar-uk", self},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder("quenlar-lock");
        RawHolder holder(folder / "keyboard.lock", c.content);
        // A 20 ms wait keeps each case short: RawHolder keeps the flock, so every attempt ends
        // busy.
        KeyboardLock lock(lockOptions(folder, "quenlar-ctl", 20ms));
        const LockAttempt attempt = lock.acquire("k");
        ASSERT_TRUE(attempt.busy());
        EXPECT_EQ(attempt.holder.program, c.program);
        EXPECT_EQ(attempt.holder.process, c.process);
    }
    // With process 0 the message names no process at all.
    const LinkResult stale = LinkResult::busy("another program", 0);
    EXPECT_EQ(stale.message().english(), "The keyboard is in use by another program.");
    if (const auto chinese = quenlar::testing::chinese(stale.message())) {
        EXPECT_EQ(*chinese, "键盘正被另一个程序使用。");
    }
}

TEST(KeyboardLock, ASequenceOfAnotherProgramWaitsAndFailsNamingTheHolder) {
    TempFolder folder("quenlar-lock");
    VirtualKeyboard keyboard;
    // held.shut() below closes the gate; waitForArrival then proves the window is paused while
    // holding the lock.
    GateSleeper held; // the window's read stops in its first pause, holding the keyboard
    NoSleep noSleep;
    Program window(keyboard, held, lockOptions(folder, "quenlar-uk"));
    Program ctl(keyboard, noSleep, lockOptions(folder, "quenlar-ctl", 200ms));
    ASSERT_TRUE(window.link.openConfig());
    ASSERT_TRUE(ctl.link.openConfig());

    held.shut();
    auto windowRead = std::async(std::launch::async, [&] { return window.link.readAll(KeyboardState{}); });
    ASSERT_TRUE(held.waitForArrival()) << "the window's read never reached its first pause";
    // Counted after the window has paused, so only the waiting program could add reports from here
    // on.
    const std::size_t reportsBefore = keyboard.received().size();

    KeyboardState state;
    // ctl waits its 200 ms bound, then fails without sending anything.
    const LinkResult result = ctl.link.getReportRate(state);
    EXPECT_EQ(result.failure, LinkFailure::KeyboardBusy);
    EXPECT_EQ(result.message().english(),
              "The keyboard is in use by quenlar-uk (process " + std::to_string(::getpid()) + ").");
    if (const auto chinese = quenlar::testing::chinese(result.message())) {
        EXPECT_EQ(*chinese, "键盘正被 quenlar-uk（进程 " + std::to_string(::getpid()) + "）使用。");
    }
    EXPECT_EQ(keyboard.received().size(), reportsBefore) << "the waiting program sent a report";
    // On failure the state passed in is left as it was.
    EXPECT_EQ(state, KeyboardState{});

    // Opening the gate lets the window finish its read and release the lock.
    held.open();
    ASSERT_EQ(windowRead.wait_for(10s), std::future_status::ready) << "the window's read did not end";
    EXPECT_TRUE(windowRead.get().result.ok());
    // The same ctl link succeeds once the window's sequence has ended.
    EXPECT_TRUE(ctl.link.getReportRate(state).ok()) << "the keyboard is free again";
}

TEST(KeyboardLock, AWaitWithinTheBoundGoesOn) {
    TempFolder folder("quenlar-lock");
    VirtualKeyboard keyboard;
    GateSleeper held;
    NoSleep noSleep;
    Program window(keyboard, held, lockOptions(folder, "quenlar-uk"));
    // A 10 s bound outlasts the window's paused read, so ctl must wait rather than fail.
    Program ctl(keyboard, noSleep, lockOptions(folder, "quenlar-ctl", 10s));
    ASSERT_TRUE(window.link.openConfig());
    ASSERT_TRUE(ctl.link.openConfig());
    held.shut();
    auto windowRead = std::async(std::launch::async, [&] { return window.link.readAll(KeyboardState{}); });
    ASSERT_TRUE(held.waitForArrival()) << "the window's read never reached its first pause";
    auto ctlRead = std::async(std::launch::async, [&] { return ctl.link.readAll(KeyboardState{}); });
    // Still pending after 100 ms shows ctl is blocked on the lock, not failed.
    EXPECT_EQ(ctlRead.wait_for(100ms), std::future_status::timeout) << "the second read did not wait";
    held.open();
    ASSERT_EQ(ctlRead.wait_for(10s), std::future_status::ready) << "the second read did not end";
    EXPECT_TRUE(ctlRead.get().result.ok());
    EXPECT_TRUE(windowRead.get().result.ok());
}

// A write by one program leaves a mark the other sees, and reading again clears the mark for that
// program.
TEST(KeyboardLock, AWriteIsSeenByTheOtherProgramOnly) {
    TempFolder folder("quenlar-lock");
    VirtualKeyboard keyboard;
    NoSleep noSleep;
    Program window(keyboard, noSleep, lockOptions(folder, "quenlar-uk"));
    Program ctl(keyboard, noSleep, lockOptions(folder, "quenlar-ctl"));
    ASSERT_TRUE(window.link.openConfig());
    ASSERT_TRUE(ctl.link.open(nullptr)); // the writer needs its event interface for the acknowledgements

    const ReadAllOutcome first = window.link.readAll(KeyboardState{});
    ASSERT_TRUE(first.result.ok());
    EXPECT_FALSE(window.link.keyboardChangedElsewhere());

    KeyboardImages images;
    images.working = images.synced = first.state;
    // (x + 3) % 10 never equals x, so the working image always differs from the synced one and the
    // write has something to send. For example, 7 becomes 0.
    images.working.lightSpeed = static_cast<uint8_t>((first.state.lightSpeed + 3) % 10);
    ASSERT_TRUE(ctl.link.writeAll(images).result.ok());
    // Only the program that did not write sees the change.
    EXPECT_TRUE(window.link.keyboardChangedElsewhere());
    EXPECT_FALSE(ctl.link.keyboardChangedElsewhere()) << "its own write is no news to the writer";

    // A fresh read brings the window back in step, so the mark no longer counts as news.
    ASSERT_TRUE(window.link.readAll(KeyboardState{}).result.ok());
    EXPECT_FALSE(window.link.keyboardChangedElsewhere()) << "read again: in step";
}

// A symbolic link in place of the lock file makes every sequence fail before any report is sent.
// Removing the link makes the keyboard usable again.
TEST(KeyboardLock, ASequenceOnAKeyboardWhoseLockIsUnusableFailsWithoutAReport) {
    TempFolder folder("quenlar-lock");
    writeText(folder / "victim", "precious");
    fs::create_symlink(folder / "victim", folder / "keyboard.lock");
    VirtualKeyboard keyboard;
    NoSleep noSleep;
    Program ctl(keyboard, noSleep, lockOptions(folder, "quenlar-ctl"));
    ASSERT_TRUE(ctl.link.open(nullptr));
    const std::size_t reportsBefore = keyboard.received().size();

    KeyboardState state;
    const LinkResult read = ctl.link.getReportRate(state);
    EXPECT_EQ(read.failure, LinkFailure::KeyboardLockUnusable);
    const std::string file = (folder / "keyboard.lock").string();
    EXPECT_EQ(read.message().english(),
              "The keyboard's lock file " + file +
                  " cannot be used: a symbolic link is in its place; remove the link. The keyboard "
                  "was left alone rather than used without its lock.");
    if (const auto chinese = quenlar::testing::chinese(read.message())) {
        EXPECT_EQ(*chinese, "键盘的锁文件 " + file +
                                " 无法使用：它的位置上是一个符号链接，请删除该链接。"
                                "为免与其他程序的操作交错，没有使用键盘。");
    }
    // Read and write sequences fail the same way as the single query.
    EXPECT_EQ(ctl.link.readAll(KeyboardState{}).result.failure, LinkFailure::KeyboardLockUnusable);
    KeyboardImages images;
    images.working.lightSpeed = 3;
    EXPECT_EQ(ctl.link.writeAll(images).result.failure, LinkFailure::KeyboardLockUnusable);
    EXPECT_EQ(keyboard.received().size(), reportsBefore) << "a report was sent without the lock";
    // The link's target is neither truncated nor written.
    EXPECT_EQ(readText(folder / "victim"), "precious");

    // With the link gone, the next sequence can create a proper lock file and go on.
    fs::remove(folder / "keyboard.lock");
    EXPECT_TRUE(ctl.link.getReportRate(state).ok()) << "usable again once the link is gone";
}

} // namespace

// The window's worker waits for the keyboard under a WaitControl: the wait says whom it waits
// for while it lasts, and a cancel ends it at once with nothing sent.
TEST(KeyboardLock, AWaitUnderControlSaysWhomItWaitsForAndEndsWhenCancelled) {
    TempFolder folder("quenlar-lock");
    VirtualKeyboard keyboard;
    NoSleep noSleep;
    // Without the cancel, the wait would outlast every deadline below.
    Program window(keyboard, noSleep, lockOptions(folder, "quenlar-uk", 60s));
    ASSERT_TRUE(window.link.open([](uint8_t) {}));
    KeyboardImages images;
    images.working.lightBrightness = 9;
    const KeyboardImages before = images;
    // The raw holder records quenlar-ctl with this process's id, so the waiting link names it
    // exactly.
    RawHolder ctl(folder / "keyboard.lock", std::to_string(::getpid()) + " quenlar-ctl\n");
    const std::size_t reportsBefore = keyboard.received().size();

    WaitControl control;
    auto write = std::async(std::launch::async, [&] { return window.link.writeAll(images, &control); });
    // The expected wait names the keyboard as the locked thing and the raw holder's program and
    // process.
    const LockWait expected{LockedThing::Keyboard, {"quenlar-ctl", static_cast<long>(::getpid())}};
    // control.lockWait reports the wait only while the worker is inside it, so a match proves the
    // write is waiting.
    ASSERT_EQ(quenlar::testing::pollUntil([&] { return control.lockWait() == expected; }, 10s,
                                          "the wait to name quenlar-ctl as the holder"),
              "");
    // The cancel must end the wait long before the 60 s bound.
    control.cancel();
    ASSERT_EQ(write.wait_for(10s), std::future_status::ready) << "the cancelled wait did not end";
    const WriteAllOutcome outcome = write.get();
    EXPECT_EQ(outcome.result.failure, LinkFailure::LockWaitCancelled);
    EXPECT_EQ(outcome.result.message().english(), "The wait for quenlar-ctl (process " + std::to_string(::getpid()) +
                                                      ") to release the keyboard was cancelled. Nothing was sent.");
    // A cancelled wait sends nothing, so the keyboard's report count stays unchanged.
    EXPECT_FALSE(outcome.sentAnything);
    EXPECT_EQ(keyboard.received().size(), reportsBefore) << "a report was sent after the cancel";
    // Both images stay as they were before the write began.
    EXPECT_EQ(images.synced, before.synced);
    EXPECT_EQ(images.working, before.working);
    // After the wait ends, the control reports no wait.
    EXPECT_FALSE(control.lockWait()) << "the ended wait is still reported";
    // The cancelled write never took the lock, which the raw holder still keeps.
    EXPECT_FALSE(window.lock.held());
}
