// The window shares its data files with other programs: while it is open another program assigns
// a key and changes a macro (as quenlar-ctl does, under the data folder's lock, the two files as a
// pair). The window shows the change, and whichever way it saves next (close, the macro
// manager's OK, apply), the other program's change stays in keymap.bin and MacroDefine.bin.
// Where both changed the same setting, the window asks whose to keep.
#include "WindowFixture.h"

#include "app/DataFileWatcher.h"
#include "app/SharedDataFiles.h"

#include "keymap/ConfigurationCheck.h"
#include "keymap/KeymapFile.h"
#include "macro/MacroLibraryFile.h"
#include "macro/MacroPairFile.h"
#include "macro/MacroSlots.h"
#include "model/DataFolderLock.h"
#include "model/FactoryConfiguration.h"
#include "model/FileIo.h"
#include "model/KeyTable.h"
#include "support/PairFiles.h"

#include <QtTest>

#include <functional>
#include <memory>

using namespace quenlar;
using namespace quenlar::testing;

namespace {

constexpr int kOthersKey = 6; // F6
constexpr int kOthersMacro = 3;
constexpr int kWindowsMacro = kOthersMacro + 1; // the next free number
const KeyAction kOthersAction{0, 0x3A, 0, 0};
constexpr int kWaitMs = 5000;

using Files = PairFiles;

// Both files as they are now; a problem loading them fails the test.
Files loadFiles(const DataPaths &paths) {
    Files files;
    const std::string problems = loadPairFiles(paths, files);
    if (!problems.empty())
        QTest::qFail(problems.c_str(), __FILE__, __LINE__);
    return files;
}

// Another program's read-change-write of both files, as quenlar-ctl makes it.
void otherProgram(const DataPaths &paths, const std::function<void(Files &)> &change) {
    DataFolderLock lock(paths.dataFolder, "quenlar-ctl");
    QVERIFY(lock.acquire());
    Files files;
    QVERIFY(loadMacroLibrary(paths.macroLibraryFile(), *files.macros));
    QVERIFY(loadKeymapFile(paths.keymapFile(), KeymapLoadMode::Full, files.state, *files.records));
    change(files);
    packMacroSlots(*files.macros, files.state);
    QVERIFY(saveKeymapAndMacros(paths, files.state, *files.records, *files.macros));
}

void assignF6AndAddMacro(Files &files) {
    (*files.records)[kOthersKey].category = 3;
    (*files.records)[kOthersKey].keyData = {0x3A, 0, 0, 0};
    files.state.setKeyAction(keyAt(kOthersKey).matrixSlot(), kOthersAction);
    (*files.macros)[kOthersMacro] = namedMacro(u'O', 0x42);
    for (int i = 0; i < kOthersMacro; ++i) // macros are numbered from 0 without gaps
        if (!(*files.macros)[i].named())
            (*files.macros)[i] = namedMacro(static_cast<char16_t>(u'a' + i), 0x10);
}

} // namespace

class SharedDataFilesTest : public QObject {
    Q_OBJECT
private slots:
    void anotherProgramsChangeOutlivesTheWindowsSave_data();
    void anotherProgramsChangeOutlivesTheWindowsSave();
    void bothChangingOneSettingAsksWhoseToKeep_data();
    void bothChangingOneSettingAsksWhoseToKeep();
    void bothLockingTheWindowsKeyIsNoConflict_data();
    void bothLockingTheWindowsKeyIsNoConflict();
    void aDamagedFileFromAnotherProgramIsKeptAsideNotTaken();
    void theSlotsFollowTheLibraryAfterAMerge();
};

void SharedDataFilesTest::anotherProgramsChangeOutlivesTheWindowsSave_data() {
    QTest::addColumn<QString>("save");
    QTest::addColumn<bool>("shownFirst"); // false: the save comes before the window's file notice
    for (const char *save : {"close", "macro", "apply"}) {
        QTest::addRow("%s after the window showed the change", save) << save << true;
        QTest::addRow("%s at once", save) << save << false;
    }
}

void SharedDataFilesTest::anotherProgramsChangeOutlivesTheWindowsSave() {
    QFETCH(QString, save);
    QFETCH(bool, shownFirst);
    WindowFixture f;
    f.start();
    const DataPaths paths = f.app->paths;
    otherProgram(paths, assignF6AndAddMacro);

    // The window shows the other program's key and macro without being told.
    if (shownFirst) {
        QTRY_VERIFY2_WITH_TIMEOUT(f.app->records.working[kOthersKey].category == 3 &&
                                      f.working().keyAction(keyAt(kOthersKey).matrixSlot()) == kOthersAction,
                                  "the window did not take in the other program's assignment of F6", kWaitMs);
        QTRY_VERIFY2_WITH_TIMEOUT(f.app->macros[kOthersMacro] == namedMacro(u'O', 0x42),
                                  "the window did not take in the other program's macro", kWaitMs);
        // The write replaced the files the window watched: it still hears of the next one.
        otherProgram(paths, [](Files &files) { (*files.records)[kOthersKey + 1].category = 3; });
        QTRY_VERIFY2_WITH_TIMEOUT(f.app->records.working[kOthersKey + 1].category == 3,
                                  "the window missed the other program's second write", kWaitMs);
    }

    if (save == "close") {
        f.window->closeCommand();
    } else if (save == "macro") {
        f.dialogs.macroManager = [](DialogContext &context) {
            context.macros[kWindowsMacro] = namedMacro(u'W', 0x77);
            return true;
        };
        f.window->macroCommand();
    } else {
        f.working().lightEffect = f.working().lightEffect == 2 ? 3 : 2;
        f.window->applyCommand();
    }

    const Files files = loadFiles(paths);
    QCOMPARE((*files.records)[kOthersKey].category, uint8_t(3));
    QVERIFY2(files.state.keyAction(keyAt(kOthersKey).matrixSlot()) == kOthersAction,
             "keymap.bin lost the other program's key action");
    QVERIFY2((*files.macros)[kOthersMacro] == namedMacro(u'O', 0x42), "MacroDefine.bin lost the other program's macro");
    if (save == "macro")
        QVERIFY2((*files.macros)[kWindowsMacro] == namedMacro(u'W', 0x77), "the window's own macro is missing");
    if (save == "apply")
        QCOMPARE(files.state.lightEffect, f.working().lightEffect);
    KeyboardState packed = files.state;
    packMacroSlots(*files.macros, packed);
    QVERIFY2(packed.macroSlots == files.state.macroSlots, "keymap.bin's macro slots are not the library's");
    int asked = 0;
    for (const auto &question : f.prompts.questions)
        asked += question.find("Another program") != std::string::npos;
    QCOMPARE(asked, 0);
}

void SharedDataFilesTest::bothChangingOneSettingAsksWhoseToKeep_data() {
    QTest::addColumn<bool>("keepMine");
    QTest::addColumn<Language>("language");
    QTest::newRow("keep the window's") << true << Language::English;
    QTest::newRow("take the other program's") << false << Language::English;
    QTest::newRow("keep the window's, in Chinese") << true << Language::Chinese;
    QTest::newRow("take the other program's, in Chinese") << false << Language::Chinese;
}

void SharedDataFilesTest::bothChangingOneSettingAsksWhoseToKeep() {
    QFETCH(bool, keepMine);
    QFETCH(Language, language);
    WindowFixture f(language);
    f.start();
    const DataPaths paths = f.app->paths;
    const uint8_t before = f.working().lightEffect;
    const uint8_t mine = before == 2 ? 3 : 2, theirs = before == 4 ? 5 : 4;
    f.working().lightEffect = mine; // the user's choice, not applied yet
    otherProgram(paths, [&](Files &files) {
        files.state.lightEffect = theirs;
        assignF6AndAddMacro(files);
    });
    QTRY_VERIFY2_WITH_TIMEOUT(f.app->records.working[kOthersKey].category == 3,
                              "the window did not take in the other program's assignment of F6", kWaitMs);
    QCOMPARE(f.working().lightEffect, mine); // a conflict waits for the save

    // The question leaves the data folder free: another program is not kept waiting for the user.
    bool folderFree = false;
    f.prompts.whileAsking = [&](const std::string &) {
        DataFolderLock other(paths.dataFolder, "quenlar-ctl", std::chrono::milliseconds(100));
        folderFree = other.acquire().ok();
    };
    f.prompts.answers = {keepMine};
    f.window->applyCommand();
    QVERIFY2(folderFree, "the window held the data folder while it asked");
    // The box has the buttons OK and Cancel: the question says what each of them does, and asks
    // nothing a yes or a no would answer.
    const bool chinese = language == Language::Chinese;
    QCOMPARE(f.prompts.questions.size(), std::size_t(1));
    const std::string &question = f.prompts.questions.front();
    QVERIFY2(question.find(chinese ? "另一个程序更改了 keymap.bin 中的 1 项设置"
                                   : "Another program changed 1 setting in keymap.bin") != std::string::npos,
             question.c_str());
    QVERIFY2(question.find(chinese ? "“确定”保留此处的设置" : "OK keeps the settings made here") != std::string::npos,
             question.c_str());
    QVERIFY2(question.find(chinese ? "“取消”采用另一个程序的设置" : "Cancel takes the other program's") !=
                 std::string::npos,
             question.c_str());
    for (const char *word : {"No", "Yes", "否", "是否"})
        QVERIFY2(question.find(word) == std::string::npos, question.c_str());
    const Files files = loadFiles(paths);
    QCOMPARE(files.state.lightEffect, keepMine ? mine : theirs);
    QCOMPARE(f.working().lightEffect, keepMine ? mine : theirs);
    QCOMPARE((*files.records)[kOthersKey].category, uint8_t(3));
}

void SharedDataFilesTest::bothLockingTheWindowsKeyIsNoConflict_data() {
    QTest::addColumn<bool>("shownFirst"); // the window took in the other program's keymap.bin before the apply
    QTest::newRow("apply at once") << false;
    QTest::newRow("apply after the window showed the change") << true;
}

// The user switches game mode and the Windows-key lock on in the window, and before the apply
// quenlar-ctl does the same (set gameMode=1 winLock=1): it writes the keyboard and keeps what it
// wrote in keymap.bin. The apply reads the keyboard again, which reports the lock in the enable
// mask, and saves: both programs made the same change, so nothing is asked.
void SharedDataFilesTest::bothLockingTheWindowsKeyIsNoConflict() {
    QFETCH(bool, shownFirst);
    WindowFixture f;
    f.start();
    const DataPaths paths = f.app->paths;
    QCOMPARE(f.working().winLock, uint8_t(0));
    f.working().gameMode = 1;
    f.working().winLock = 1;

    // One virtual keyboard in one process has one event queue: the window's link steps aside
    // while the other program's writes.
    f.link->closeLink();
    {
        KeyboardLock otherLock(fixtureLockOptions(f.dir, "quenlar-ctl"));
        test::GateSleeper otherSleeper;
        ReportTrace otherTrace;
        HidLink other(f.keyboard, otherSleeper, otherTrace);
        other.useKeyboardLock(&otherLock);
        QVERIFY(other.open(nullptr));
        KeyboardImages images;
        const auto read = other.readAll(KeyboardState{});
        QVERIFY(read.result.ok());
        images.working = images.synced = read.state;
        images.working.gameMode = 1;
        images.working.winLock = 1;
        QVERIFY(other.writeAll(images).result.ok());
        other.closeLink();
        otherProgram(paths, [&](Files &files) { takeKeyboardChanges(files.state, read.state, images.working); });
    }
    QVERIFY(f.link->open(nullptr));
    QVERIFY(f.link->keyboardChangedElsewhere());
    if (shownFirst)
        QTRY_VERIFY2_WITH_TIMEOUT(!f.working().enableBit(kWinKeyEnableBit),
                                  "the window did not take in the other program's mask", kWaitMs);

    f.window->applyCommand();
    QVERIFY2(f.prompts.questions.empty(), f.prompts.questions.empty() ? "" : f.prompts.questions.front().c_str());
    QVERIFY2(f.prompts.notices.empty(), f.prompts.notices.empty() ? "" : f.prompts.notices.front().c_str());
    const Files files = loadFiles(paths);
    QCOMPARE(files.state.winLock, uint8_t(1));
    QCOMPARE(files.state.gameMode, uint8_t(1));
    QVERIFY2(!files.state.enableBit(kWinKeyEnableBit), "keymap.bin leaves the Windows key free");
    QCOMPARE(f.keyboard.memory().gameMode, uint8_t(1));
}

// Another program leaves a keymap.bin the window cannot use (cut short, so neither of the sizes a
// configuration has): the window never takes its values in, and its next save keeps the damaged file aside
// and says where before writing its own copy.
void SharedDataFilesTest::aDamagedFileFromAnotherProgramIsKeptAsideNotTaken() {
    WindowFixture f;
    f.start();
    const DataPaths paths = f.app->paths;
    auto damaged = readWholeFile(paths.keymapFile());
    QVERIFY(damaged);
    damaged->resize(10000);
    (*damaged)[offsetof(KeyboardState, lightSpeed)] = 54;
    // The window's file notice comes and takes nothing in: the spy hears it after the window.
    auto *watcher = f.window->findChild<DataFileWatcher *>();
    QVERIFY(watcher);
    QSignalSpy notices(watcher, &DataFileWatcher::changed);
    QVERIFY(writeFileAtomically(paths.keymapFile(), *damaged));
    QVERIFY2(notices.wait(10000), "no file notice within 10 s");
    QVERIFY(f.working().lightSpeed != 54);

    f.window->closeCommand();
    QVERIFY(f.working().lightSpeed != 54);
    const auto saved = readWholeFile(paths.keymapFile());
    QVERIFY(saved);
    QVERIFY2(!configurationProblem(*saved), "the window saved a damaged keymap.bin");
    std::optional<std::filesystem::path> kept;
    for (const auto &entry : std::filesystem::directory_iterator(paths.dataFolder))
        if (entry.path().filename().string().starts_with("keymap.bin.damaged-"))
            kept = entry.path();
    QVERIFY2(kept, "the damaged keymap.bin was not kept aside");
    QCOMPARE(readWholeFile(*kept), damaged);
    QCOMPARE(f.prompts.notices.size(), std::size_t(1));
    QVERIFY2(f.prompts.notices.front().find(kept->string()) != std::string::npos, f.prompts.notices.front().c_str());
}

// The window binds a key to its macro while another program wrote a keymap.bin without that
// macro's slot (the factory configuration): after the merge the slot is packed from the library
// again, so the key never plays an empty slot.
void SharedDataFilesTest::theSlotsFollowTheLibraryAfterAMerge() {
    WindowFixture f;
    f.start();
    const DataPaths paths = f.app->paths;
    f.dialogs.macroManager = [](DialogContext &context) {
        context.macros[0] = namedMacro(u'W', 0x77);
        return true;
    };
    f.window->macroCommand();
    {
        // As quenlar-ctl leaves keymap.bin after keeping a damaged one aside: a new file from the
        // factory configuration, its slots empty; the library is left as it is.
        DataFolderLock lock(paths.dataFolder, "quenlar-ctl");
        QVERIFY(lock.acquire());
        auto records = std::make_unique<HostKeyRecords>();
        QVERIFY(writeFileAtomically(paths.keymapFile(), keymapFileBytes(factoryKeyboardState(), *records)));
    }
    f.working().setKeyAction(keyAt(5).matrixSlot(), macroKeyAction(0));
    QVERIFY(saveKeymapShared(*f.app, f.working(), f.app->records.working));
    const Files files = loadFiles(paths);
    KeyboardState packed = files.state;
    packMacroSlots(*files.macros, packed);
    QVERIFY2(files.state.macroSlots == packed.macroSlots, "keymap.bin's slot 0 does not hold the library's macro 0");
    QVERIFY(files.state.keyAction(keyAt(5).matrixSlot()) == macroKeyAction(0));
}

QTEST_MAIN(SharedDataFilesTest)
#include "tst_shared_data_files.moc"
