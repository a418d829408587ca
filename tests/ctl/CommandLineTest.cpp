// The command line as a whole: every command has its help, the keyboard's failures end a command
// with one line and status 1, and an assignment made without a keyboard stays in keymap.bin.

#include "CtlRunner.h"

#include "CommandLine.h"
#include "Commands.h"
#include "keymap/KeymapFile.h"
#include "keymap/Utf16.h"
#include "model/KeyTable.h"
#include "virtual/VirtualKeyboard.h"

using namespace quenlar;
using namespace quenlar::testing;
namespace fs = std::filesystem;

namespace {

// quenlar-ctl with the fixture's options, run in `folder` (relative paths are taken from there).
CtlOutcome runIn(const fs::path &folder, const CtlFixtureFolders &folders, const std::vector<std::string> &args) {
    std::vector<std::string> line = {"-c", "cd \"$0\" && exec \"$@\"", folder.string(), QUENLAR_CTL_PATH};
    for (const auto &option : folders.options())
        line.push_back(option);
    line.insert(line.end(), args.begin(), args.end());
    return runProgram("bash", line);
}

// The path keymap.bin keeps for key `key`.
std::string recordedPath(const CtlFixtureFolders &folders, int key) {
    KeyboardState state;
    auto records = std::make_unique<HostKeyRecords>();
    takeKeymapFileBytes(readBytes(folders.keymapFile()), KeymapLoadMode::Full, state, *records);
    return utf16ToUtf8((*records)[key].actionPathText());
}

TEST(CommandLine, EveryCommandExplainsItselfAndNoCommandIsAUsageError) {
    for (const auto &command : ctl::commands()) {
        const auto help = runCtl({command.name, "--help"});
        EXPECT_EQ(help.status, 0) << command.name;
        EXPECT_EQ(help.out.rfind(std::string("usage: quenlar-ctl [OPTIONS] ") + command.name, 0), 0u) << help.out;
        const auto overview = runCtl({"--help"});
        EXPECT_NE(overview.out.find(std::string("  ") + command.name + " "), std::string::npos) << command.name;
    }
    const auto nothing = runCtl({});
    EXPECT_EQ(nothing.status, 2);
    EXPECT_NE(nothing.err.find("usage: quenlar-ctl"), std::string::npos);
    EXPECT_EQ(runCtl({"--device=virtual", "--colour=red", "status"}).status, 2);
}

// Every command and sub-command CLI11 knows refuses a switch it does not take before it does
// anything: status 2, one line naming the command line's fault, no file written, nothing sent.
// Asking any of them for help shows the help of its command.
TEST(CommandLine, EverySubCommandRefusesAnUnknownSwitchAndExplainsItself) {
    CtlFixtureFolders folders;
    ASSERT_EQ(folders.run({"macro", "new"}).status, 0);
    const auto dataBefore = folderContents(folders.dataDir);
    const std::string stateBefore = readText(folders.stateFile);
    const ctl::CommandLine commandLine;
    std::vector<std::pair<std::vector<std::string>, std::string>> lines; // with the help they show
    for (const CLI::App *command : commandLine.commands()) {
        const std::string help = "usage: quenlar-ctl [OPTIONS] " + commandLine.help(*command);
        lines.push_back({{command->get_name()}, help});
        for (const CLI::App *sub : ctl::CommandLine::subcommandsOf(*command)) {
            std::vector<std::string> line = {command->get_name()};
            for (std::size_t i = 0; i < ctl::CommandLine::positionals(*command).size(); ++i)
                line.push_back("F5");
            line.push_back(sub->get_name());
            lines.push_back({line, help});
        }
    }
    for (auto [line, help] : lines) {
        const std::string shown = line.front() + (line.size() > 1 ? " " + line.back() : "");
        line.push_back("--help");
        const auto asked = folders.run(line);
        EXPECT_EQ(asked.status, 0) << shown;
        EXPECT_EQ(asked.out, help) << shown;
        line.back() = "--no-such-switch";
        const auto refused = folders.runTraced(line);
        EXPECT_EQ(refused.status, 2) << shown << ": " << refused.err;
        EXPECT_EQ(lineCount(refused.err), 1) << shown << ": " << refused.err;
        EXPECT_EQ(refused.err.rfind("quenlar-ctl: ", 0), 0u) << shown << ": " << refused.err;
        EXPECT_EQ(sentReports(readText(folders.traceFile)), 0) << shown;
    }
    EXPECT_TRUE(folderContents(folders.dataDir) == dataBefore) << "a refused command writes no file";
    EXPECT_TRUE(readText(folders.stateFile) == stateBefore) << "the keyboard's state file changed";
}

struct KeyboardFault {
    const char *name;
    std::vector<std::string> args; // fault option first, then the command
    const char *message;
    // A late acknowledgement still means the keyboard took the step; only the others leave it as it was.
    bool keyboardUnchanged = true;
    friend void PrintTo(const KeyboardFault &fault, std::ostream *out) { *out << fault.name; }
};

class KeyboardFaults : public ::testing::TestWithParam<KeyboardFault> {};

TEST_P(KeyboardFaults, EndTheCommandWithOneLineAndLeaveTheKeyboardAsItWas) {
    CtlFixtureFolders folders;
    ASSERT_EQ(folders.run({"set", "lightBrightness=20"}).status, 0);
    const std::string before = readText(folders.stateFile);
    auto args = GetParam().args;
    const auto options = folders.options();
    args.insert(args.begin() + 1, options.begin(), options.end());
    const auto outcome = runCtl(args);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(lineCount(outcome.err), 1) << outcome.err;
    EXPECT_NE(outcome.err.find(GetParam().message), std::string::npos) << outcome.err;
    if (GetParam().keyboardUnchanged) {
        EXPECT_TRUE(readText(folders.stateFile) == before) << "the keyboard's state file changed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ctl, KeyboardFaults,
    ::testing::Values(
        KeyboardFault{"CutBlockRead", {"--fault=cut-blocks=2", "status"}, "sent no data"},
        KeyboardFault{
            "LateAcknowledgements", {"--fault=delay-acks=5000", "set", "reportRate=1"}, "did not acknowledge", false},
        KeyboardFault{"DroppedAcknowledgementsOnLighting",
                      {"--fault=drop-acks", "set", "lightBrightness=3"},
                      "reads back other lighting settings"},
        KeyboardFault{"DroppedAcknowledgementsOnAssign", {"--fault=drop-acks", "assign", "F1", "key", "A"}, "kept in"},
        KeyboardFault{
            "DroppedAcknowledgementsOnPaint", {"--fault=drop-acks", "paint", "1", "Q", "on"}, "did not acknowledge"}),
    [](const ::testing::TestParamInfo<KeyboardFault> &info) { return std::string(info.param.name); });

// Every firmware variant of the virtual keyboard can be chosen, and a write and a read work with each.
TEST(CommandLine, EveryFirmwareVariantWritesAndReads) {
    for (VirtualFirmware firmware : kAllFirmware) {
        SCOPED_TRACE(firmwareName(firmware));
        CtlFixtureFolders folders;
        const std::string option = std::string("--firmware=") + firmwareName(firmware);
        const auto set = folders.run({option, "set", "lightBrightness=33", "reportRate=1", "responseTime=4"});
        ASSERT_EQ(set.status, 0) << set.err;
        const auto dump = folders.run({option, "dump", "--json"});
        ASSERT_EQ(dump.status, 0) << dump.err;
        EXPECT_NE(dump.out.find("\"lightBrightness\": 33"), std::string::npos) << dump.out;
        EXPECT_NE(dump.out.find("\"reportRate\": 1"), std::string::npos) << dump.out;
        EXPECT_NE(dump.out.find("\"responseTime\": 4"), std::string::npos) << dump.out;
    }
    const auto unknown = runCtl({"--device=virtual", "--firmware=chatty", "status"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("--firmware="), std::string::npos) << unknown.err;
}

TEST(CommandLine, AnAssignmentWithoutAKeyboardIsKeptInKeymapForTheNextApply) {
    if (runCtl({"--device=hid", "probe"}).status == 0)
        GTEST_SKIP() << "a keyboard is plugged in here";
    CtlFixtureFolders folders;
    const auto outcome = runCtl({"--device=hid", "--data-dir=" + folders.dataDir.string(), "assign", "F1", "key", "A"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(lineCount(outcome.err), 1) << outcome.err;
    EXPECT_NE(outcome.err.find("next apply"), std::string::npos) << outcome.err;

    KeyboardState state;
    auto records = std::make_unique<HostKeyRecords>();
    takeKeymapFileBytes(readBytes(folders.keymapFile()), KeymapLoadMode::Full, state, *records);
    EXPECT_EQ(state.keyAction(keyAt(1).matrixSlot()), (KeyAction{0, 0, 4, 0})) << "F1 types A (usage 4)";
    EXPECT_EQ((*records)[1].keyData[0], 'A');
}

// A path on the command line is bytes; one that is not UTF-8 text would be kept as another path
// (keymap.bin keeps a key's path as UTF-16), so every command that takes a path refuses it before
// it reads or writes anything: status 2, one line in the interface language.
struct PathOnTheLine {
    const char *name;
    std::vector<std::string> args; // BAD: the path "x\xFF\xFE.txt" in the fixture's folder
};

class PathsThatAreNotText : public ::testing::TestWithParam<PathOnTheLine> {};

TEST_P(PathsThatAreNotText, AreRefusedBeforeAnythingIsDone) {
    CtlFixtureFolders folders;
    ASSERT_EQ(folders.run({"macro", "new"}).status, 0);
    ASSERT_EQ(folders.run({"profile", "new"}).status, 0);
    const std::string bad = (folders.root / "x\xFF\xFE.txt").string();
    writeText(bad, "A  dn\nA  up\n"); // a file of that name exists: only its name is refused
    const auto dataBefore = folderContents(folders.dataDir);
    const std::string stateBefore = readText(folders.stateFile);
    for (const auto language : {"english", "chinese"}) {
        std::vector<std::string> args = {"--language=" + std::string(language)};
        for (std::string arg : GetParam().args) {
            if (const auto at = arg.find("BAD"); at != std::string::npos)
                arg.replace(at, 3, bad);
            args.push_back(arg);
        }
        const auto outcome = runIn(folders.root.path(), folders, args);
        EXPECT_EQ(outcome.status, 2) << language << ": " << outcome.err;
        EXPECT_EQ(lineCount(outcome.err), 1) << language << ": " << outcome.err;
        EXPECT_NE(outcome.err.find(std::string(language) == "chinese" ? "不是 UTF-8 文本" : "is not UTF-8 text"),
                  std::string::npos)
            << outcome.err;
        EXPECT_NE(outcome.err.find("x\\xFF\\xFE.txt"), std::string::npos) << "the path as bytes: " << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_TRUE(folderContents(folders.dataDir) == dataBefore) << "a refused command writes no file";
    EXPECT_TRUE(readText(folders.stateFile) == stateBefore) << "the keyboard's state file changed";
    EXPECT_EQ(readText(bad), "A  dn\nA  up\n") << "the file of that name was written";
}

INSTANTIATE_TEST_SUITE_P(
    Ctl, PathsThatAreNotText,
    ::testing::Values(PathOnTheLine{"AssignFile", {"assign", "F6", "file", "BAD"}},
                      PathOnTheLine{"AssignFolder", {"assign", "F6", "folder", "BAD"}},
                      PathOnTheLine{"AssignProgram", {"assign", "F6", "program", "BAD"}},
                      PathOnTheLine{"AssignSound", {"assign", "F6", "sound", "BAD"}},
                      PathOnTheLine{"ProfileExport", {"profile", "save", "Profile_1", "--export=BAD"}},
                      PathOnTheLine{"ProfileImport", {"profile", "load", "Profile_1", "--from=BAD"}},
                      PathOnTheLine{"MacroImport", {"macro", "import", "BAD"}},
                      PathOnTheLine{"MacroExport", {"macro", "export", "0", "BAD"}},
                      PathOnTheLine{"Apply", {"apply", "BAD"}}, PathOnTheLine{"Report", {"report", "BAD"}},
                      PathOnTheLine{"DataFolder", {"--data-dir=BAD", "status"}},
                      PathOnTheLine{"Trace", {"--trace=BAD", "status"}},
                      PathOnTheLine{"VirtualStateFile", {"--device=virtual:BAD", "status"}},
                      PathOnTheLine{"VirtualPress", {"--device=virtual:BAD", "virtual", "press", "F6"}}),
    [](const ::testing::TestParamInfo<PathOnTheLine> &info) { return std::string(info.param.name); });

// The path a key opens is kept as the user typed it; a relative one is taken from the working
// folder, whose name must then be UTF-8 text too.
TEST(CommandLine, AKeysPathIsKeptAsTypedAndTheWorkingFolderMustBeText) {
    CtlFixtureFolders folders;
    const std::string chinese = "/tmp/音乐 📁/笔记.txt";
    ASSERT_EQ(folders.run({"assign", "F6", "file", chinese}).status, 0);
    EXPECT_EQ(recordedPath(folders, 6), chinese);

    const fs::path badFolder = folders.root / "d\xE9j\xE0";
    fs::create_directories(badFolder);
    const auto keymapBefore = readText(folders.keymapFile());
    const auto outcome = runIn(badFolder, folders, {"assign", "F6", "file", "notes.txt"});
    EXPECT_EQ(outcome.status, 2) << outcome.err;
    EXPECT_NE(outcome.err.find("d\\xE9j\\xE0/notes.txt\" is not UTF-8 text"), std::string::npos) << outcome.err;
    EXPECT_EQ(readText(folders.keymapFile()), keymapBefore);
}

// After a command's own words, a word that starts with a single '-' and is none of the command's
// switches is the command's file, wherever the command still takes one; no "--" is needed.
// Switches may come after it.
TEST(CommandLine, AFileNamedLikeASwitchIsTheCommandsFile) {
    CtlFixtureFolders folders;
    const fs::path in = folders.root.path();
    writeText(in / "-m.txt", "A  dn\n300 ms\nA  up\n");
    ASSERT_EQ(folders.run({"macro", "new"}).status, 0);
    struct Step {
        std::vector<std::string> args;
        const char *made; // the file the command writes in the working folder; nullptr: none
    };
    const std::vector<Step> steps = {
        {{"assign", "F2", "file", "-h/x"}, nullptr},
        {{"assign", "F3", "folder", "-Music", "--yes"}, nullptr},
        {{"macro", "import", "-m.txt", "--name=Dash"}, nullptr},
        {{"macro", "export", "1", "-out.txt"}, "-out.txt"},
        {{"profile", "new"}, nullptr},
        {{"profile", "save", "Profile_1", "--export=-p.bin"}, "-p.bin"},
        {{"apply", "-p.bin"}, nullptr},
        {{"report", "-r.txt"}, "-r.txt"},
    };
    for (const Step &step : steps) {
        std::string shown;
        for (const auto &arg : step.args)
            shown += " " + arg;
        const auto outcome = runIn(in, folders, step.args);
        EXPECT_EQ(outcome.status, 0) << shown << ": " << outcome.err;
        EXPECT_EQ(outcome.out.find("usage:"), std::string::npos) << shown << " printed the help";
        if (step.made) {
            EXPECT_TRUE(fs::is_regular_file(in / step.made)) << shown << " did not write " << step.made;
        }
    }
    EXPECT_EQ(recordedPath(folders, 2), (in / "-h/x").string());
    EXPECT_EQ(recordedPath(folders, 3), (in / "-Music").string());
    EXPECT_NE(readText(in / "-out.txt").find("300 ms"), std::string::npos) << readText(in / "-out.txt");
    EXPECT_NE(folders.run({"macro", "list"}).out.find("1\tDash\t"), std::string::npos);

    // The command's own switches stay switches: alone, -h asks for the help, and an unknown
    // --switch is refused; "--" still ends the switches.
    const auto help = runIn(in, folders, {"assign", "F2", "file", "-h"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: quenlar-ctl [OPTIONS] assign", 0), 0u) << help.out;
    const auto unknown = runIn(in, folders, {"assign", "F2", "file", "--h/x"});
    EXPECT_EQ(unknown.status, 2) << unknown.err;
    ASSERT_EQ(runIn(in, folders, {"assign", "F4", "file", "--", "-h"}).status, 0);
    EXPECT_EQ(recordedPath(folders, 4), (in / "-h").string());
}

} // namespace
