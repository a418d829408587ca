// Only sound configurations reach the keyboard, and a damaged data file is kept aside, not lost:
// quenlar-ctl against the virtual keyboard and a temporary data folder.

#include "CtlRunner.h"

#include "keymap/KeymapFile.h"
#include "model/KeyboardState.h"
#include "virtual/VirtualKeyboard.h"

using namespace quenlar;
using namespace quenlar::testing;
namespace fs = std::filesystem;

namespace {

class ConfigurationFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(folders.run({"set", "lightBrightness=20"}).status, 0); // a keyboard state and keymap.bin
    }
    VirtualKeyboardMemory memory() const { return VirtualKeyboard(folders.stateFile.string()).memory(); }
    // The files of the data folder whose names start with `prefix`.
    std::vector<fs::path> filesStartingWith(const std::string &prefix) const {
        std::vector<fs::path> found;
        for (const auto &entry : fs::directory_iterator(folders.dataDir))
            if (entry.path().filename().string().starts_with(prefix))
                found.push_back(entry.path());
        return found;
    }
    CtlFixtureFolders folders;
};

} // namespace

// A file that is not a configuration is refused with the reason: nothing is sent, the keyboard,
// the data folder and the file itself stay as they were.
TEST_F(ConfigurationFiles, ApplyRefusesWhatIsNotAConfiguration) {
    const std::string text(40000, 'x');
    const fs::path file = folders.root / "services";
    writeText(file, text);
    const std::string stateBefore = readText(folders.stateFile);
    const auto dataBefore = folderContents(folders.dataDir);

    const auto outcome = folders.runTraced({"apply", file.string()});

    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(lineCount(outcome.err), 1) << outcome.err;
    EXPECT_NE(outcome.err.find(file.string() + " is not a keyboard configuration: the file has 40000 bytes, a "
                                               "configuration has 206916 or 10056; nothing was sent"),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(outcome.out.find("Written"), std::string::npos) << outcome.out;
    EXPECT_EQ(sentReports(readText(folders.traceFile)), 0);
    EXPECT_TRUE(readText(folders.stateFile) == stateBefore) << "the keyboard changed";
    EXPECT_TRUE(folderContents(folders.dataDir) == dataBefore) << "a data file changed";
    EXPECT_TRUE(readText(file) == text) << "the user's file is never renamed or changed";
}

// Whether the trace holds a write: the lighting command that opens or closes every write.
bool wroteTheKeyboard(const std::string &trace) {
    return trace.find("> feature 00 08 ") != std::string::npos;
}

// What the program's controls never set goes to the keyboard only with --yes, and the refusal
// names the field: nothing is written without it.
TEST_F(ConfigurationFiles, ValueNoControlSetsIsSentOnlyWithYes) {
    std::string fastLights = readText(folders.keymapFile());
    fastLights[offsetof(KeyboardState, lightSpeed)] = 54;
    const fs::path file = folders.root / "fast.bin";
    writeText(file, fastLights);
    const std::string stateBefore = readText(folders.stateFile);

    const auto refused = folders.runTraced({"apply", file.string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("never set: lightSpeed 54 (the program sets 0 to 9)"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("add --yes to do it; nothing was sent"), std::string::npos) << refused.err;
    EXPECT_FALSE(wroteTheKeyboard(readText(folders.traceFile)));
    EXPECT_TRUE(readText(folders.stateFile) == stateBefore);

    const auto confirmed = folders.run({"--yes", "apply", file.string()});
    ASSERT_EQ(confirmed.status, 0) << confirmed.err;
    EXPECT_EQ(memory().lightWireSpeed, static_cast<uint8_t>(10 - 54));
    // The keyboard now holds it: sending the same file again asks nothing.
    const auto again = folders.run({"apply", file.string()});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("The keyboard already holds this."), std::string::npos) << again.out;
}

// A configuration that leaves keys without any function goes to the keyboard only with --yes.
TEST_F(ConfigurationFiles, BlankConfigurationIsSentOnlyWithYes) {
    const fs::path blank = folders.root / "blank.bin";
    writeText(blank, std::string(kKeymapFileSize, '\0'));
    const std::string stateBefore = readText(folders.stateFile);

    const auto refused = folders.runTraced({"apply", blank.string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("This configuration leaves 109 keys without any function"), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("add --yes to do it; nothing was sent"), std::string::npos) << refused.err;
    EXPECT_FALSE(wroteTheKeyboard(readText(folders.traceFile)));
    EXPECT_TRUE(readText(folders.stateFile) == stateBefore);

    const auto confirmed = folders.run({"--yes", "apply", blank.string()});
    ASSERT_EQ(confirmed.status, 0) << confirmed.err;
    EXPECT_EQ(memory().keyMatrix, (std::array<uint8_t, 512>{}));
}

// A profile of the state alone that holds only zeros (10056 bytes) is a configuration: it
// loads, and applying it asks first.
TEST_F(ConfigurationFiles, ZeroProfileOfTheStateAloneLoadsAndAsksBeforeItIsSent) {
    fs::create_directories(folders.profileFolder());
    writeText(folders.profileFolder() / "Old.bin", std::string(kKeyboardStateSize, '\0'));
    const auto refusedLoad = folders.run({"profile", "load", "Old"});
    EXPECT_EQ(refusedLoad.status, 1);
    EXPECT_NE(refusedLoad.err.find("leaves 109 keys without any function"), std::string::npos) << refusedLoad.err;
    const auto loaded = folders.run({"--yes", "profile", "load", "Old"});
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_EQ(readText(folders.keymapFile()).substr(0, kKeyboardStateSize), std::string(kKeyboardStateSize, '\0'));

    const auto refusedApply = folders.run({"apply"});
    EXPECT_EQ(refusedApply.status, 1);
    EXPECT_NE(refusedApply.err.find("leaves 109 keys without any function"), std::string::npos) << refusedApply.err;
    EXPECT_NE(memory().keyMatrix, (std::array<uint8_t, 512>{}));
}

// A new profile holds the working configuration: loaded and applied later, it brings back exactly
// what the keyboard held when it was made.
TEST_F(ConfigurationFiles, NewProfileHoldsTheWorkingConfiguration) {
    ASSERT_EQ(folders.run({"set", "lightBrightness=3", "lightEffect=Static", "winLock=1"}).status, 0);
    const VirtualKeyboardMemory atNew = memory();
    const std::string keymapAtNew = readText(folders.keymapFile());
    ASSERT_EQ(folders.run({"profile", "new"}).status, 0);
    EXPECT_TRUE(readText(folders.profileFolder() / "Profile_1.bin") == keymapAtNew);

    ASSERT_EQ(folders.run({"set", "lightBrightness=40", "lightEffect=Wave"}).status, 0);
    const auto loaded = folders.run({"profile", "load", "Profile_1"});
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    const auto applied = folders.run({"apply"});
    ASSERT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(memory(), atNew);
}

// A damaged keymap.bin is kept aside whole and named on stderr; the command goes on as after a first
// start, and the next command finds a sound keymap.bin and says nothing.
TEST_F(ConfigurationFiles, DamagedKeymapIsKeptAsideAndNamed) {
    const std::string damaged(5000, 'k');
    writeText(folders.keymapFile(), damaged);

    const auto outcome = folders.run({"set", "lightBrightness=30"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto kept = filesStartingWith("keymap.bin.damaged-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(outcome.err.find("Cannot use the key settings file keymap.bin (the file has 5000 bytes"),
              std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("It was kept as " + kept[0].string()), std::string::npos) << outcome.err;
    EXPECT_TRUE(readText(kept[0]) == damaged);
    const std::string keymap = readText(folders.keymapFile());
    ASSERT_EQ(keymap.size(), kKeymapFileSize);
    EXPECT_EQ(static_cast<uint8_t>(keymap[offsetof(KeyboardState, lightBrightness)]), 30);
    EXPECT_EQ(memory().lightBrightness, 30);

    const auto next = folders.run({"set", "lightBrightness=31"});
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.err, "");
    EXPECT_EQ(filesStartingWith("keymap.bin.damaged-").size(), 1u);
}

// The same for the macro library.
TEST_F(ConfigurationFiles, DamagedMacroLibraryIsKeptAsideAndNamed) {
    const std::string damaged(777, 'm');
    writeText(folders.macroFile(), damaged);

    const auto outcome = folders.run({"macro", "new"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto kept = filesStartingWith("MacroDefine.bin.damaged-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(outcome.err.find("Cannot use the macro library MacroDefine.bin (the file has 777 bytes"),
              std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("It was kept as " + kept[0].string()), std::string::npos) << outcome.err;
    EXPECT_TRUE(readText(kept[0]) == damaged);
    EXPECT_EQ(readText(folders.macroFile()).size(), 169860u);
}
