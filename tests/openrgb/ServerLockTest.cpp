// One OpenRGB server per keyboard: the second server on a keyboard is refused and told who serves
// it; another keyboard, or the first server gone, is free.

#include "openrgb/ServerLock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace quenlar;
using namespace quenlar::openrgb;

namespace {

// A temporary folder named by the process id, so parallel runs never share locks. It is removed
// with its contents at the end, with errors ignored.
struct Folder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("quenlar-openrgb-lock-" + std::to_string(::getpid()));
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

TEST(OpenRgbServerLock, OneServerPerKeyboard) {
    Folder folder;
    const std::string state = (folder.path / "keyboard.state").string();
    // A keyboard with a state file gets a lock next to it, named as the state path plus a suffix.
    const auto file = serverLockFile(true, state, {});
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, state + ".openrgb-server.lock");

    LockFile first, second, other;
    EXPECT_EQ(takeServerLock(file, first, "quenlar-uk"), "");
    // The second take fails while first holds the lock, and its refusal carries the name the first
    // holder gave.
    const std::string refusal = takeServerLock(file, second, "quenlar-ctl openrgb-server");
    EXPECT_NE(refusal.find("serves this keyboard already"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("quenlar-uk"), std::string::npos) << "the refusal names the server: " << refusal;
    EXPECT_EQ(takeServerLock(serverLockFile(true, state + "2", {}), other, "quenlar-ctl"), "")
        << "another keyboard is free";

    first.release();
    EXPECT_EQ(takeServerLock(file, second, "quenlar-ctl openrgb-server"), "") << "free once the first server ends";
    // An empty state path gives no lock file at all.
    EXPECT_FALSE(serverLockFile(true, "", {})) << "a keyboard without a state file lives in one process";
    const auto usb = serverLockFile(false, {}, "/dev/hidraw3");
    ASSERT_TRUE(usb);
    // A USB keyboard's lock is named from its device path, with the slashes turned into
    // underscores.
    EXPECT_EQ(usb->filename(), "quenlar-openrgb-server_dev_hidraw3.lock");
}

} // namespace
