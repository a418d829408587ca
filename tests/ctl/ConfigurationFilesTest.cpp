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

// A file that is not a configuration is refused with its first bad field: nothing is sent, the
// keyboard, the data folder and the file itself stay as they were.
TEST_F(ConfigurationFiles, ApplyRefusesWhatIsNotAConfiguration) {
    std::string fastLights = readText(folders.keymapFile());
    fastLights[offsetof(KeyboardState, lightSpeed)] = 54;
    struct Row {
        const char *name;
        std::string content;
        std::string message;
    };
    const Row rows[] = {
        {"a text file like /etc/services", std::string(40000, 'x'),
         "is not a keyboard configuration: the file has 40000 bytes, a configuration has 206916; nothing was sent"},
        {"a field out of range", fastLights,
         "is not a keyboard configuration: lightSpeed is 54, the keyboard takes 0 to 9; nothing was sent"},
    };
    const fs::path file = folders.root / "services";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        writeText(file, row.content);
        const std::string stateBefore = readText(folders.stateFile);
        const auto dataBefore = folderContents(folders.dataDir);

        const auto outcome = folders.runTraced({"apply", file.string()});

        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(lineCount(outcome.err), 1) << outcome.err;
        EXPECT_NE(outcome.err.find(file.string() + " " + row.message), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out.find("Written"), std::string::npos) << outcome.out;
        EXPECT_EQ(sentReports(readText(folders.traceFile)), 0);
        EXPECT_TRUE(readText(folders.stateFile) == stateBefore) << "the keyboard changed";
        EXPECT_TRUE(folderContents(folders.dataDir) == dataBefore) << "a data file changed";
        EXPECT_TRUE(readText(file) == row.content) << "the user's file is never renamed or changed";
    }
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
    EXPECT_EQ(sentReports(readText(folders.traceFile)), 0);
    EXPECT_TRUE(readText(folders.stateFile) == stateBefore);

    const auto confirmed = folders.run({"--yes", "apply", blank.string()});
    ASSERT_EQ(confirmed.status, 0) << confirmed.err;
    EXPECT_EQ(memory().keyMatrix, (std::array<uint8_t, 512>{}));
}

// A new profile, loaded and applied, gives the keyboard its factory configuration back.
TEST_F(ConfigurationFiles, NewProfileLoadedAndAppliedLeavesAUsableKeyboard) {
    ASSERT_EQ(folders.run({"set", "lightBrightness=3", "lightEffect=Static", "winLock=1"}).status, 0);
    ASSERT_EQ(folders.run({"profile", "new"}).status, 0);
    const auto loaded = folders.run({"profile", "load", "Profile_1"});
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    const auto applied = folders.run({"apply"});
    ASSERT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(memory(), factoryMemory());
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
