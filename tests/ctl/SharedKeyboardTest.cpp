// Several programs on one keyboard: quenlar-ctl waits for the keyboard's lock, which the window
// (here the test, holding the same lock file) keeps, and then says who keeps it.

#include "CtlRunner.h"

#include "device/KeyboardLock.h"

#include <unistd.h>

using namespace quenlar;
using namespace quenlar::testing;

namespace {

TEST(SharedKeyboard, ACommandWaitsForTheHolderAndNamesIt) {
    CtlFixtureFolders folders;
    ASSERT_EQ(folders.run({"set", "gameMode=1"}).status, 0); // the keyboard's state file exists
    auto options = lockOptionsFor("quenlar-uk", true, folders.stateFile.string());
    ASSERT_TRUE(options);
    KeyboardLock window(std::move(*options));
    ASSERT_TRUE(window.acquire({}).held());

    // The command waits its bound (10 s), sends nothing, and fails with the holder's name.
    const auto busy = folders.runTraced({"set", "gameMode=0"});
    EXPECT_EQ(busy.status, 1);
    EXPECT_NE(busy.err.find("The keyboard is in use by quenlar-uk (process " + std::to_string(::getpid()) + ")."),
              std::string::npos)
        << busy.err;
    EXPECT_EQ(sentReports(readText(folders.traceFile)), 0);

    window.release();
    EXPECT_EQ(folders.run({"set", "gameMode=0"}).status, 0) << "the keyboard is free again";
}

} // namespace
