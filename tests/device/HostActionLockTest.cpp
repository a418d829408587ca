// One carrier of host-action keys per keyboard: the first program to start carries them, the next
// waits and says who carries them, and takes over as soon as the first ends; a lock file that is
// not safely the user's own carries nothing and says why.

#include "device/HostActionLock.h"
#include "device/KeyboardLock.h"
#include "keymap/TempFolder.h"
#include "support/PollUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace quenlar;
using namespace std::chrono_literals;
using quenlar::testing::pollUntil;
using quenlar::testing::TempFolder;

namespace {

namespace fs = std::filesystem;

// The lock file lies beside a virtual keyboard's state file in the temp folder, so both locks
// built from one folder share it. A 5 ms poll lets the waiting lock see the release well inside
// the 5000 ms bound below.
HostActionLockOptions optionsIn(const TempFolder &folder, std::string program) {
    HostActionLockOptions options =
        hostActionLockOptions(std::move(program), true, (folder / "keyboard.state").string());
    options.poll = 5ms;
    return options;
}

// Both locks live in one process, so the carrier's process id is this process's own. They still
// contend because each holds its own lock on the shared file.
TEST(HostActionLock, TheSecondWaitsNamingTheFirstAndTakesOverWhenItEnds) {
    TempFolder folder("host-actions");
    HostActionLock window(optionsIn(folder, "quenlar-uk"));
    std::atomic<int> changes{0};
    // The callback counts how often the listening lock's state changes; the test expects exactly
    // one call by the time it carries.
    HostActionLock listen(optionsIn(folder, "quenlar-ctl listen"), [&] { ++changes; });

    EXPECT_EQ(window.start(), HostActionLock::Role::Carrying);
    EXPECT_EQ(listen.start(), HostActionLock::Role::Waiting);
    EXPECT_FALSE(listen.carries());
    EXPECT_EQ(listen.carrier(), (LockHolder{"quenlar-uk", static_cast<long>(::getpid())}));
    // carrierOf reads the holder from the file alone, with no lock object, and agrees with what
    // the waiting lock reports.
    EXPECT_EQ(HostActionLock::carrierOf(window.file()), (LockHolder{"quenlar-uk", static_cast<long>(::getpid())}));

    window.stop();
    // pollUntil returns an empty string once the condition holds, and otherwise a message naming
    // what was awaited.
    ASSERT_EQ(pollUntil([&] { return listen.carries(); }, 5000ms, "the waiting lock to take over"), "");
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(window.carries());
    // Now the window is the one that waits.
    EXPECT_EQ(window.start(), HostActionLock::Role::Waiting);
    // A restarted lock waits on the new carrier and names it from the file.
    EXPECT_EQ(window.carrier().program, "quenlar-ctl listen");
    EXPECT_EQ(HostActionLock::carrierOf(window.file())->program, "quenlar-ctl listen");

    // Stopping a lock that waits ends its wait at once, and it never takes the lock afterwards.
    window.stop();
    listen.stop();
    // Once both are stopped the file names no carrier, so the waiting window did not take the lock
    // on its way out.
    EXPECT_FALSE(HostActionLock::carrierOf(window.file()));
    EXPECT_FALSE(window.carries());
}

// Three rows: a USB keyboard uses the shared runtime folder, a virtual keyboard with a state file
// uses a file beside it, and an in-memory virtual keyboard gets an empty file name.
TEST(HostActionLock, WhereEachKeyboardsLockLies) {
    struct Case {
        const char *name;
        bool virtualDevice;
        std::string stateFile;
        std::string file;
    };
    ::setenv("XDG_RUNTIME_DIR", "/run/user/test", 1);
    // The USB row is built from runtimeFolder itself, so it follows however that folder is derived
    // from the variable.
    const std::string runtime = KeyboardLock::runtimeFolder();
    for (const Case &row : {
             Case{"USB keyboard: the runtime folder", false, "", runtime + "/quenlar-host-actions.lock"},
             Case{"virtual keyboard: beside its state file", true, "/x/k.state", "/x/k.state.host-actions.lock"},
             Case{"virtual keyboard in one process: no lock", true, "", ""},
         })
        EXPECT_EQ(hostActionLockOptions("p", row.virtualDevice, row.stateFile).file, row.file) << row.name;
    ::unsetenv("XDG_RUNTIME_DIR");
}

// An empty lock file name means there is nobody to share with: start carries at once, and
// carrierOf on an empty name finds no carrier.
TEST(HostActionLock, WithoutALockFileEveryProgramCarries) {
    HostActionLock alone(hostActionLockOptions("p", true, ""));
    EXPECT_EQ(alone.start(), HostActionLock::Role::Carrying);
    EXPECT_FALSE(HostActionLock::carrierOf(""));
}

TEST(HostActionLock, ALockFileThatIsNotTheUsersOwnCarriesNothing) {
    TempFolder folder("host-actions");
    const auto options = optionsIn(folder, "quenlar-uk");
    // A symbolic link stands where the lock file belongs, pointing at a path that does not exist
    // yet.
    fs::create_symlink(folder / "elsewhere", options.file);
    HostActionLock lock(options);
    EXPECT_EQ(lock.start(), HostActionLock::Role::Unusable);
    EXPECT_FALSE(lock.carries());
    EXPECT_EQ(lock.problem().file, options.file);
    EXPECT_NE(lock.problem().reason.english().find("symbolic link"), std::string::npos) << lock.problem().reason;
    // If the lock had opened the link with creation, the missing target would now exist.
    EXPECT_FALSE(fs::exists(folder / "elsewhere")) << "the link was followed";
}

// With XDG_RUNTIME_DIR unset, the fourth argument makes the root stand in for the shared tmp, and
// the private folder inside it is quenlar-<euid>.
TEST(HostActionLock, APrivateRuntimeFolderOpenToOthersIsRefused) {
    TempFolder root("host-actions");
    ::unsetenv("XDG_RUNTIME_DIR");
    const std::string folder = (root / ("quenlar-" + std::to_string(::geteuid()))).string();
    fs::create_directory(folder);
    // owner_all | others_all gives mode 0707: other users can enter and write in the folder.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::others_all);
    HostActionLock lock(hostActionLockOptions("quenlar-uk", false, "", root.path().string()));
    EXPECT_EQ(lock.start(), HostActionLock::Role::Unusable);
    EXPECT_NE(lock.problem().reason.english().find("open to other users"), std::string::npos) << lock.problem().reason;

    // Tightening the folder to 0700 lets the same lock object succeed, so start checks the folder
    // again on each call.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(lock.start(), HostActionLock::Role::Carrying);
}

} // namespace
