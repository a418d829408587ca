// Several programs on one keyboard: each sequence holds the keyboard's lock file; another program
// waits a bounded time and then says who holds the keyboard; a write leaves a mark the others see.
// Two HidLinks on one virtual keyboard stand for two programs.

#include "GateSleeper.h"

#include "device/HidLink.h"
#include "device/KeyboardLock.h"
#include "device/ReportTrace.h"
#include "keymap/TempFolder.h"
#include "virtual/VirtualKeyboard.h"

#include <gtest/gtest.h>

#include <future>
#include <unistd.h>

using namespace quenlar;
using namespace std::chrono_literals;
using quenlar::test::GateSleeper;
using quenlar::testing::TempFolder;

namespace {

class NoSleep final : public Sleeper {
public:
    void sleepMs(int) override {}
};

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
    Program(VirtualKeyboard &keyboard, Sleeper &sleeper, KeyboardLockOptions options)
        : lock(std::move(options)), link(keyboard, sleeper, trace, timeouts()) {
        link.useKeyboardLock(&lock);
    }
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

TEST(KeyboardLock, ASecondHolderWaitsThenLearnsWhoHoldsIt) {
    TempFolder folder("quenlar-lock");
    KeyboardLock first(lockOptions(folder, "quenlar-uk"));
    KeyboardLock second(lockOptions(folder, "quenlar-ctl", 100ms));
    ASSERT_FALSE(first.acquire("ignored: the fixed file names it"));
    const auto start = std::chrono::steady_clock::now();
    const auto holder = second.acquire("any");
    ASSERT_TRUE(holder);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms); // it waited the bound
    EXPECT_EQ(holder->program, "quenlar-uk");
    EXPECT_EQ(holder->process, static_cast<long>(::getpid()));
    EXPECT_FALSE(second.held());

    first.release();
    EXPECT_FALSE(second.acquire("any")); // free again
    EXPECT_TRUE(second.held());
}

TEST(KeyboardLock, WriteCountSurvivesHoldersAndCanBeReadWithoutTheLock) {
    TempFolder folder("quenlar-lock");
    KeyboardLock writer(lockOptions(folder, "quenlar-ctl"));
    KeyboardLock reader(lockOptions(folder, "quenlar-uk"));
    EXPECT_EQ(reader.peekWriteCount("k"), std::optional<uint64_t>(0)); // no lock file yet
    ASSERT_FALSE(writer.acquire("k"));
    writer.countWrite();
    writer.countWrite();
    writer.release();
    EXPECT_EQ(reader.peekWriteCount("k"), std::optional<uint64_t>(2));
    ASSERT_FALSE(reader.acquire("k")); // another holder rewrites who holds it, keeps the count
    EXPECT_EQ(reader.writeCount(), 2u);
    reader.release();
    EXPECT_EQ(writer.peekWriteCount("k"), std::optional<uint64_t>(2));
}

TEST(KeyboardLock, FileNamedByTheKeyboardInTheRuntimeFolder) {
    KeyboardLockOptions options;
    options.folder = "/tmp";
    KeyboardLock inTmp(options);
    // In the shared /tmp each user has their own locks.
    EXPECT_EQ(inTmp.pathFor("04D9-A131-usb-3-1"),
              "/tmp/quenlar-" + std::to_string(::getuid()) + "-04D9-A131-usb-3-1.lock");
    options.folder = "/run/user/1000";
    KeyboardLock inRuntime(options);
    EXPECT_EQ(inRuntime.pathFor("/dev/hidraw3"), "/run/user/1000/quenlar-_dev_hidraw3.lock");
    const auto virtualOptions = lockOptionsFor("quenlar-ctl", true, "/home/u/vk.bin");
    ASSERT_TRUE(virtualOptions);
    EXPECT_EQ(KeyboardLock(*virtualOptions).pathFor("virtual:quenlar/config"), "/home/u/vk.bin.lock");
    EXPECT_FALSE(lockOptionsFor("quenlar-ctl", true, "")); // an in-memory keyboard is one process's own
    EXPECT_TRUE(lockOptionsFor("quenlar-uk", false, "")->fixedFile.empty());
}

TEST(KeyboardLock, ASequenceOfAnotherProgramWaitsAndFailsNamingTheHolder) {
    TempFolder folder("quenlar-lock");
    VirtualKeyboard keyboard;
    GateSleeper held; // the window's read stops in its first pause, holding the keyboard
    NoSleep noSleep;
    Program window(keyboard, held, lockOptions(folder, "quenlar-uk"));
    Program ctl(keyboard, noSleep, lockOptions(folder, "quenlar-ctl", 200ms));
    ASSERT_TRUE(window.link.openConfig());
    ASSERT_TRUE(ctl.link.openConfig());

    held.shut();
    auto windowRead = std::async(std::launch::async, [&] { return window.link.readAll(KeyboardState{}); });
    ASSERT_TRUE(held.waitForArrival()) << "the window's read never reached its first pause";
    const std::size_t reportsBefore = keyboard.received().size();

    KeyboardState state;
    const LinkResult result = ctl.link.getReportRate(state);
    EXPECT_EQ(result.failure, LinkFailure::KeyboardBusy);
    EXPECT_EQ(result.message(), "The keyboard is in use by quenlar-uk (process " + std::to_string(::getpid()) + ").");
    EXPECT_EQ(result.message(Language::Chinese),
              "键盘正被 quenlar-uk（进程 " + std::to_string(::getpid()) + "）使用。");
    EXPECT_EQ(keyboard.received().size(), reportsBefore) << "the waiting program sent a report";
    EXPECT_EQ(state, KeyboardState{});

    held.open();
    ASSERT_EQ(windowRead.wait_for(10s), std::future_status::ready) << "the window's read did not end";
    EXPECT_TRUE(windowRead.get().result.ok());
    EXPECT_TRUE(ctl.link.getReportRate(state).ok()) << "the keyboard is free again";
}

TEST(KeyboardLock, AWaitWithinTheBoundGoesOn) {
    TempFolder folder("quenlar-lock");
    VirtualKeyboard keyboard;
    GateSleeper held;
    NoSleep noSleep;
    Program window(keyboard, held, lockOptions(folder, "quenlar-uk"));
    Program ctl(keyboard, noSleep, lockOptions(folder, "quenlar-ctl", 10s));
    ASSERT_TRUE(window.link.openConfig());
    ASSERT_TRUE(ctl.link.openConfig());
    held.shut();
    auto windowRead = std::async(std::launch::async, [&] { return window.link.readAll(KeyboardState{}); });
    ASSERT_TRUE(held.waitForArrival()) << "the window's read never reached its first pause";
    auto ctlRead = std::async(std::launch::async, [&] { return ctl.link.readAll(KeyboardState{}); });
    EXPECT_EQ(ctlRead.wait_for(100ms), std::future_status::timeout) << "the second read did not wait";
    held.open();
    ASSERT_EQ(ctlRead.wait_for(10s), std::future_status::ready) << "the second read did not end";
    EXPECT_TRUE(ctlRead.get().result.ok());
    EXPECT_TRUE(windowRead.get().result.ok());
}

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
    images.working.lightSpeed = static_cast<uint8_t>((first.state.lightSpeed + 3) % 10);
    ASSERT_TRUE(ctl.link.writeAll(images).result.ok());
    EXPECT_TRUE(window.link.keyboardChangedElsewhere());
    EXPECT_FALSE(ctl.link.keyboardChangedElsewhere()) << "its own write is no news to the writer";

    ASSERT_TRUE(window.link.readAll(KeyboardState{}).result.ok());
    EXPECT_FALSE(window.link.keyboardChangedElsewhere()) << "read again: in step";
}

} // namespace
