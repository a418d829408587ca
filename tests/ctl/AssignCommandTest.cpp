// assign leaves exactly the keymap.bin (and keyboard) that the key assignment dialog leaves for
// the same choice: the reference side here builds the request field by field as the dialog
// fills it, and runs it through the core like the window does.

#include "CtlRunner.h"

#include "device/HidLink.h"
#include "keymap/ApplyAssignment.h"
#include "keymap/BasicFunction.h"
#include "keymap/KeymapFile.h"
#include "macro/MacroLibraryFile.h"
#include "macro/MacroSlots.h"
#include "model/KeyTable.h"
#include "virtual/VirtualKeyboard.h"

#include <functional>

using namespace quenlar;
using namespace quenlar::testing;
namespace fs = std::filesystem;

namespace {

// Key numbers as passed to applyConfirmedAssignment; kF1 is 1, so "assign 1" in
// KeyByCodeOnTheKeysOwnCode names the same key as "assign F1".
constexpr int kF1 = 1, kQ = 42, kW = 43, kE = 44, kR = 45, kT = 46;
// The code that "LCtrl" must resolve to, since the Combination and KeyByName rows expect the
// command line and this code to give the same bytes.
constexpr uint8_t kVkLeftControl = 162;

// Builds a request the way the dialog's key capture fills it: the keys go to the front of
// capturedKeys and keyCount gives how many count. keys must fit in capturedKeys. Passing enabled
// as false stands for the disable box being ticked.
AssignmentRequest captured(AssignmentCategory category, std::vector<uint8_t> keys, bool enabled = true) {
    AssignmentRequest request;
    request.category = category;
    // Slots past keyCount keep whatever a fresh AssignmentRequest holds, as in the dialog.
    std::copy(keys.begin(), keys.end(), request.capturedKeys.begin());
    request.keyCount = static_cast<int32_t>(keys.size());
    request.keyEnabled = enabled;
    return request;
}

// One row: the commands that set the scene, the assign command under test, the key number the
// window path uses, and the request the dialog would hand over.
struct AssignCase {
    const char *name;
    // The word MACRO_FILE in a step is replaced by the path of the macro text written in the test
    // body.
    std::vector<std::vector<std::string>> before; // quenlar-ctl runs that set the scene
    std::vector<std::string> assign;
    int key;
    std::function<AssignmentRequest()> dialog; // what the dialog hands over for the same choice
    // Lets gtest print the row's name instead of its raw bytes.
    friend void PrintTo(const AssignCase &row, std::ostream *out) { *out << row.name; }
};

// Text that the Macro row imports through "macro import MACRO_FILE".
const std::string kMacroText = "A  dn\n300 ms\nA  up\n";

// The window's path: read the keyboard over keymap.bin, apply the dialog's request, save,
// write-all, save again.
void assignLikeTheWindow(const fs::path &stateFile, const fs::path &dataDir, int key, AssignmentRequest request) {
    // The window path drives its own copy of the keyboard state, so it never touches the keyboard
    // the command line changed.
    VirtualKeyboard keyboard(stateFile.string());
    ReportTrace trace;
    RealSleeper sleeper;
    HidLink link(keyboard, sleeper, trace);
    // A failing ASSERT here returns only from this helper. The test still goes on to compare
    // files, which then fail to match.
    ASSERT_TRUE(link.open(nullptr));
    KeyboardImages images;
    auto records = std::make_unique<HostKeyRecords>();
    // The host records (paths, captured keys) come from keymap.bin. readAll then replaces only the
    // working keyboard state with what the keyboard reports.
    ASSERT_TRUE(loadKeymapFile(dataDir / "keymap.bin", KeymapLoadMode::Full, images.working, *records));
    const auto read = link.readAll(images.working);
    ASSERT_TRUE(read.result);
    images.working = read.state;
    // The read state is committed before the assignment edits working, the same order as in the
    // window.
    images.commit();
    auto macros = std::make_unique<MacroTable>();
    // MacroDefine.bin only exists after a macro command. Without it the macro table stays empty
    // and the slots are packed from an empty library.
    if (fs::exists(dataDir / "MacroDefine.bin")) {
        ASSERT_TRUE(loadMacroLibrary(dataDir / "MacroDefine.bin", *macros));
    }
    KeyNameTable names;
    KeyChangedFlags changed{};
    const AssignmentTarget target{images.working, *records, changed};
    // The callback captures the macro table by reference, so the core can pack macro slots into
    // the state while it applies the request within this scope.
    const AssignmentEnvironment environment{names, [&](KeyboardState &state) { packMacroSlots(*macros, state); }};
    ASSERT_TRUE(applyConfirmedAssignment(key, request, target, environment, dataDir / "keymap.bin"));
    ASSERT_TRUE(link.writeAll(images).result);
    ASSERT_TRUE(saveKeymapFile(dataDir / "keymap.bin", images.working, *records));
    link.closeLink();
}

// The parameterized fixture; each AssignCase row becomes one test.
class AssignMatchesTheDialog : public ::testing::TestWithParam<AssignCase> {};

TEST_P(AssignMatchesTheDialog, SameKeymapFileAndSameKeyboard) {
    // A reference binds to the row, so the steps below are copied before their MACRO_FILE word is
    // replaced.
    const AssignCase &c = GetParam();
    CtlFixtureFolders folders;
    writeText(folders.root / "macro.txt", kMacroText);
    // Taking each step by value is what allows its MACRO_FILE word to be changed while the row
    // stays const.
    for (auto step : c.before) {
        for (auto &arg : step)
            if (arg == "MACRO_FILE")
                arg = (folders.root / "macro.txt").string();
        // Every scene step must exit 0, or its stderr is shown and the row stops.
        const auto outcome = folders.run(step);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
    }
    // The reference starts from copies of the same keyboard and data folder.
    const fs::path referenceState = folders.root / "reference.state";
    const fs::path referenceData = folders.root / "reference-data";
    // With no scene steps there may be no state file yet. The reference then starts without one
    // too, so both sides begin alike.
    if (fs::exists(folders.stateFile))
        fs::copy_file(folders.stateFile, referenceState);
    // The whole data folder, macro library included, is copied so the window path sees the same
    // files.
    fs::copy(folders.dataDir, referenceData, fs::copy_options::recursive);

    // The command under test runs only after the copies exist, so the reference still holds the
    // scene as it was before the assignment.
    const auto outcome = folders.run(c.assign);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // A successful assign must also print no warning.
    EXPECT_EQ(outcome.err, "");

    // The dialog's request is built only now, from the row's lambda.
    assignLikeTheWindow(referenceState, referenceData, c.key, c.dialog());
    const auto mine = readBytes(folders.keymapFile());
    const auto theirs = readBytes(referenceData / "keymap.bin");
    // Checking the size first turns a short or missing file into a clear failure before the byte
    // comparison.
    ASSERT_EQ(mine.size(), kKeymapFileSize);
    // The whole vectors are compared without gtest printing their bytes; a failure shows only the
    // message.
    EXPECT_TRUE(mine == theirs) << "keymap.bin differs from the dialog's";
    // Both state files are read back through VirtualKeyboard, so the comparison is of keyboard
    // memory, not of file text.
    EXPECT_EQ(VirtualKeyboard(folders.stateFile.string()).memory(), VirtualKeyboard(referenceState.string()).memory())
        << "the keyboard holds something else than after the dialog";
}

// The row name becomes the test name, so each name must be unique and a valid gtest identifier.
INSTANTIATE_TEST_SUITE_P(
    Ctl, AssignMatchesTheDialog,
    ::testing::Values(AssignCase{"KeyByName",
                                 {},
                                 {"assign", "F1", "key", "LCtrl"},
                                 kF1,
                                 [] { return captured(AssignmentCategory::Single, {kVkLeftControl}); }},
                      AssignCase{"KeyByCodeOnTheKeysOwnCode",
                                 {},
                                 {"assign", "1", "key", "0x70"},
                                 kF1,
                                 [] { return captured(AssignmentCategory::Single, {0x70}); }},
                      AssignCase{"Combination",
                                 {},
                                 {"assign", "Q", "combo", "LCtrl+C"},
                                 kQ,
                                 [] {
                                     // 'C' is the capture code the dialog hands over for the C
                                     // key.
                                     return captured(AssignmentCategory::Combine, {kVkLeftControl, 'C'});
                                 }},
                      AssignCase{"ThreeKeyCombinationByCodes",
                                 {},
                                 {"assign", "Q", "combo", "162+164+46"},
                                 kQ,
                                 [] {
                                     // Codes given on the command line pass through as they are:
                                     // 162, 164 and 46 are also the captured keys.
                                     return captured(AssignmentCategory::Combine, {kVkLeftControl, 164, 46});
                                 }},
                      AssignCase{"BasicFunctionByItsChineseName",
                                 {},
                                 {"assign", "W", "basic", "音量+"},
                                 kW,
                                 [] {
                                     AssignmentRequest request;
                                     request.category = AssignmentCategory::Basic;
                                     request.functionName = "Vol+"; // the tree shows the interface language
                                     return request;
                                 }},
                      AssignCase{"Macro",
                                 {{"macro", "new"}, {"macro", "import", "MACRO_FILE"}},
                                 {"assign", "E", "macro", "1"},
                                 kE,
                                 [] {
                                     AssignmentRequest request;
                                     request.category = AssignmentCategory::Macro;
                                     // "macro new" followed by "import" leaves the imported macro
                                     // at index 1. The command line's number is the dialog's
                                     // macroIndex unchanged.
                                     request.macroIndex = 1;
                                     return request;
                                 }},
                      AssignCase{"Program",
                                 {},
                                 {"assign", "R", "program", "/usr/bin/true"},
                                 kR,
                                 [] {
                                     AssignmentRequest request;
                                     request.category = AssignmentCategory::Startup;
                                     // actionPath is UTF-16, the form keymap.bin keeps a path in.
                                     request.actionPath = u"/usr/bin/true";
                                     return request;
                                 }},
                      AssignCase{"FolderReplacesAFile",
                                 {{"assign", "R", "file", "/etc/hostname"}},
                                 {"assign", "R", "folder", "/tmp"},
                                 kR,
                                 [] {
                                     // The scene has already put a file on R, so this compares how
                                     // both sides replace an existing file page with a folder.
                                     AssignmentRequest request;
                                     request.category = AssignmentCategory::OpenFolder;
                                     request.actionPath = u"/tmp";
                                     return request;
                                 }},
                      AssignCase{
                          "DefaultAfterACombination",
                          {{"assign", "Q", "combo", "LCtrl+C"}},
                          {"assign", "Q", "default"},
                          kQ,
                          [] {
                              AssignmentRequest request = captured(AssignmentCategory::Combine, {kVkLeftControl, 'C'});
                              // Restoring the default keeps the category and the captured keys of
                              // the combination; only keyCount changes, to
                              // kRestoreDefaultKeyCount.
                              request.keyCount = kRestoreDefaultKeyCount;
                              return request;
                          }},
                      AssignCase{"DisableKeepsTheCombination",
                                 {{"assign", "Q", "combo", "LCtrl+C"}},
                                 {"assign", "Q", "disable"},
                                 kQ,
                                 [] {
                                     // Disabling keeps the category and the keys; only keyEnabled
                                     // turns false.
                                     return captured(AssignmentCategory::Combine, {kVkLeftControl, 'C'}, false);
                                 }},
                      AssignCase{"EnableAfterDisable",
                                 {{"assign", "Q", "combo", "LCtrl+C"}, {"assign", "Q", "disable"}},
                                 {"assign", "Q", "enable"},
                                 kQ,
                                 [] {
                                     // keyEnabled is written out as true to show that enable only
                                     // clears the disable box.
                                     return captured(AssignmentCategory::Combine, {kVkLeftControl, 'C'}, true);
                                 }},
                      AssignCase{"DisableKeepsTheProgram",
                                 {{"assign", "R", "program", "/usr/bin/true"}},
                                 {"assign", "R", "disable"},
                                 kR,
                                 [] {
                                     AssignmentRequest request;
                                     request.category = AssignmentCategory::Startup;
                                     request.actionPath = u"/usr/bin/true";
                                     // Disabling a program keeps its path; only keyEnabled
                                     // changes.
                                     request.keyEnabled = false;
                                     return request;
                                 }},
                      AssignCase{"DisableOfAnUnassignedKeySavesTheEmptySinglePage",
                                 {},
                                 {"assign", "T", "disable"},
                                 kT,
                                 [] {
                                     AssignmentRequest request;
                                     // A key with nothing assigned is disabled through the
                                     // RestoreKey category with keyEnabled false.
                                     request.category = AssignmentCategory::RestoreKey;
                                     request.keyEnabled = false;
                                     return request;
                                 }},
                      AssignCase{"ANewKeyKeepsTheDisableBoxTicked",
                                 {{"assign", "T", "disable"}},
                                 {"assign", "T", "key", "A"},
                                 kT,
                                 [] { return captured(AssignmentCategory::Single, {'A'}, false); }}),
    [](const ::testing::TestParamInfo<AssignCase> &info) { return std::string(info.param.name); });

// Refusals that need the data folder or the core's rules: exit 1, nothing written, nothing sent.
struct RefusedAssignment {
    // One refusal row: the arguments and a piece of the expected error line.
    const char *name;
    std::vector<std::string> args;
    const char *message; // part of the one line
    friend void PrintTo(const RefusedAssignment &row, std::ostream *out) { *out << row.name; }
};

// The parameterized fixture for the refusal rows.
class RefusedAssignments : public ::testing::TestWithParam<RefusedAssignment> {};

TEST_P(RefusedAssignments, ChangeNothing) {
    CtlFixtureFolders folders;
    // After only "macro new" the library exists but holds no macro 1, which gives the
    // MacroThatDoesNotExist row its refusal.
    ASSERT_EQ(folders.run({"macro", "new"}).status, 0);
    // These snapshots prove afterwards that the refusal wrote no data file and left the keyboard
    // state alone.
    const auto dataBefore = folderContents(folders.dataDir);
    const auto stateBefore = readText(folders.stateFile);

    // runTraced records the reports, so the test can prove that none were sent.
    const auto outcome = folders.runTraced(GetParam().args);
    EXPECT_EQ(outcome.status, 1);
    // A refusal is exactly one line on stderr.
    EXPECT_EQ(lineCount(outcome.err), 1) << outcome.err;
    EXPECT_NE(outcome.err.find(GetParam().message), std::string::npos) << outcome.err;
    EXPECT_EQ(sentReports(readText(folders.traceFile)), 0);
    EXPECT_TRUE(folderContents(folders.dataDir) == dataBefore) << "files changed";
    EXPECT_TRUE(readText(folders.stateFile) == stateBefore) << "the keyboard's state file changed";
}

// The path row uses "/" plus 255 letters, 256 characters in all, and expects "too long".
INSTANTIATE_TEST_SUITE_P(
    Ctl, RefusedAssignments,
    ::testing::Values(RefusedAssignment{"MacroThatDoesNotExist", {"assign", "F1", "macro", "1"}, "no macro 1"},
                      RefusedAssignment{"MacroBeyondTheKeyboardsSlots", {"assign", "F1", "macro", "32"}, "32 macros"},
                      RefusedAssignment{
                          "PathLongerThanItsField", {"assign", "F1", "file", "/" + std::string(255, 'p')}, "too long"}),
    [](const ::testing::TestParamInfo<RefusedAssignment> &info) { return std::string(info.param.name); });

} // namespace
