// keymap.bin and MacroDefine.bin after the macro manager's OK: a writer killed at any step of the
// paired save leaves a folder that loads as the old pair or the new pair, never one of each,
// even when a start meanwhile clears stale temporaries.

#include "macro/MacroPairFile.h"
#include "keymap/KeymapFile.h"
#include "keymap/TempFolder.h"
#include "macro/MacroLibraryFile.h"
#include "macro/MacroSlots.h"
#include "model/DataFolderLock.h"
#include "model/FileIo.h"
#include "support/PairFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace quenlar;
using namespace std::chrono_literals;

namespace {

using quenlar::testing::namedMacro;
using Pair = quenlar::testing::PairFiles;

// The old pair holds macros A and B; the new one changes A and adds C, so that one file of each
// shows in the slots of macros 0 and 2.
Pair pair(bool newer) {
    Pair p;
    (*p.macros)[0] = namedMacro(u'A', newer ? 0x11 : 0x10);
    (*p.macros)[1] = namedMacro(u'B', 0x20);
    if (newer)
        (*p.macros)[2] = namedMacro(u'C', 0x30);
    (*p.records)[200].category = newer ? 3 : 2;
    packMacroSlots(*p.macros, p.state);
    return p;
}

// Waits for the child with a deadline; true when it ended by itself.
bool waitForChild(pid_t child) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

} // namespace

TEST(MacroPairFile, AWriterKilledAtAnyStepLeavesTheOldPairOrTheNewOne) {
    const Pair older = pair(false), newer = pair(true);
    // The steps of one whole save: temporaries, journal, two renames, all renamed.
    int steps = 0;
    {
        quenlar::testing::TempFolder scratch("quenlar-pair");
        DataPaths paths{scratch.path().string() + "/", scratch.path().string() + "/"};
        ASSERT_TRUE(
            saveKeymapAndMacros(paths, newer.state, *newer.records, *newer.macros, [&](PairedWriteStep) { ++steps; }));
        ASSERT_EQ(steps, 5);
    }
    bool sawOld = false, sawNew = false;
    for (int stopAt = 0; stopAt <= steps; ++stopAt) {
        SCOPED_TRACE("stopped at step " + std::to_string(stopAt));
        quenlar::testing::TempFolder scratch("quenlar-pair");
        DataPaths paths{scratch.path().string() + "/", scratch.path().string() + "/"};
        ASSERT_TRUE(saveKeymapAndMacros(paths, older.state, *older.records, *older.macros));

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int step = 0;
            (void)saveKeymapAndMacros(paths, newer.state, *newer.records, *newer.macros, [&](PairedWriteStep) {
                if (step++ == stopAt)
                    ::_exit(0);
            });
            ::_exit(0);
        }
        ASSERT_TRUE(waitForChild(child)) << "the writer did not end within 20 s";

        // The next start clears stale temporaries before anything else, then loads under the lock.
        removeStaleTemporaries(scratch.path(), std::chrono::seconds(0));
        Pair loaded;
        ASSERT_EQ(quenlar::testing::loadPairFiles(paths, loaded), "");
        KeyboardState packed = loaded.state;
        packMacroSlots(*loaded.macros, packed);
        EXPECT_EQ(packed.macroSlots, loaded.state.macroSlots) << "keymap.bin's slots are not the library's";
        const bool isOld = *loaded.macros == *older.macros && (*loaded.records)[200].category == 2;
        const bool isNew = *loaded.macros == *newer.macros && (*loaded.records)[200].category == 3;
        EXPECT_TRUE(isOld || isNew) << "neither the old nor the new pair";
        sawOld = sawOld || isOld;
        sawNew = sawNew || isNew;
        EXPECT_FALSE(std::filesystem::exists(scratch.path() / kJournalFileName));
    }
    EXPECT_TRUE(sawOld && sawNew) << "the steps cover a stop before the journal and one after it";
}
