// The keyboard commands (set, dump, paint, reset) and the rules every command keeps: a refused
// command line exits 2, sends nothing and writes nothing.

#include "CtlRunner.h"

#include "model/KeyTable.h"
#include "virtual/VirtualKeyboard.h"

#include <algorithm>
#include <chrono>
#include <sys/stat.h>

using namespace quenlar;
using namespace quenlar::testing;

namespace {

class KeyboardCommands : public ::testing::Test {
protected:
    CtlFixtureFolders folders;
    VirtualKeyboardMemory memory() const { return VirtualKeyboard(folders.stateFile.string()).memory(); }
};

TEST_F(KeyboardCommands, SettingsSurviveInTheStateFileFromOneRunToTheNext) {
    const auto set = folders.run({"set", "lightBrightness=10", "lightEffect=DIY2", "gameMode=1", "reportRate=1"});
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.out, "Written to the keyboard.\n");

    const auto dump = folders.run({"dump", "--json"});
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_NE(dump.out.find("\"lightBrightness\": 10"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("\"lightEffect\": 52"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("\"gameMode\": 1"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("\"reportRate\": 1"), std::string::npos) << dump.out;

    // Once more: the keyboard holds it already and nothing needs sending.
    const auto again = folders.run({"set", "lightBrightness=10"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "The keyboard already holds this.\n");
}

TEST_F(KeyboardCommands, UnacknowledgedWriteFailsPromptlyAndTheKeyboardKeepsItsState) {
    ASSERT_EQ(folders.run({"set", "lightBrightness=40"}).status, 0);
    const std::string before = readText(folders.stateFile);

    const auto start = std::chrono::steady_clock::now();
    auto options = folders.options();
    options.insert(options.begin(), "--fault=drop-acks");
    // More than the lighting, so that the write has acknowledged steps (a lighting-only write is
    // checked by reading the lighting back instead; CommandLineTest covers it).
    options.insert(options.end(), {"set", "lightBrightness=10", "reportRate=1"});
    const auto outcome = runCtl(options);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(lineCount(outcome.err), 1) << outcome.err;
    EXPECT_EQ(outcome.err.rfind("quenlar-ctl: ", 0), 0u) << outcome.err;
    EXPECT_NE(outcome.err.find("acknowledg"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(
                  "the keyboard took none of the change (reportRate, lightBrightness); keymap.bin is unchanged."),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(outcome.out, "");
    // The acknowledgement wait is bounded (3 s); this only guards against a hang.
    EXPECT_LT(seconds, 15.0);
    EXPECT_TRUE(readText(folders.stateFile) == before) << "the keyboard's state file changed";
    EXPECT_EQ(memory().lightBrightness, 40);
}

TEST_F(KeyboardCommands, PaintWritesTheCellsOfOneLayerOnly) {
    const auto outcome = folders.run({"paint", "2", "Q", "#FF8000", "Esc", "on"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto after = memory();
    const auto layers = after.customLayers;
    auto cell = [&](int layer, int key) {
        const int at = layer * kCustomLayerSize + keyAt(key).ledOffset;
        return std::array<uint8_t, 4>{layers[at], layers[at + 1], layers[at + 2], layers[at + 3]};
    };
    constexpr int kQ = 42, kEsc = 0;
    EXPECT_EQ(cell(1, kQ), (std::array<uint8_t, 4>{0, 0x00, 0x80, 0xFF})); // 0, blue, green, red
    EXPECT_EQ(cell(1, kEsc), (std::array<uint8_t, 4>{0, 0xFF, 0, 0}));     // lit, as a click lights it
    int lit = 0;
    for (uint8_t byte : layers)
        lit += byte != 0;
    EXPECT_EQ(lit, 3) << "only the two cells changed";

    ASSERT_EQ(folders.run({"paint", "2", "Esc", "off"}).status, 0);
    const auto darker = memory().customLayers;
    const int at = 1 * kCustomLayerSize + keyAt(kEsc).ledOffset;
    EXPECT_EQ((std::array<uint8_t, 4>{darker[at], darker[at + 1], darker[at + 2], darker[at + 3]}),
              (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

// A preset names the colour the keyboard holds as that preset (red, green, blue), not the
// factory's: the cell takes it as 0, blue, green, red.
TEST_F(KeyboardCommands, PaintTakesTheKeyboardsPresetColours) {
    {
        VirtualKeyboard keyboard(folders.stateFile.string());
        VirtualKeyboardMemory own = keyboard.memory();
        own.presetColours[3 * 1 + 0] = 0x12; // preset2
        own.presetColours[3 * 1 + 1] = 0x34;
        own.presetColours[3 * 1 + 2] = 0x56;
        own.presetColours[3 * 6 + 0] = 0xA0; // preset7
        own.presetColours[3 * 6 + 1] = 0x00;
        own.presetColours[3 * 6 + 2] = 0x0B;
        keyboard.setMemory(own);
    }
    const auto outcome = folders.run({"paint", "4", "Q", "preset2", "Esc", "preset7"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto layers = memory().customLayers;
    auto cell = [&](int key) {
        const int at = 3 * kCustomLayerSize + keyAt(key).ledOffset;
        return std::array<uint8_t, 4>{layers[at], layers[at + 1], layers[at + 2], layers[at + 3]};
    };
    constexpr int kQ = 42, kEsc = 0;
    EXPECT_EQ(cell(kQ), (std::array<uint8_t, 4>{0, 0x56, 0x34, 0x12}));
    EXPECT_EQ(cell(kEsc), (std::array<uint8_t, 4>{0, 0x0B, 0x00, 0xA0}));
    EXPECT_EQ(memory().presetColours[3], 0x12) << "the presets themselves are left as they were";
}

TEST_F(KeyboardCommands, WhatTheKeyboardTookIsTheWorkingConfigurationInKeymapWithTheKeyRecordsKept) {
    ASSERT_EQ(folders.run({"assign", "F1", "program", "/usr/bin/true"}).status, 0);
    const auto recordsBefore = readBytes(folders.keymapFile());
    ASSERT_EQ(folders.run({"set", "lightBrightness=12"}).status, 0);
    ASSERT_EQ(folders.run({"paint", "3", "F1", "#010203"}).status, 0);

    const auto keymap = readBytes(folders.keymapFile());
    ASSERT_EQ(keymap.size(), recordsBefore.size());
    EXPECT_TRUE(
        std::equal(keymap.begin() + kKeyboardStateSize, keymap.end(), recordsBefore.begin() + kKeyboardStateSize))
        << "the key records are kept";
    const auto memory = VirtualKeyboard(folders.stateFile.string()).memory();
    EXPECT_EQ(keymap[offsetof(KeyboardState, lightBrightness)], 12);
    EXPECT_TRUE(std::equal(memory.customLayers.begin(), memory.customLayers.end(),
                           keymap.begin() + offsetof(KeyboardState, customLayers)));
    EXPECT_TRUE(std::equal(memory.keyMatrix.begin(), memory.keyMatrix.end(),
                           keymap.begin() + offsetof(KeyboardState, keyMatrix)));

    // And a changed keymap.bin goes to the keyboard with apply.
    auto edited = keymap;
    edited[offsetof(KeyboardState, lightBrightness)] = 33;
    writeText(folders.keymapFile(), std::string(edited.begin(), edited.end()));
    ASSERT_EQ(folders.run({"apply"}).status, 0);
    EXPECT_EQ(this->memory().lightBrightness, 33);
}

TEST_F(KeyboardCommands, ResetRestoresTheFactorySettings) {
    ASSERT_EQ(folders.run({"set", "lightBrightness=3", "winLock=1"}).status, 0);
    const auto outcome = folders.run({"reset"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(memory(), factoryMemory());
}

// A macro made since the last apply waits in keymap.bin's macro slots for the next apply; the
// commands that save what the keyboard took change only what they changed on the keyboard.
TEST_F(KeyboardCommands, CommandsThatSaveWhatTheKeyboardTookKeepWhatWaitsForTheNextApply) {
    const std::vector<std::vector<std::string>> commands = {
        {"set", "lightSpeed=3"}, {"paint", "1", "Q", "#102030"}, {"reset"}, {"apply", "/dev/null"}};
    constexpr auto kSlots = offsetof(KeyboardState, macroSlots);
    for (const auto &command : commands) {
        SCOPED_TRACE(command.front());
        CtlFixtureFolders fresh;
        ASSERT_EQ(fresh.run({"macro", "new"}).status, 0);
        const auto waiting = readBytes(fresh.keymapFile());
        ASSERT_FALSE(std::all_of(waiting.begin() + kSlots, waiting.begin() + kSlots + kMacroSlotSize, [](uint8_t b) {
            return b == 0;
        })) << "the new macro fills slot 0";
        (void)fresh.run(command); // apply /dev/null is refused: it must not touch keymap.bin either
        const auto after = readBytes(fresh.keymapFile());
        ASSERT_EQ(after.size(), waiting.size());
        EXPECT_TRUE(
            std::equal(after.begin() + kSlots, after.begin() + kSlots + kMacroSlotSize, waiting.begin() + kSlots))
            << "the waiting macro slot was dropped";
        const auto apply = fresh.run({"apply"});
        EXPECT_EQ(apply.status, 0) << apply.err;
        EXPECT_EQ(apply.out, "Written to the keyboard.\n");
        const auto slots = VirtualKeyboard(fresh.stateFile.string()).memory().macroSlots;
        EXPECT_TRUE(std::equal(slots.begin(), slots.begin() + kMacroSlotSize, waiting.begin() + kSlots));
    }
}

// A keyboard that acknowledges none of the reset's steps is no failure, whether it reset (a
// firmware that keeps quiet about it) or not (one that takes nothing): what it holds is said.
TEST_F(KeyboardCommands, AResetTheKeyboardDoesNotAcknowledgeSaysWhatItHolds) {
    struct Case {
        const char *option;
        const char *holds;
        bool reset;
    };
    const Case cases[] = {
        {"--firmware=silent-reset", "the keyboard now holds effect Wave, speed 5, brightness 50,", true},
        {"--fault=drop-acks", "the keyboard now holds effect Wave, speed 5, brightness 3,", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.option);
        ASSERT_EQ(folders.run({"set", "lightBrightness=3"}).status, 0);
        auto options = folders.options();
        options.insert(options.begin(), c.option);
        options.push_back("reset");
        const auto reset = runCtl(options);
        EXPECT_EQ(reset.status, 0) << reset.err;
        EXPECT_NE(reset.out.find(c.holds), std::string::npos) << reset.out;
        EXPECT_EQ(memory() == factoryMemory(), c.reset);
        EXPECT_EQ(memory().lightBrightness, c.reset ? factoryMemory().lightBrightness : 3);
    }
}

// The keyboard took the change and keymap.bin could not record it (here: the file size limit
// stops the write): the message says both, never that the change failed.
TEST_F(KeyboardCommands, AChangeTheKeyboardTookButKeymapCouldNotRecordSaysBoth) {
    ASSERT_EQ(folders.run({"set", "lightSpeed=5"}).status, 0);
    const auto keymap = readBytes(folders.keymapFile());
    std::vector<std::string> args = {"-c", "trap '' XFSZ; ulimit -f 100; exec \"$0\" \"$@\"", QUENLAR_CTL_PATH};
    for (const auto &option : folders.options())
        args.push_back(option);
    args.insert(args.end(), {"set", "lightSpeed=2"});
    const auto set = runProgram("/bin/bash", args);
    EXPECT_EQ(set.status, 1);
    EXPECT_NE(set.err.find("The keyboard took the change, but keymap.bin could not be saved"), std::string::npos)
        << set.err;
    EXPECT_EQ(memory().lightWireSpeed, 10 - 2) << "the keyboard holds speed 2";
    EXPECT_TRUE(readBytes(folders.keymapFile()) == keymap) << "keymap.bin is whole and as it was";
}

// A virtual keyboard whose state file cannot be saved would forget everything it is sent as soon
// as the command ends: every command that uses it is refused at once with the reason, sends
// nothing, writes no file, and never says it wrote the keyboard.
TEST_F(KeyboardCommands, AVirtualKeyboardThatCannotSaveItsStateIsRefusedAtOnce) {
    ASSERT_EQ(folders.run({"set", "lightBrightness=20"}).status, 0);
    writeText(folders.root / "a-file", "");
    const auto dataBefore = folderContents(folders.dataDir);
    const std::vector<std::pair<std::string, std::string>> stateFiles = {
        {"/proc/quenlar-no-such-process/state.bin", "does not exist"},
        {(folders.root / "no-folder" / "state.bin").string(), "does not exist"},
        {(folders.root / "a-file" / "state.bin").string(), "is not a folder"},
        {folders.root.path().string(), "is not a file"},
    };
    const std::vector<std::vector<std::string>> commands = {
        {"set", "lightBrightness=3"}, {"assign", "F1", "key", "A"}, {"paint", "1", "Q", "on"}, {"reset"}, {"status"}};
    for (const auto &[stateFile, reason] : stateFiles)
        for (const auto &command : commands) {
            std::vector<std::string> args = {"--device=virtual:" + stateFile, "--data-dir=" + folders.dataDir.string()};
            args.insert(args.end(), command.begin(), command.end());
            const auto outcome = runCtl(args);
            const std::string shown = stateFile + " " + command.front();
            EXPECT_EQ(outcome.status, 2) << shown << ": " << outcome.err;
            EXPECT_EQ(lineCount(outcome.err), 1) << shown << ": " << outcome.err;
            EXPECT_NE(outcome.err.find("cannot be saved: "), std::string::npos) << shown << ": " << outcome.err;
            EXPECT_NE(outcome.err.find(reason), std::string::npos) << shown << ": " << outcome.err;
            EXPECT_EQ(outcome.out, "") << shown;
        }
    EXPECT_TRUE(folderContents(folders.dataDir) == dataBefore) << "a refused command writes no file";
    EXPECT_FALSE(std::filesystem::exists(folders.root / "no-folder"));
}

// Every row is a command line that must be refused before anything happens.
struct RefusedLine {
    const char *name;
    std::vector<std::string> args;
    friend void PrintTo(const RefusedLine &row, std::ostream *out) { *out << row.name; }
};

class RefusedCommandLines : public ::testing::TestWithParam<RefusedLine> {};

TEST_P(RefusedCommandLines, ExitTwoWithOneLineAndTouchNothing) {
    CtlFixtureFolders folders;
    ASSERT_EQ(folders.run({"set", "lightBrightness=20"}).status, 0);
    const std::string stateBefore = readText(folders.stateFile);
    const auto dataBefore = folderContents(folders.dataDir);

    const auto outcome = folders.runTraced(GetParam().args);
    EXPECT_EQ(outcome.status, 2) << outcome.err;
    EXPECT_EQ(outcome.err.rfind("quenlar-ctl: ", 0), 0u) << outcome.err;
    EXPECT_EQ(sentReports(readText(folders.traceFile)), 0) << "a refused command sends nothing";
    EXPECT_TRUE(readText(folders.stateFile) == stateBefore) << "the keyboard's state file changed";
    EXPECT_TRUE(folderContents(folders.dataDir) == dataBefore) << "a refused command writes no file";
}

INSTANTIATE_TEST_SUITE_P(
    Ctl, RefusedCommandLines,
    ::testing::Values(RefusedLine{"UnknownField", {"set", "lightBrightnes=10"}},
                      RefusedLine{"ValueOutOfRange", {"set", "lightBrightness=51"}},
                      RefusedLine{"OneBadAmongGood", {"set", "lightBrightness=10", "lightDirection=9"}},
                      RefusedLine{"UnknownEffect", {"set", "lightEffect=Sparkle"}},
                      RefusedLine{"UnknownCommand", {"sett", "lightBrightness=10"}},
                      RefusedLine{"UnknownKeyName", {"assign", "F1", "key", "NoSuchKey"}},
                      RefusedLine{"KeyIndexTooLarge", {"assign", "113", "default"}},
                      RefusedLine{"AmbiguousLabel", {"assign", "Shift", "default"}},
                      RefusedLine{"WindowsKeyCannotBeAssigned", {"assign", "96", "key", "A"}},
                      RefusedLine{"FnKeyCannotBeAssigned", {"assign", "Fn", "key", "A"}},
                      RefusedLine{"ComboOfOneKey", {"assign", "F1", "combo", "A"}},
                      RefusedLine{"ComboOfFourKeys", {"assign", "F1", "combo", "LCtrl+LAlt+LShift+A"}},
                      RefusedLine{"UnknownBasicFunction", {"assign", "F1", "basic", "Volume Louder"}},
                      RefusedLine{"MacroNotANumber", {"assign", "F1", "macro", "first"}},
                      RefusedLine{"UnknownAction", {"assign", "F1", "launch", "/bin/true"}},
                      RefusedLine{"LayerOutOfRange", {"paint", "6", "Q", "on"}},
                      RefusedLine{"BadColour", {"paint", "1", "Q", "#12345"}},
                      RefusedLine{"NoSuchPreset", {"paint", "1", "Q", "preset8"}},
                      RefusedLine{"UnlitKey", {"paint", "1", "S1", "on"}},
                      RefusedLine{"PaintWithoutColour", {"paint", "1", "Q"}},
                      RefusedLine{"MacroNumberNotANumber", {"macro", "show", "first"}},
                      RefusedLine{"MacroNameTooLong", {"macro", "rename", "0", std::string(255, 'x')}},
                      RefusedLine{"MacroUnknownSubCommand", {"macro", "record"}},
                      RefusedLine{"ProfileWithoutName", {"profile", "copy"}},
                      RefusedLine{"VirtualPressNeedsKey", {"virtual", "press"}},
                      RefusedLine{"VirtualPressUnknownKey", {"virtual", "press", "Nope"}}),
    [](const ::testing::TestParamInfo<RefusedLine> &info) { return std::string(info.param.name); });

} // namespace

// A FIFO in the place of keymap.bin, or a device named as the file to apply, is refused at once:
// nothing waits for a writer or reads without end, nothing is sent, and the FIFO stays.
TEST_F(KeyboardCommands, FilesThatAreNotFilesAreRefusedAtOnce) {
    ASSERT_EQ(::mkfifo(folders.keymapFile().c_str(), 0600), 0);
    const auto assign = folders.runTraced({"assign", "F6", "basic", "Vol+"});
    EXPECT_EQ(assign.status, 1) << assign.err;
    EXPECT_NE(assign.err.find("keymap.bin"), std::string::npos) << assign.err;
    EXPECT_TRUE(std::filesystem::is_fifo(folders.keymapFile()));

    std::filesystem::remove(folders.keymapFile());
    const auto apply = folders.runTraced({"apply", "/dev/zero"});
    EXPECT_EQ(apply.status, 1) << apply.err;
    EXPECT_NE(apply.err.find("/dev/zero"), std::string::npos) << apply.err;
    EXPECT_EQ(sentReports(readText(folders.traceFile)), 0);
}

// A write killed before its rename leaves its temporary beside keymap.bin or a profile; the next
// start of the program removes it, and leaves alone one young enough to be another program's
// write in progress.
TEST_F(KeyboardCommands, TemporariesOfWritesThatNeverFinishedGoAtTheNextStart) {
    std::filesystem::create_directories(folders.profileFolder());
    const auto stale = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    const std::filesystem::path left[] = {folders.dataDir / "keymap.bin.partial-Xy12ab",
                                          folders.profileFolder() / "Work.bin.partial-Qw34cd"};
    for (const auto &file : left) {
        writeText(file, "half");
        std::filesystem::last_write_time(file, stale);
    }
    const std::filesystem::path young = folders.dataDir / "MacroDefine.bin.partial-Zz56ef";
    writeText(young, "being written");

    const auto status = folders.run({"status"});
    EXPECT_EQ(status.status, 0) << status.err;
    for (const auto &file : left)
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_TRUE(std::filesystem::exists(young));
}
