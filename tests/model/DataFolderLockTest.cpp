// The data folder's lock: two holders exclude each other (also inside one process), a waiter
// gives up after its bound naming the holder, and a folder without a lock file goes on unlocked.

#include "model/DataFolderLock.h"
#include "keymap/TempFolder.h"

#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

using namespace quenlar;
using namespace std::chrono_literals;

TEST(DataFolderLock, TwoHoldersExcludeEachOtherAndTheWaiterNamesTheHolder) {
    quenlar::testing::TempFolder folder("quenlar-datalock");
    DataFolderLock window(folder.path(), "quenlar-uk");
    ASSERT_TRUE(window.acquire());
    EXPECT_TRUE(window.held());

    DataFolderLock command(folder.path(), "quenlar-ctl", 150ms);
    const auto started = std::chrono::steady_clock::now();
    const Result busy = command.acquire();
    ASSERT_FALSE(busy);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 150ms) << "it waited its bound";
    EXPECT_FALSE(command.held());
    const std::string holder = "quenlar-uk (process " + std::to_string(::getpid()) + ")";
    EXPECT_NE(busy.message().find("is in use by " + holder), std::string::npos) << busy.message();
    EXPECT_NE(busy.message().find(folder.path().string()), std::string::npos) << busy.message();

    window.release();
    ASSERT_TRUE(command.acquire()) << "free again";
    EXPECT_TRUE(command.held());
}

TEST(DataFolderLock, AWaiterTakesTheLockOnceItIsReleasedWithinTheBound) {
    quenlar::testing::TempFolder folder("quenlar-datalock");
    DataFolderLock first(folder.path(), "first");
    ASSERT_TRUE(first.acquire());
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

TEST(DataFolderLock, AFolderWithoutALockFileGoesOnUnlocked) {
    DataFolderLock lock("/nonexistent-quenlar-folder", "quenlar-ctl", 50ms);
    EXPECT_TRUE(lock.acquire());
    EXPECT_FALSE(lock.held());
}
