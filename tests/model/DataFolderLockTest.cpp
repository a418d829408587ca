// The data folder's lock: two holders exclude each other (also inside one process), a waiter
// gives up after its bound naming the holder (only a running one, its name cleaned), and a lock
// file that is not safely the user's own makes the lock fail with the reason instead of letting a
// change go on unlocked.

#include "model/DataFolderLock.h"
#include "keymap/TempFolder.h"
#include "model/LockFile.h"
#include "model/WaitControl.h"
#include "support/CatalogueText.h"
#include "support/PollUntil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace quenlar;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Reads the file's bytes unchanged, which gives an empty string when the file cannot be opened.
std::string readText(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const fs::path &file, const std::string &text) {
    std::ofstream(file, std::ios::binary) << text;
}

// The process id of a process that has ended.
long endedProcess() {
    // The child exits at once and waitpid reaps it, so the id returned no longer names a running
    // process.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Another holder of the lock file: an open file with the flock taken and `content` in it, as a
// program that crashed after forking, or one of another user, would leave it.
class RawHolder {
public:
    // The file is opened without truncation and the content is written at offset 0, so what was
    // there before stays past the new content's end.
    RawHolder(const fs::path &file, const std::string &content) {
        fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_GE(fd_, 0);
        // The exclusive, non-blocking flock holds until the destructor closes the descriptor.
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
        EXPECT_EQ(::pwrite(fd_, content.data(), content.size(), 0), static_cast<ssize_t>(content.size()));
    }
    ~RawHolder() { ::close(fd_); }

private:
    int fd_ = -1;
};

} // namespace

TEST(DataFolderLock, TwoHoldersExcludeEachOtherAndTheWaiterNamesTheHolder) {
    quenlar::testing::TempFolder folder("quenlar-datalock");
    // With no third argument this lock uses its default wait bound.
    DataFolderLock window(folder.path(), "quenlar-uk");
    ASSERT_TRUE(window.acquire());
    EXPECT_TRUE(window.held());

    // The third argument is how long acquire waits for a busy lock before it fails.
    DataFolderLock command(folder.path(), "quenlar-ctl", 150ms);
    const auto started = std::chrono::steady_clock::now();
    const Result busy = command.acquire();
    ASSERT_FALSE(busy);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 150ms) << "it waited its bound";
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms) << "and not much longer";
    EXPECT_FALSE(command.held());
    // The holder is named as its program name followed by its process id.
    const std::string holder = "quenlar-uk (process " + std::to_string(::getpid()) + ")";
    EXPECT_NE(busy.message().english().find("is in use by " + holder), std::string::npos) << busy.message();
    EXPECT_NE(busy.message().english().find(folder.path().string()), std::string::npos) << busy.message();
    if (const auto chinese = quenlar::testing::chinese(busy.message())) {
        EXPECT_EQ(*chinese, "数据文件夹 " + folder.path().string() + " 正被 quenlar-uk（进程 " +
                                std::to_string(::getpid()) + "） 使用，请稍后再试。");
    }
    // The holder writes its process id, a space, its program name and a newline into the lock
    // file.
    EXPECT_EQ(readText(folder / kDataFolderLockName), std::to_string(::getpid()) + " quenlar-uk\n");

    // Once the first holder releases, the same object whose acquire failed can acquire again.
    window.release();
    ASSERT_TRUE(command.acquire()) << "free again";
    EXPECT_TRUE(command.held());
}

TEST(DataFolderLock, AWaiterTakesTheLockOnceItIsReleasedWithinTheBound) {
    quenlar::testing::TempFolder folder("quenlar-datalock");
    DataFolderLock first(folder.path(), "first");
    ASSERT_TRUE(first.acquire());
    // The release comes 100 ms into second's 10 s bound, so second's acquire must take the lock
    // while it waits instead of failing.
    std::thread releaser([&] {
        std::this_thread::sleep_for(100ms);
        first.release();
    });
    DataFolderLock second(folder.path(), "second", 10s);
    const Result taken = second.acquire();
    releaser.join();
    EXPECT_TRUE(taken) << taken.message();
    EXPECT_TRUE(second.held());
}

TEST(DataFolderLock, ANoWaitLockTriesOnce) {
    quenlar::testing::TempFolder folder("quenlar-datalock");
    DataFolderLock window(folder.path(), "quenlar-uk");
    ASSERT_TRUE(window.acquire());
    // A bound of 0 ms fails at once; the check below allows up to 100 ms.
    DataFolderLock cleanup(folder.path(), "quenlar", 0ms);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(cleanup.acquire());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 100ms);
}

// A holder named in the file is named only while its process runs, and only by printable letters.
TEST(DataFolderLock, TheHolderIsNamedOnlyWhileItRunsAndOnlyInPrintableLetters) {
    const std::string self = std::to_string(::getpid());
    struct Case {
        const char *what;
        std::string content;
        std::string named; // after "is in use by "
    };
    // A holder that has ended, or that names no process id, or a file with nothing in it is
    // reported as "another program;". An id that is running is named with its program name. Escape
    // sequences together with their parameters, control bytes and bytes that are not valid
    // characters are dropped. Only the first line counts, and the name is cut to 64 characters. A
    // name with nothing printable left falls back to "another program" but keeps its process id.
    const Case cases[] = {
        {"a running holder", self + " quenlar-uk\n", "quenlar-uk (process " + self + ")"},
        {"an ended holder", std::to_string(endedProcess()) + " quenlar-uk\n", "another program;"},
        {"no process id", "quenlar-uk\n", "another program;"},
        {"nothing written yet", "", "another program;"},
        {"escape codes", self + " \x1b[31mevil\x1b[0m\x1b]0;title\a\r\x07\x7f name\n2\n",
         "evil name (process " + self + ")"},
        {"a Chinese name", self + " 窗口\n", "窗口 (process " + self + ")"},
        {"invisible characters",
         self + " a\xe2\x80\xae"
                "b\xc2\x9b"
                "c\xff\n",
         "abc (process " + self + ")"},
        {"only controls", self + " \x1b[2J\x01\x02\n", "another program (process " + self + ")"},
        {"a long name", self + " " + std::string(300, 'x') + "\n", std::string(64, 'x') + " (process " + self + ")"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        quenlar::testing::TempFolder folder("quenlar-datalock");
        RawHolder holder(folder / kDataFolderLockName, c.content);
        // A short bound keeps each failing case quick.
        const Result busy = DataFolderLock(folder.path(), "quenlar-ctl", 20ms).acquire();
        ASSERT_FALSE(busy);
        EXPECT_NE(busy.message().english().find("is in use by " + c.named), std::string::npos) << busy.message();
        // No escape byte from the file reaches the message.
        EXPECT_EQ(busy.message().english().find('\x1b'), std::string::npos);
        if (const auto chinese = quenlar::testing::chinese(busy.message())) {
            EXPECT_EQ(chinese->find("数据文件夹 " + folder.path().string() + " 正被 "), 0u) << *chinese;
        }
    }
}

TEST(DataFolderLock, PrintableNameKeepsLettersAndDropsTheRest) {
    EXPECT_EQ(printableName("quenlar-ctl"), "quenlar-ctl");
    EXPECT_EQ(printableName("\x1b[1;31mred\x1b[m"), "red");
    // The tab and the newline are dropped, and so is ESC together with the '7' after it, which
    // leaves "abcd".
    EXPECT_EQ(printableName("a\tb\nc\x1b"
                            "7d"),
              "abcd");
    EXPECT_EQ(printableName("\xc3\xa9t\xc3\xa9"), "\xc3\xa9t\xc3\xa9") << "é stays";
    EXPECT_EQ(printableName("\xc0\xaf\xed\xa0\x80x"), "x") << "overlong and surrogate encodings dropped";
    // Each of these characters takes three bytes in UTF-8, so a limit of 7 bytes keeps two whole
    // characters (6 bytes) and does not split the third.
    EXPECT_EQ(printableName("中文中文", 7), "中文") << "cut at a character";
    EXPECT_EQ(printableName("  spaced  "), "spaced");
    // lockHolderFrom reads the process id then the program; an id too large to hold gives the
    // fallback name.
    EXPECT_EQ(lockHolderFrom("1 x").program, "x");
    EXPECT_EQ(lockHolderFrom("99999999999999999999 x").program, kAnotherProgram);
}

// Whatever stands in the lock file's place that is not the user's own file: the lock fails with
// the reason, in English then Chinese, and what is there stays as it was.
TEST(DataFolderLock, ALockFileThatIsNotTheUsersOwnIsRefusedWithTheReason) {
    const bool root = ::geteuid() == 0;
    struct Case {
        const char *what;
        std::function<void(const fs::path &folder, const fs::path &lock)> plant;
        std::string reason;
        bool needsRoot = false;
    };
    // Each case puts something at the lock path other than a file of the user's own: a symbolic
    // link, a folder, a FIFO, a file owned by another user, a file other users may write to, or a
    // hard link.
    const Case cases[] = {
        {"a link to the user's file",
         [](const fs::path &folder, const fs::path &lock) {
             writeText(folder / "victim", "precious");
             fs::create_symlink(folder / "victim", lock);
         },
         "a symbolic link is in its place"},
        {"a link to nothing",
         [](const fs::path &folder, const fs::path &lock) { fs::create_symlink(folder / "made", lock); },
         "a symbolic link is in its place"},
        {"a folder", [](const fs::path &, const fs::path &lock) { fs::create_directory(lock); },
         "a folder is in its place"},
        {"a FIFO", [](const fs::path &, const fs::path &lock) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); },
         "something other than a file is in its place"},
        {"another user's file",
         [](const fs::path &, const fs::path &lock) {
             writeText(lock, "1 other\n");
             ::chmod(lock.c_str(), 0600);
             // Changing a file's owner takes root, which is why these cases carry needsRoot.
             ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
         },
         "it belongs to another user (user id 65534)", true},
        {"another user's world-writable file",
         [](const fs::path &, const fs::path &lock) {
             writeText(lock, "1 other\n");
             ::chmod(lock.c_str(), 0666);
             ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
         },
         "it belongs to another user (user id 65534)", true},
        {"a world-writable file of the user's",
         [](const fs::path &, const fs::path &lock) {
             writeText(lock, "");
             // The check below expects the mode in the message as the four octal digits 0666.
             ASSERT_EQ(::chmod(lock.c_str(), 0666), 0);
         },
         "other users may write to it (mode 0666)"},
        {"a second name of another file",
         [](const fs::path &folder, const fs::path &lock) {
             writeText(folder / "victim", "precious");
             fs::create_hard_link(folder / "victim", lock);
         },
         "it has more than one name"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !root)
            continue; // chown to another user needs root
        quenlar::testing::TempFolder folder("quenlar-datalock");
        const fs::path lock = folder / kDataFolderLockName;
        c.plant(folder.path(), lock);
        DataFolderLock taker(folder.path(), "quenlar-ctl", 50ms);
        const Result refused = taker.acquire();
        ASSERT_FALSE(refused);
        EXPECT_FALSE(taker.held());
        const std::string message = refused.message().english();
        // The message names the lock file's path and then the reason the case expects.
        EXPECT_NE(message.find("The data folder's lock file " + lock.string() + " cannot be used: " + c.reason),
                  std::string::npos)
            << message;
        if (const auto chinese = quenlar::testing::chinese(refused.message())) {
            EXPECT_EQ(chinese->find("数据文件夹的锁文件 " + lock.string() + " 无法使用："), 0u) << *chinese;
        }
        // A link or a hard link that leads to a file must leave that file's content as it was.
        if (fs::exists(folder / "victim")) {
            EXPECT_EQ(readText(folder / "victim"), "precious") << "the file behind it is untouched";
        }
        // acquire must not follow a dangling link and create the file it points to.
        EXPECT_FALSE(fs::exists(folder / "made")) << "a link to nothing made nothing";
    }
}

TEST(DataFolderLock, AFolderThatDoesNotExistIsRefused) {
    // The folder is under the root directory and is expected not to exist.
    DataFolderLock lock("/nonexistent-quenlar-folder", "quenlar-ctl", 50ms);
    const Result refused = lock.acquire();
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.message().english().find("its folder does not exist"), std::string::npos) << refused.message();
    EXPECT_FALSE(lock.held());
}

// Where the lock file cannot be made because nothing can be written, nothing is changed either:
// the lock goes on unlocked, as before locks existed.
TEST(DataFolderLock, AReadOnlyFolderWithoutALockFileGoesOnUnlocked) {
    // root is not held back by permission bits, so the folder would not be read-only to it.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only folder";
    quenlar::testing::TempFolder folder("quenlar-datalock");
    // 0500 lets the owner read and enter the folder but not write to it.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0500), 0);
    DataFolderLock lock(folder.path(), "quenlar-ctl", 50ms);
    // acquire reports success, but held stays false, so work goes on without a lock.
    EXPECT_TRUE(lock.acquire());
    EXPECT_FALSE(lock.held());
}

// The window waits for the folder on its worker: the wait names the holder while it lasts, and
// a cancel ends it at once with a failure that says nothing was saved.
TEST(DataFolderLock, AWaitUnderControlNamesTheHolderAndEndsWhenCancelled) {
    quenlar::testing::TempFolder folder("quenlar-datalock");
    // The holder writes this process's own id, so it counts as running and is named.
    RawHolder ctl(folder / kDataFolderLockName, std::to_string(::getpid()) + " quenlar-ctl\n");
    DataFolderLock lock(folder.path(), "quenlar-uk", 60s); // longer than every deadline below
    WaitControl control;
    // acquire runs on another thread and reports the holder it waits for through control.
    auto taken = std::async(std::launch::async, [&] { return lock.acquire(&control); });
    const LockWait expected{LockedThing::DataFolder, {"quenlar-ctl", static_cast<long>(::getpid())}};
    // pollUntil gives an empty string once the condition holds within its 10 s; otherwise the
    // string it gives explains the wait.
    ASSERT_EQ(quenlar::testing::pollUntil([&] { return control.lockWait() == expected; }, 10s,
                                          "the wait to name quenlar-ctl as the holder"),
              "");
    control.cancel();
    // The 60 s bound is far longer than this, so acquire can only end in time through the cancel.
    ASSERT_EQ(taken.wait_for(10s), std::future_status::ready) << "the cancelled wait did not end";
    const Result result = taken.get();
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.message().english(), "The wait for quenlar-ctl (process " + std::to_string(::getpid()) +
                                              ") to release the data folder " + folder.path().string() +
                                              " was cancelled. Nothing was saved.");
    EXPECT_FALSE(lock.held());
    // Once the wait has ended, control no longer reports a lock wait.
    EXPECT_FALSE(control.lockWait());
}
