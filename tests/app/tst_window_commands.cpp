// The window's commands and life on a virtual keyboard: apply, revert, factory reset, close and
// Exit, the profile refresh, the firmware question, unplugging and plugging the keyboard back,
// keys that run host actions, and a start without a keyboard.
#include "WindowFixture.h"

#include "app/HelpPanel.h"
#include "app/TrayIcon.h"
#include "app/WindowCommands.h"
#include "controls/BackgroundWork.h"
#include "device/HostActionLock.h"
#include "model/FileIo.h"
#include "model/KeyTable.h"
#include "platform/AutostartEntry.h"
#include "platform/DesktopEntry.h"
#include "virtual/VirtualKeyboardMemory.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <map>

using namespace quenlar;
using namespace quenlar::testing;

namespace {
// The names of the files kept aside in `folder` as damaged.
std::vector<std::string> keptAside(const std::filesystem::path &folder) {
    std::vector<std::string> names;
    // Only the folder's direct entries are scanned. Their order is unspecified, so callers should
    // test only emptiness or membership, as the one caller here does with empty().
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(".damaged-") != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

// Binary mode keeps the bytes as written. If the file cannot be opened, the iterator range is
// empty and an empty string is returned.
std::string readText(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Points in window coordinates that the fixture's click presses. Each test relies on them landing
// on the control their names give, so a change to the window's layout must move these points too.
const QPoint kSave(950, 620), kCancel(890, 620), kReturn(828, 620), kProfile(50, 618), kClose(986, 12);
const QPoint kGameModeOn(39, 427);
// Index into the key table used by the host-action tests. kKeyOne + 1 serves as a neighbouring
// key, given an action or left ordinary depending on the test.
constexpr int kKeyOne = 21;

// QVERIFY returns only from this helper, so a failed write is recorded but the calling test goes
// on to start the window without the version file.
void writeVersionFile(const WindowFixture &f, const char *text) {
    const std::string bytes(text);
    // The span covers the string's bytes without a terminating NUL, so the file holds exactly the
    // text given.
    QVERIFY(writeFileAtomically(f.app->paths.versionFile(),
                                std::span(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size())));
}
} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills rows for the slot of the
// same name, which reads each column by name with QFETCH.
class WindowCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void brightnessThenRevertSendsNothing();
    void applySendsTheChangeAndCommits();
    void applyNotAcknowledgedCommitsNothing();
    void factoryResetCancelChangesNothing();
    void factoryResetRestoresTheKeyboard();
    void factoryResetTheKeyboardDoesNotAcknowledgeIsNoFailure();
    void closeWritesTheSyncedState();
    void exitLeavesKeymapAlone();
    void closingWithChangesNotSentAsks_data();
    void closingWithChangesNotSentAsks();
    void profileRefreshKeepsTheKeyboardsReportRate();
    void firmwareQuestion_data();
    void firmwareQuestion();
    void helpUpdaterLine_data();
    void helpUpdaterLine();
    void helpLinesSayWhyNothingHappens_data();
    void helpLinesSayWhyNothingHappens();
    void unplugAndPlugBack();
    void arrivalLeavesTheWindowResponsive();
    void anotherProgramsWriteIsKeptByApply();
    void keyboardChangesMeetTheUsersPerSection();
    void noKeyboardNoticeGivesTheSystemsReason();
    void hostKeyRunsItsAction();
    void hostKeyIsCarriedOutByTheHolderOfTheHostActionLock();
    void startWithoutKeyboard();
    void trayIconBringsTheWindowBack_data();
    void trayIconBringsTheWindowBack();
    void windowLeavesOnlyWhereItCanBeFound_data();
    void startedHiddenItWaitsInTheTray_data();
    void startedHiddenItWaitsInTheTray();
    void startWithTheDesktopSessionFromEitherMenu();
    void windowLeavesOnlyWhereItCanBeFound();
    void captionNamesTheVirtualKeyboard_data();
    void captionNamesTheVirtualKeyboard();
    void damagedDataFilesAreKeptAsideAtTheStart();
    void closingDuringTheReadDoesNotHang();
    void keyboardWithValuesOfItsOwn();
};

// Moves the brightness with the slider, reverts with Cancel, then applies with nothing left to
// send. No report may go out and no notice may appear, yet keymap.bin must be written again.
void WindowCommandsTest::brightnessThenRevertSendsNothing() {
    WindowFixture f;
    f.start();
    const uint8_t brightness = f.working().lightBrightness;
    // A click at this point in the slider's own coordinates moves its value away from the current
    // one. The next check polls because the working state may follow only after events are
    // processed.
    QTest::mouseClick(&f.window->brightnessSlider(), Qt::LeftButton, {}, QPoint(20, 8));
    QTRY_VERIFY(f.working().lightBrightness != brightness);
    f.click(kCancel);
    QCOMPARE(f.working().lightBrightness, brightness);
    QCOMPARE(f.window->brightnessSlider().value(), int(brightness));
    f.window->grab(); // the repaint must not store the old slider position back
    QCOMPARE(f.working().lightBrightness, brightness);
    QCOMPARE(f.keymapState(), f.app->images.synced);
    const std::size_t sent = f.sentReports().size();
    // Removing keymap.bin first is what lets the last comparison prove that Apply rewrote it,
    // rather than finding the old file still there.
    std::filesystem::remove(f.app->paths.keymapFile());
    f.click(kSave);
    QCOMPARE(f.sentReports().size(), sent);
    QVERIFY(f.prompts.notices.empty());
    QCOMPARE(f.keymapState(), f.working()); // apply with nothing to send still saves keymap.bin
}

// Apply after switching game mode on must send at least one report, get game mode into the
// keyboard's memory, and make synced, working and the saved keymap agree.
void WindowCommandsTest::applySendsTheChangeAndCommits() {
    WindowFixture f;
    f.start();
    f.click(kGameModeOn);
    const std::size_t sent = f.sentReports().size();
    f.click(kSave);
    QVERIFY(f.prompts.notices.empty());
    QVERIFY(f.sentReports().size() > sent);
    QCOMPARE(f.keyboard.memory().gameMode, uint8_t(1));
    QCOMPARE(f.app->images.synced, f.working());
    QCOMPARE(f.keymapState(), f.working());
    // Said in the window, and gone after a while.
    controls::BusyBar *notice = controls::passingNotice(f.window.get());
    QVERIFY(notice && notice->isVisible());
    QCOMPARE(notice->text(), QStringLiteral("Written to the keyboard."));
    // The passing notice must vanish on its own; the check polls for up to 10000 ms.
    QTRY_VERIFY_WITH_TIMEOUT(!controls::passingNotice(f.window.get()), 10000);
}

// With acknowledgements dropped, the apply reports one notice and commits nothing. The synced
// image stays as it was, while the working state and keymap.bin keep the change for another try.
void WindowCommandsTest::applyNotAcknowledgedCommitsNothing() {
    WindowFixture f;
    f.start();
    VirtualKeyboardFaults faults;
    // The virtual keyboard then answers no write with an acknowledgement. Its memory is checked
    // below to show the change never arrived.
    faults.dropAcknowledgements = true;
    f.keyboard.setFaults(faults);
    const KeyboardState synced = f.app->images.synced;
    f.click(kGameModeOn);
    f.click(kSave);
    QCOMPARE(f.prompts.notices.size(), std::size_t(1));
    QVERIFY(QString::fromStdString(f.prompts.notices[0]).contains(QStringLiteral("did not acknowledge")));
    QVERIFY(!controls::passingNotice(f.window.get())); // no word of success
    QCOMPARE(f.app->images.synced, synced);
    QCOMPARE(f.working().gameMode, uint8_t(1));
    QCOMPARE(f.keymapState().gameMode, uint8_t(1)); // the change is kept for the next try
    QCOMPARE(f.keyboard.memory().gameMode, uint8_t(0));
}

// Declining the factory-reset question must leave everything as it was: the working state, the
// folding of all four panel sections, the reports sent and the bytes of keymap.bin.
void WindowCommandsTest::factoryResetCancelChangesNothing() {
    WindowFixture f;
    f.start();
    f.click(kGameModeOn);
    const KeyboardState working = f.working();
    const auto keymap = f.keymapFile();
    const std::size_t sent = f.sentReports().size();
    // Answers are taken in order by the confirmation questions; false declines the reset.
    f.prompts.answers = {false};
    f.click(kReturn);
    QCOMPARE(f.prompts.questions, std::vector<std::string>{"Confirm to return Factory Setting?"});
    QCOMPARE(f.working(), working);
    for (PanelSection section : {PanelSection::Light, PanelSection::Game, PanelSection::Response, PanelSection::Report})
        QVERIFY(!f.window->layout().folding().folded(section));
    QCOMPARE(f.sentReports().size(), sent);
    QCOMPARE(f.keymapFile(), keymap);
}

// Sets a light effect and a changed host-key record, then accepts the reset. The keyboard and the
// window must both return to factory values, and the panels, paint mode and key records must be
// reset with them.
void WindowCommandsTest::factoryResetRestoresTheKeyboard() {
    WindowFixture f;
    f.start();
    f.click(kGameModeOn);
    f.click(QPoint(100, 165));
    // The y coordinate works out to 173 + 260 + 10 = 443.
    f.click(QPoint(100, 173 + 20 * 13 + 10)); // DIY1, painting view
    f.click(kSave);
    // After Save the keyboard holds effect 51, which differs from the factory effect compared
    // below, so the reset's effect can be seen.
    QCOMPARE(f.keyboard.memory().lightEffect, uint8_t(51));
    // Marks key kKeyOne as changed and gives its record category 6. The checks after the reset
    // then see both cleared and the record's virtual key taken back from the key table.
    f.app->keyChanged[kKeyOne] = 1;
    f.app->records.working[kKeyOne].category = 6;
    f.prompts.answers = {true};
    f.click(kReturn);
    QVERIFY(f.prompts.notices.empty());
    // The virtual keyboard's factory contents serve as the expected values for the reset.
    const VirtualKeyboardMemory factory = factoryMemory();
    const VirtualKeyboardMemory memory = f.keyboard.memory();
    QCOMPARE(memory.gameMode, factory.gameMode);
    QCOMPARE(memory.lightEffect, factory.lightEffect);
    QCOMPARE(f.working().lightEffect, factory.lightEffect);
    QCOMPARE(f.working().gameMode, uint8_t(0));
    // After a reset every section is folded, the opposite of the cancelled case above.
    for (PanelSection section : {PanelSection::Light, PanelSection::Game, PanelSection::Response, PanelSection::Report})
        QVERIFY(f.window->layout().folding().folded(section));
    QVERIFY(!f.window->picture().paintMode());
    QCOMPARE(f.app->keyChanged[kKeyOne], uint8_t(0));
    QCOMPARE(f.app->records.working[kKeyOne].category, uint8_t(0));
    QCOMPARE(f.app->records.working[kKeyOne].virtualKey, keyAt(kKeyOne).virtualKey);
    QCOMPARE(f.app->images.synced, f.working());
    QCOMPARE(f.keymapState(), f.working());
    QCOMPARE(f.window->brightnessSlider().value(), int(factory.lightBrightness));
}

// A keyboard that acknowledges none of the reset's steps is no failure: the window takes what the
// keyboard holds (here, a keyboard that took nothing: game mode still on) and says nothing.
void WindowCommandsTest::factoryResetTheKeyboardDoesNotAcknowledgeIsNoFailure() {
    WindowFixture f;
    f.start();
    f.click(kGameModeOn);
    f.click(kSave);
    QCOMPARE(f.keyboard.memory().gameMode, uint8_t(1));
    VirtualKeyboardFaults faults;
    faults.dropAcknowledgements = true;
    f.keyboard.setFaults(faults);
    f.prompts.answers = {true};
    f.click(kReturn);
    // The message shows the first notice's text on failure. The ternary keeps front() from being
    // called on an empty vector.
    QVERIFY2(f.prompts.notices.empty(), f.prompts.notices.empty() ? "" : f.prompts.notices.front().c_str());
    QCOMPARE(f.keyboard.memory().gameMode, uint8_t(1));
    QCOMPARE(f.working().gameMode, uint8_t(1));
    QCOMPARE(f.app->images.synced, f.working());
    QCOMPARE(f.keymapState(), f.working());
}

// The close button ends the window once. keymap.bin then holds the synced state, with game mode
// still 0, not the unsent change, and the link's config handle and listener are shut.
void WindowCommandsTest::closeWritesTheSyncedState() {
    WindowFixture f;
    f.start();
    QSignalSpy finished(f.window.get(), &MainWindow::finished);
    f.click(kGameModeOn);
    QCOMPARE(f.working().gameMode, uint8_t(1));
    f.click(kClose);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(f.keymapState().gameMode, uint8_t(0));
    QCOMPARE(f.keymapState(), f.app->images.synced);
    QVERIFY(!f.link->configOpen());
    QVERIFY(!f.link->listenerRunning());
}

// exitCommand ends the window once and leaves keymap.bin byte-for-byte as it was, even though the
// working state has changed.
void WindowCommandsTest::exitLeavesKeymapAlone() {
    WindowFixture f;
    f.start();
    f.click(kGameModeOn);
    // Writing the working state directly changes it without any control being touched.
    f.working().lightBrightness = 3;
    const auto keymap = f.keymapFile();
    QSignalSpy finished(f.window.get(), &MainWindow::finished);
    f.window->exitCommand();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(f.keymapFile(), keymap);
}

// Each row picks whether a change is pending, which command ends the window, and the answer given
// to the save-changes question.
void WindowCommandsTest::closingWithChangesNotSentAsks_data() {
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("byTheTray"); // the tray's Exit, else the window's close button
    QTest::addColumn<ChangesChoice>("answer");
    // With nothing changed the answer is never consulted, because no question is asked.
    QTest::newRow("nothing changed: no question") << false << false << ChangesChoice::Cancel;
    QTest::newRow("close, Cancel: stays") << true << false << ChangesChoice::Cancel;
    QTest::newRow("close, Discard: as before") << true << false << ChangesChoice::Discard;
    QTest::newRow("close, Save: sent, then closed") << true << false << ChangesChoice::Save;
    QTest::newRow("tray Exit, Cancel: stays") << true << true << ChangesChoice::Cancel;
    QTest::newRow("tray Exit, Save: sent, then ended") << true << true << ChangesChoice::Save;
}

// A change not yet sent is never lost by a click on close or Exit without a question.
void WindowCommandsTest::closingWithChangesNotSentAsks() {
    // Counts questions before and after, so only a question asked by the close or Exit itself is
    // counted.
    QFETCH(bool, changed);
    QFETCH(bool, byTheTray);
    QFETCH(ChangesChoice, answer);
    WindowFixture f;
    f.start();
    QSignalSpy finished(f.window.get(), &MainWindow::finished);
    if (changed)
        f.click(kGameModeOn);
    f.prompts.changesAnswer = answer;
    const std::size_t questions = f.prompts.questions.size();
    if (byTheTray)
        f.window->quitCommand();
    else
        f.click(kClose);
    // Exactly one question is added when a change is pending, and none otherwise.
    QCOMPARE(f.prompts.questions.size(), questions + (changed ? 1 : 0));
    if (changed)
        QCOMPARE(QString::fromStdString(f.prompts.questions.back()),
                 QStringLiteral("Your changes have not been sent to the keyboard yet. Save them before closing?"));
    // Only Cancel with a pending change keeps the window open. With no change, Cancel is never
    // asked, so the window finishes.
    const bool stays = answer == ChangesChoice::Cancel && changed;
    QCOMPARE(finished.count(), stays ? 0 : 1);
    if (stays) {
        QCOMPARE(f.working().gameMode, uint8_t(1)); // the change is still there, not sent
        QCOMPARE(f.keyboard.memory().gameMode, uint8_t(0));
        return;
    }
    // Worked through the rows: "close, Save" and "tray Exit, Save" expect game mode 1 in the
    // keyboard; "close, Discard" and "nothing changed" expect 0.
    QCOMPARE(f.keyboard.memory().gameMode, uint8_t(answer == ChangesChoice::Save && changed ? 1 : 0));
}

// The profile manager's dialog changes report rate, effect and brightness. The refresh that
// follows must keep the keyboard's report rate but take the other two values, refresh once, save
// keymap.bin and ask nothing.
void WindowCommandsTest::profileRefreshKeepsTheKeyboardsReportRate() {
    WindowFixture f;
    f.start();
    const uint8_t keyboardRate = f.keyboard.memory().reportRate;
    f.dialogs.profileManager = [](DialogContext &context) {
        // 3 - rate never equals rate for an integer, so the dialog always leaves a different rate.
        // For example, 1 becomes 2 and 2 becomes 1.
        context.images.working.reportRate = static_cast<uint8_t>(3 - context.images.working.reportRate);
        context.images.working.lightEffect = 5;
        context.images.working.lightBrightness = 7;
    };
    const int refreshes = f.window->refreshCount();
    const std::size_t questions = f.prompts.questions.size();
    f.click(kProfile);
    QCOMPARE(f.dialogs.profileCalls, 1);
    // The refresh count rises by exactly one for the profile command.
    QCOMPARE(f.window->refreshCount(), refreshes + 1);
    QCOMPARE(f.working().reportRate, keyboardRate);
    QCOMPARE(f.working().lightEffect, uint8_t(5));
    QCOMPARE(f.window->brightnessSlider().value(), 7);
    QCOMPARE(f.keymapState(), f.working());
    QCOMPARE(f.prompts.questions.size(), questions);
}

// Rows pair the keyboard's version bytes with the contents of the packaged version file, and say
// whether the start should ask about a firmware update.
void WindowCommandsTest::firmwareQuestion_data() {
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QByteArray>("versionFile");
    QTest::addColumn<bool>("asked");
    // A keyboard with major version 1 is not asked here, even though the package's version is
    // higher.
    QTest::newRow("keyboard 1.5, package 1.9: 1.x below 10 is never asked")
        << 1 << 5 << QByteArray("VER: 1.9\r\n..") << false;
    QTest::newRow("keyboard 2.3, package 3.0") << 2 << 3 << QByteArray("VER: 3.0\r\n..") << true;
    QTest::newRow("keyboard 2.3, package 2.3") << 2 << 3 << QByteArray("VER: 2.3\r\n..") << false;
    QTest::newRow("keyboard 2.3, package 2.4") << 2 << 3 << QByteArray("VER: 2.4\r\n..") << true;
    // An empty byte array means no version file is written at all.
    QTest::newRow("keyboard 2.3, no VER.bin") << 2 << 3 << QByteArray() << false;
}

// The version bytes are put in the memory the fixture's keyboard starts with, and the version file
// is written before start(), so the start's check sees both.
void WindowCommandsTest::firmwareQuestion() {
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QByteArray, versionFile);
    QFETCH(bool, asked);
    VirtualKeyboardMemory memory = factoryMemory();
    memory.version[0] = static_cast<uint8_t>(major);
    memory.version[1] = static_cast<uint8_t>(minor);
    WindowFixture f(Language::English, &memory);
    if (!versionFile.isEmpty())
        writeVersionFile(f, versionFile.constData());
    f.start();
    // The question text is compared exactly, including its non-ASCII question mark.
    const std::vector<std::string> expected =
        asked ? std::vector<std::string>{"Update new firmware？"} : std::vector<std::string>{};
    QCOMPARE(f.prompts.questions, expected);
}

// Rows for the pure check of whether the help panel offers the updater: keyboard major 0 stands
// for a keyboard never read.
void WindowCommandsTest::helpUpdaterLine_data() {
    QTest::addColumn<int>("keyboardMajor");
    QTest::addColumn<int>("packagedMajor");
    QTest::addColumn<bool>("offered");
    QTest::newRow("keyboard never read") << 0 << 3 << false;
    QTest::newRow("package major 1") << 2 << 1 << false;
    QTest::newRow("keyboard 1, package 2") << 1 << 2 << true;
}

// Needs no window. It also checks the help panel's hit test: points at y 22 and 47 with x 850 hit
// two lines, and x 829 falls outside every line.
void WindowCommandsTest::helpUpdaterLine() {
    QFETCH(int, keyboardMajor);
    QFETCH(int, packagedMajor);
    QFETCH(bool, offered);
    QCOMPARE(HelpPanel::updaterOffered(static_cast<uint8_t>(keyboardMajor), static_cast<uint8_t>(packagedMajor)),
             offered);
    QCOMPARE(HelpPanel::lineAt(850, 22), HelpPanel::Line::HomePage);
    QCOMPARE(HelpPanel::lineAt(850, 47), HelpPanel::Line::UpdateFirmware);
    QCOMPARE(HelpPanel::lineAt(829, 50), HelpPanel::Line::Outside);
}

// Each row gives the version file (empty means none) and the start of the notice expected when
// Update Firmware is clicked.
void WindowCommandsTest::helpLinesSayWhyNothingHappens_data() {
    QTest::addColumn<QByteArray>("versionFile"); // VER.bin; empty: none
    QTest::addColumn<QString>("said");
    QTest::newRow("no update offered") << QByteArray()
                                       << QStringLiteral("No firmware update is offered for this keyboard.");
    QTest::newRow("offered, no updater") << QByteArray("VER: 3.0 ...")
                                         << QStringLiteral("The firmware updater is not installed");
}

// Update Firmware never does nothing without a word.
void WindowCommandsTest::helpLinesSayWhyNothingHappens() {
    // Clicking Update Firmware must always produce one notice with its reason and must never
    // launch anything through the shell.
    QFETCH(QByteArray, versionFile);
    QFETCH(QString, said);
    WindowFixture f;
    if (!versionFile.isEmpty())
        writeVersionFile(f, versionFile.constData());
    // In the row with a version file the start asks about firmware. Declining keeps that question
    // from launching anything before the help click.
    f.prompts.confirmAnswer = false; // the start's firmware question, where asked
    f.start();
    const std::size_t notices = f.prompts.notices.size();
    f.click(QPoint(944, 12)); // the help button
    QVERIFY(f.window->help().isOpen());
    f.click(QPoint(850, 47)); // Update Firmware
    QCOMPARE(f.prompts.notices.size(), notices + 1);
    QVERIFY2(QString::fromStdString(f.prompts.notices.back()).startsWith(said), f.prompts.notices.back().c_str());
    QVERIFY(f.shell.opened.empty());
}

// Unplugging closes the link. An apply while unplugged says "No keyboard" and keeps the change
// only in the working state and keymap.bin. Plugging back refreshes once from the keyboard, whose
// memory was untouched, and a later apply succeeds.
void WindowCommandsTest::unplugAndPlugBack() {
    WindowFixture f;
    f.start();
    f.keyboard.unplug();
    QTRY_VERIFY(!f.link->configOpen());
    QVERIFY(!f.link->listenerRunning());
    const VirtualKeyboardMemory before = f.keyboard.memory();
    f.click(kGameModeOn);
    f.click(kSave);
    QCOMPARE(f.prompts.notices.size(), std::size_t(1));
    // One notice is expected here and still one after the later apply, which shows that the apply
    // after plugging back adds no notice.
    QVERIFY(QString::fromStdString(f.prompts.notices[0]).contains(QStringLiteral("No keyboard")));
    QCOMPARE(f.working().gameMode, uint8_t(1));
    QCOMPARE(f.keymapState().gameMode, uint8_t(1));
    QCOMPARE(f.app->images.synced.gameMode, uint8_t(0));
    const int refreshes = f.window->refreshCount();
    f.keyboard.plug();
    QTRY_COMPARE(f.window->refreshCount(), refreshes + 1); // once, after the read and the listener
    QVERIFY(f.link->configOpen() && f.link->eventOpen() && f.link->listenerRunning());
    QCOMPARE(f.keyboard.memory(), before);
    // The keyboard's values came back into the window, and the link works again.
    QCOMPARE(f.working().gameMode, before.gameMode);
    f.click(kGameModeOn);
    f.click(kSave);
    QCOMPARE(f.prompts.notices.size(), std::size_t(1));
    QCOMPARE(f.keyboard.memory().gameMode, uint8_t(1));
}

// With the sleeper shut, a plugged keyboard's arrival stops at its settle pause. During that pause
// the window's own timers and clicks must keep working, and no refresh or link may happen. Opening
// the gate then gives exactly one refresh.
void WindowCommandsTest::arrivalLeavesTheWindowResponsive() {
    WindowFixture f;
    f.start();
    f.keyboard.unplug();
    QTRY_VERIFY(!f.link->configOpen());
    const int refreshes = f.window->refreshCount();
    f.sleeper.shut();
    f.keyboard.plug();
    // Waits up to 10 s for the arrival to reach the pause, so the checks below run while it is
    // held there.
    QVERIFY2(QTest::qWaitFor([&] { return f.sleeper.arrivals() > 0; }, 10000),
             "the arrival never reached its settle pause");
    // The settle pause is under way; the window's event loop runs on.
    bool fired = false;
    QTimer::singleShot(5, f.window.get(), [&] { fired = true; });
    QVERIFY2(QTest::qWaitFor([&] { return fired; }, 5000), "a timer of the window did not fire during the pause");
    f.click(kGameModeOn);
    QCOMPARE(f.working().gameMode, uint8_t(1));
    QCOMPARE(f.window->refreshCount(), refreshes);
    QVERIFY(!f.link->configOpen());
    f.sleeper.open();
    QTRY_COMPARE(f.window->refreshCount(), refreshes + 1);
    // Waiting 100 ms after the first refresh lets a second refresh show up if one were queued.
    QTest::qWait(100);
    QCOMPARE(f.window->refreshCount(), refreshes + 1); // exactly once
    QVERIFY(!f.sleeper.timedOut());
    QVERIFY(f.link->configOpen() && f.link->listenerRunning());
    QCOMPARE(f.working().gameMode, f.keyboard.memory().gameMode); // the keyboard's values came back
}

// A second HidLink under its own keyboard lock writes a new lighting speed while the window's link
// is closed. Reopening the link flags the change, and the window's later apply must keep that
// speed while writing its own brightness.
void WindowCommandsTest::anotherProgramsWriteIsKeptByApply() {
    WindowFixture f;
    f.start();
    const KeyboardState before = f.working();
    // Worked example: a speed of 8 becomes (8 + 3) % 10 = 1, so the new speed differs from the old
    // one and stays within 0–9.
    const uint8_t speed = static_cast<uint8_t>((before.lightSpeed + 3) % 10);

    // quenlar-ctl on the same keyboard changes the lighting speed. One virtual keyboard in one
    // process has one event queue, so the window's link steps aside while the other one writes
    // (two processes each have their own).
    f.link->closeLink();
    KeyboardLock otherLock(fixtureLockOptions(f.dir, "quenlar-ctl"));
    test::GateSleeper otherSleeper;
    ReportTrace otherTrace;
    HidLink other(f.keyboard, otherSleeper, otherTrace);
    other.useKeyboardLock(&otherLock);
    QVERIFY(other.open(nullptr));
    KeyboardImages images;
    // Both images start from what the keyboard holds, so only the speed differs between working
    // and synced.
    images.working = images.synced = other.readAll(KeyboardState{}).state;
    images.working.lightSpeed = speed;
    QVERIFY(other.writeAll(images).result.ok());
    other.closeLink();
    // The keyboard's memory after the other write is the reference for the speed that must survive
    // the apply.
    const VirtualKeyboardMemory written = f.keyboard.memory();
    QVERIFY(f.link->open(nullptr));
    QVERIFY(f.link->keyboardChangedElsewhere());

    // The window changes the brightness and applies.
    QTest::mouseClick(&f.window->brightnessSlider(), Qt::LeftButton, {}, QPoint(20, 8));
    QTRY_VERIFY(f.working().lightBrightness != before.lightBrightness);
    const uint8_t brightness = f.working().lightBrightness;
    f.click(kSave);
    QVERIFY2(f.prompts.notices.empty(), f.prompts.notices.empty() ? "" : f.prompts.notices[0].c_str());
    // The memory keeps the speed in its lightWireSpeed field and the window in lightSpeed, so each
    // side is compared in its own field.
    QCOMPARE(f.keyboard.memory().lightWireSpeed, written.lightWireSpeed); // the other program's speed stays
    QCOMPARE(f.keyboard.memory().lightBrightness, brightness);
    QCOMPARE(f.working().lightSpeed, speed); // and the window shows it
    QCOMPARE(f.window->speedSlider().value(), int(speed));
    QCOMPARE(f.app->images.synced, f.working());
    // After the apply the flag is cleared.
    QVERIFY(!f.link->keyboardChangedElsewhere());
}

// Works on the application state directly, without starting the window. Synced is the common base,
// working holds the user's edits and keyboard holds another program's. The merge is checked field
// by field and section by section.
void WindowCommandsTest::keyboardChangesMeetTheUsersPerSection() {
    WindowFixture f;
    KeyboardState synced;
    synced.lightSpeed = 2;
    synced.lightBrightness = 10;
    synced.gameMode = 0;
    ApplicationState &app = *f.app;
    app.images.synced = synced;
    app.images.working = synced;
    // The user changed the brightness, key slot 5 and macro slot 1 in the window ...
    app.images.working.lightBrightness = 30;
    app.images.working.setKeyAction(5, KeyAction{2, 0, 0x41, 0});
    app.images.working.macroSlot(1)[0] = 7;
    // ... while another program changed the speed, key slot 6, the brightness and macro slot 2.
    KeyboardState keyboard = synced;
    keyboard.lightSpeed = 8;
    keyboard.lightBrightness = 45;
    keyboard.setKeyAction(6, KeyAction{2, 0, 0x42, 0});
    keyboard.macroSlot(2)[0] = 9;

    // Worked example: speed changed only on the keyboard (2 to 8), so the keyboard's 8 is taken.
    // Brightness changed on both sides (10 to 30 and 10 to 45), so the user's 30 wins. Key slots 5
    // and 6, and macro slots 1 and 2, were each changed on one side only, so both sides' changes
    // survive.
    QVERIFY(takeKeyboardChanges(app, keyboard).ok());
    const KeyboardState &working = app.images.working;
    QCOMPARE(working.lightSpeed, uint8_t(8));       // untouched here: the keyboard's
    QCOMPARE(working.lightBrightness, uint8_t(30)); // changed by both: the user's
    QCOMPARE(working.keyAction(5), (KeyAction{2, 0, 0x41, 0}));
    QCOMPARE(working.keyAction(6), (KeyAction{2, 0, 0x42, 0}));
    QCOMPARE(working.macroSlot(1)[0], uint8_t(7));
    QCOMPARE(working.macroSlot(2)[0], uint8_t(9));
    QCOMPARE(working.gameMode, uint8_t(0));
    // Synced becomes exactly what the keyboard holds, and keymap.bin is saved with the merged
    // working state.
    QCOMPARE(app.images.synced, keyboard);
    QCOMPARE(f.keymapState(), working);
}

// A transport that lists two interfaces but refuses every open with a permission error. The
// keyboard notice must carry the system's reason after its heading line.
void WindowCommandsTest::noKeyboardNoticeGivesTheSystemsReason() {
    // The keyboard is there, but this user may not open it.
    class RefusingTransport final : public HidTransport {
    public:
        std::vector<HidInterfaceInfo> enumerate() override {
            // Two interfaces of one device. The expected notice names only the first path listed,
            // /dev/hidraw7.
            return {{"/dev/hidraw7", 0x04D9, 0xA131, 3, false}, {"/dev/hidraw8", 0x04D9, 0xA131, 2, true}};
        }
        std::unique_ptr<HidHandle> open(const std::string &path) override {
            // Each failed open keeps its own message, so lastError reports the most recent
            // refusal.
            error_ = "Failed to open a device with path '" + path + "': Permission denied";
            return nullptr;
        }
        std::string lastError() const override { return error_; }

    private:
        std::string error_;
    } refusing;
    // The window is only initialised and waited on until exposed, since no keyboard read can
    // succeed through this transport.
    WindowFixture f(Language::English, nullptr, &refusing);
    f.window->initialise();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    QCOMPARE(f.window->keyboardNotice(),
             QStringList({QStringLiteral("No Quenlar DE Keyboard Detected!"),
                          QStringLiteral("Failed to open a device with path '/dev/hidraw7': Permission denied")}));
}

// A key given a host action of category 6 with a file path opens that path through the shell when
// pressed after Save. pressKey reports false for an ordinary key.
void WindowCommandsTest::hostKeyRunsItsAction() {
    WindowFixture f;
    f.start();
    const KeyTableEntry &key = keyAt(kKeyOne);
    f.working().setKeyAction(key.matrixSlot(), KeyAction{10, 0, key.virtualKey, 0});
    HostKeyRecord &record = f.app->records.working[kKeyOne];
    record.category = 6; // Open File
    record.setActionPath(u"/home/user/notes.txt");
    f.click(kSave);
    QVERIFY(f.prompts.notices.empty());
    // pressKey returns true here; below, the ordinary key returns false.
    QVERIFY(f.keyboard.pressKey(kKeyOne));
    QTRY_COMPARE(f.shell.opened.size(), std::size_t(1));
    QVERIFY(QString::fromStdString(f.shell.opened[0]).contains(QStringLiteral("notes.txt")));
    QVERIFY(!f.keyboard.pressKey(kKeyOne + 1)); // an ordinary key asks nothing of the computer
}

// Two host-action locks share one state file. The first to start carries the keys and the window's
// lock waits, so a key press is left to the carrier. When the carrier stops, the window's lock
// takes over and runs the next press.
void WindowCommandsTest::hostKeyIsCarriedOutByTheHolderOfTheHostActionLock() {
    // A quenlar-ctl listen on the same keyboard carries the keys first. The locks outlive the window.
    QTemporaryDir lockFolder;
    const std::string stateFile = lockFolder.filePath(QStringLiteral("keyboard.state")).toStdString();
    auto lockOptions = [&](const char *program) {
        HostActionLockOptions options = hostActionLockOptions(program, true, stateFile);
        // A 5 ms poll lets the waiting lock notice the carrier's stop quickly, inside the default
        // timeout of the QTRY checks.
        options.poll = std::chrono::milliseconds(5);
        return options;
    };
    HostActionLock listen(lockOptions("quenlar-ctl listen"));
    QCOMPARE(listen.start(), HostActionLock::Role::Carrying);
    HostActionLock windowLock(lockOptions("quenlar-uk"));
    QCOMPARE(windowLock.start(), HostActionLock::Role::Waiting);
    WindowFixture f;
    f.window->useHostActionLock(&windowLock);
    f.start();
    for (int index : {kKeyOne, kKeyOne + 1}) {
        const KeyTableEntry &key = keyAt(index);
        f.working().setKeyAction(key.matrixSlot(), KeyAction{10, 0, key.virtualKey, 0});
        HostKeyRecord &record = f.app->records.working[index];
        record.category = 6; // Open File
        record.setActionPath(index == kKeyOne ? u"/home/user/first.txt" : u"/home/user/second.txt");
    }
    f.click(kSave);
    QVERIFY(f.prompts.notices.empty());

    QVERIFY(f.keyboard.pressKey(kKeyOne));
    // The press is counted as left to others, and the shell stays untouched.
    QTRY_COMPARE(f.window->hostKeysLeftToOthers(), 1);
    QVERIFY(f.shell.opened.empty());

    listen.stop(); // the listen ends: the window takes over
    QTRY_VERIFY(windowLock.carries());
    QVERIFY(f.keyboard.pressKey(kKeyOne + 1));
    QTRY_COMPARE(f.shell.opened.size(), std::size_t(1));
    QVERIFY(QString::fromStdString(f.shell.opened[0]).contains(QStringLiteral("second.txt")));
    // The count stays at 1 because the second press was carried by the window itself.
    QCOMPARE(f.window->hostKeysLeftToOthers(), 1);
}

// Without a keyboard the window still starts and stays visible. Revert and minimise do nothing
// visible, and the factory reset answers with one notice, all without sending a report.
void WindowCommandsTest::startWithoutKeyboard() {
    WindowFixture f;
    f.keyboard.unplug();
    f.window->initialise();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    QVERIFY(f.window->isVisible()); // no tray here: the window is never hidden
    // Without a keyboard the read-all never finishes, which is why the window is initialised here
    // instead of started.
    QVERIFY(!f.window->readAllFinished());
    QVERIFY(f.sentReports().empty());
    f.click(kCancel);         // revert
    f.click(QPoint(965, 12)); // minimise
    QVERIFY(f.window->isVisible());
    f.prompts.answers = {true};
    f.click(kReturn); // factory reset without a keyboard says so
    QCOMPARE(f.prompts.notices.size(), std::size_t(1));
    QVERIFY(f.sentReports().empty());
}

// Damaged keymap.bin and MacroDefine.bin are kept aside at the start and the message says where;
// the refresh after the keyboard's read and the macro manager's OK then save new files and leave
// the kept ones whole.
void WindowCommandsTest::damagedDataFilesAreKeptAsideAtTheStart() {
    // Writes keymap.bin and MacroDefine.bin with lengths no valid file has, then starts. Each is
    // kept aside under a ".damaged-" name with a notice giving the kept path, and later saves
    // leave the kept copies as they were.
    WindowFixture f;
    const std::vector<uint8_t> damagedKeymap(5000, 0x6B), damagedMacros(777, 0x6D);
    QVERIFY(writeFileAtomically(f.app->paths.keymapFile(), damagedKeymap));
    QVERIFY(writeFileAtomically(f.app->paths.macroLibraryFile(), damagedMacros));
    f.start();

    // Maps the name a file had to its kept path. For example, a kept file named
    // "keymap.bin.damaged-…" is stored under "keymap.bin".
    std::map<std::string, std::filesystem::path> kept; // by the name it had
    for (const auto &entry : std::filesystem::directory_iterator(f.app->paths.keymapFile().parent_path())) {
        const std::string name = entry.path().filename().string();
        if (const auto at = name.find(".damaged-"); at != std::string::npos)
            kept[name.substr(0, at)] = entry.path();
    }
    QCOMPARE(kept.size(), std::size_t(2));
    // The macro library's notice comes first and the keymap's second. Each quotes the damaged
    // file's length and the lengths it would accept.
    QCOMPARE(f.prompts.notices.size(), std::size_t(2));
    QCOMPARE(f.prompts.notices[0], "Cannot use the macro library MacroDefine.bin (the file has 777 bytes, a macro "
                                   "library has 169860).\nIt was kept as " +
                                       kept["MacroDefine.bin"].string() + " and the program goes on with no macros.\n");
    QCOMPARE(f.prompts.notices[1], "Cannot use the key settings file keymap.bin (the file has 5000 bytes, a "
                                   "configuration has 206916 or 10056).\nIt was kept as " +
                                       kept["keymap.bin"].string() +
                                       " and the program goes on with the default settings.\n");
    QCOMPARE(f.keymapState(), f.app->images.synced); // the refresh saved what the keyboard holds
    QCOMPARE(f.app->images.synced.lightBrightness, factoryMemory().lightBrightness);

    // The macro manager's hook returns true for OK, which makes the command save a new macro
    // library.
    f.dialogs.macroManager = [](DialogContext &) { return true; };
    f.window->macroCommand();
    QCOMPARE(f.prompts.notices.size(), std::size_t(2));
    QCOMPARE(readWholeFile(kept["keymap.bin"]), std::optional(damagedKeymap));
    QCOMPARE(readWholeFile(kept["MacroDefine.bin"]), std::optional(damagedMacros));
    // The new library has exactly the length the notice gave, while the two kept copies keep their
    // damaged bytes.
    QCOMPARE(readWholeFile(f.app->paths.macroLibraryFile())->size(), std::size_t(169860));
}

// Destroys the window right after initialise, while its read-all worker may still be running. The
// test passes if destruction returns and the link's config handle is closed.
void WindowCommandsTest::closingDuringTheReadDoesNotHang() {
    WindowFixture f;
    f.window->initialise();
    f.window.reset(); // the read-all worker may be waiting for the window right now
    QVERIFY(!f.link->configOpen());
}

// Hidden to the tray by minimise, the window comes back on a click or a double click on the
// icon, whether or not the keyboard is there; without one the window shows the notice.
void WindowCommandsTest::trayIconBringsTheWindowBack_data() {
    // Each row picks whether a keyboard is plugged and which activation reason the tray icon
    // receives.
    QTest::addColumn<bool>("keyboard");
    QTest::addColumn<int>("reason");
    QTest::newRow("keyboard, click") << true << int(QSystemTrayIcon::Trigger);
    QTest::newRow("keyboard, double click") << true << int(QSystemTrayIcon::DoubleClick);
    QTest::newRow("no keyboard, click") << false << int(QSystemTrayIcon::Trigger);
    QTest::newRow("no keyboard, double click") << false << int(QSystemTrayIcon::DoubleClick);
}

// With a system tray assumed, minimise hides the window. A Context activation leaves it hidden,
// and a click or double click brings it back, not minimised. The keyboard notice is empty exactly
// when a keyboard is plugged.
void WindowCommandsTest::trayIconBringsTheWindowBack() {
    QFETCH(bool, keyboard);
    QFETCH(int, reason);
    WindowFixture f;
    f.window->assumeSystemTray(true);
    if (keyboard) {
        f.start();
    } else {
        f.keyboard.unplug();
        f.window->initialise();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    }
    // The icon follows the window's first paint.
    QTRY_VERIFY_WITH_TIMEOUT(f.window->hasTrayIcon(), 5000);
    f.click(QPoint(965, 12)); // minimise
    QVERIFY(!f.window->isVisible());
    f.window->trayIcon()->onActivated(QSystemTrayIcon::Context); // the menu's button shows nothing
    QVERIFY(!f.window->isVisible());

    f.window->trayIcon()->onActivated(QSystemTrayIcon::ActivationReason(reason));
    QVERIFY(f.window->isVisible());
    QVERIFY(!f.window->isMinimized());
    QCOMPARE(f.window->keyboardNotice().isEmpty(), keyboard);
}

// Each row gives whether a tray exists, the button to click, and whether the window should then be
// visible and minimised.
void WindowCommandsTest::windowLeavesOnlyWhereItCanBeFound_data() {
    QTest::addColumn<bool>("tray");
    QTest::addColumn<QPoint>("button");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("minimised");
    QTest::newRow("tray: minimise hides") << true << QPoint(965, 12) << false << false;
    QTest::newRow("tray: Cancel hides") << true << kCancel << false << false;
    QTest::newRow("no tray: minimise minimises") << false << QPoint(965, 12) << true << true;
    QTest::newRow("no tray: Cancel stays") << false << kCancel << true << false;
}

// The tray icon exists exactly when a tray is assumed. The minimised state is polled for up to 5 s
// because it can change after the click returns.
void WindowCommandsTest::windowLeavesOnlyWhereItCanBeFound() {
    QFETCH(bool, tray);
    QFETCH(QPoint, button);
    QFETCH(bool, visible);
    QFETCH(bool, minimised);
    WindowFixture f;
    f.window->assumeSystemTray(tray);
    f.start();
    QCOMPARE(f.window->hasTrayIcon(), tray);
    f.click(button);
    QCOMPARE(f.window->isVisible(), visible);
    QTRY_COMPARE_WITH_TIMEOUT(f.window->isMinimized(), minimised, 5000);
}

// Rows for a hidden start with and without a tray.
void WindowCommandsTest::startedHiddenItWaitsInTheTray_data() {
    QTest::addColumn<bool>("tray");
    QTest::newRow("tray: hidden, its icon there") << true;
    QTest::newRow("no tray: minimised") << false;
}

// Started hidden, the window waits up to 10 s for its read of the keyboard. With a tray it stays
// hidden until the icon is triggered. Without one it is shown minimised. In both cases a
// host-action key saved afterwards works.
void WindowCommandsTest::startedHiddenItWaitsInTheTray() {
    QFETCH(bool, tray);
    WindowFixture f;
    f.window->assumeSystemTray(tray);
    f.window->startHidden(true);
    f.window->initialise();
    QTRY_VERIFY2_WITH_TIMEOUT(f.window->readAllFinished(), "the window did not finish reading the keyboard", 10000);
    if (tray) {
        QTRY_VERIFY_WITH_TIMEOUT(f.window->hasTrayIcon(), 5000);
        QVERIFY(!f.window->isVisible());
        f.window->trayIcon()->onActivated(QSystemTrayIcon::Trigger);
        QVERIFY(f.window->isVisible());
    } else {
        QVERIFY(f.window->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(f.window->isMinimized(), 5000);
    }
    // Hidden or not, the host-action keys work from the start.
    const KeyTableEntry &key = keyAt(kKeyOne);
    f.working().setKeyAction(key.matrixSlot(), KeyAction{10, 0, key.virtualKey, 0});
    f.app->records.working[kKeyOne].category = 7; // Open Folder
    f.app->records.working[kKeyOne].setActionPath(u"/home/user/Music");
    f.click(kSave);
    QVERIFY(f.keyboard.pressKey(kKeyOne));
    // The shell records the action as "folder" followed by the path, for category 7.
    QTRY_COMPARE(f.shell.opened, std::vector<std::string>{"folder /home/user/Music"});
}

// The choice "Start with the desktop session" in the tray icon's menu and in the window's own
// menu writes and removes the autostart entry, and both show what the entry says now.
void WindowCommandsTest::startWithTheDesktopSessionFromEitherMenu() {
    // XDG_CONFIG_HOME points at a temporary folder so the autostart entry lands there. The scope
    // guard restores the old value, or unsets the variable if it was not set, when the test ends.
    QTemporaryDir config;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const auto restore =
        qScopeGuard([&] { oldConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig); });
    const std::filesystem::path entry = config.filePath(QStringLiteral("autostart/quenlar-uk.desktop")).toStdString();
    WindowFixture f;
    f.window->assumeSystemTray(true);
    f.start();
    QTRY_VERIFY_WITH_TIMEOUT(f.window->hasTrayIcon(), 5000);
    // The tray menu's choice is found by its object name "autostart". It starts unchecked because
    // the temporary folder holds no entry.
    auto *trayChoice = f.window->trayIcon()->menu()->findChild<QAction *>(QStringLiteral("autostart"));
    QVERIFY(trayChoice);
    QVERIFY(trayChoice->isCheckable());
    QVERIFY(!trayChoice->isChecked());

    trayChoice->trigger(); // on, from the tray
    QVERIFY(trayChoice->isChecked());
    // The written entry is parsed back. Its arguments must be this executable's path followed by
    // "--hidden".
    const auto command = parseDesktopEntry(readText(entry));
    QVERIFY2(command, "no autostart entry was written");
    QCOMPARE(command->arguments,
             (std::vector<std::string>{QCoreApplication::applicationFilePath().toStdString(), "--hidden"}));

    // The window's own menu shows it on; choosing it there switches it off. The menu runs its own
    // loop: a timer picks the choice once the menu is open, or gives up (closing it) after 5 s.
    bool checkedInWindowMenu = false, chosen = false;
    QElapsedTimer waited;
    waited.start();
    QTimer picker;
    // Every 20 ms the timer looks for the open popup menu and its "autostart" choice. Once found,
    // it records whether the choice was checked, triggers it and closes the menu, which lets
    // sendEvent return.
    QObject::connect(&picker, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QAction *choice = menu ? menu->findChild<QAction *>(QStringLiteral("autostart")) : nullptr;
        if (!choice) {
            if (waited.elapsed() > 5000) {
                picker.stop();
                if (menu)
                    menu->close();
            }
            return;
        }
        picker.stop();
        checkedInWindowMenu = choice->isChecked();
        chosen = true;
        choice->trigger();
        menu->close();
    });
    picker.start(20);
    const QPoint at(500, 300);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, f.window->mapToGlobal(at));
    // sendEvent does not return until the context menu closes, so the timer started above is what
    // picks the choice or gives up.
    QCoreApplication::sendEvent(f.window.get(), &event);
    QVERIFY2(chosen, "the window's menu did not open with the choice within 5 s");
    QVERIFY(checkedInWindowMenu);
    QVERIFY(!std::filesystem::exists(entry));
    QVERIFY(!trayChoice->isChecked());

    // Switched on elsewhere (quenlar-ctl autostart on): the tray's menu shows it when it opens.
    QVERIFY(setAutostart(true, "/usr/lib/quenlar/quenlar-uk", entry).ok());
    auto *trayMenu = qobject_cast<QMenu *>(trayChoice->parent());
    QVERIFY(trayMenu);
    // Emitting aboutToShow by hand runs what the menu does just before it opens, without showing
    // it.
    emit trayMenu->aboutToShow();
    QVERIFY(trayChoice->isChecked());
    QVERIFY(f.prompts.notices.empty());
}

// Rows pair a language and whether the keyboard is virtual with the exact window title expected.
void WindowCommandsTest::captionNamesTheVirtualKeyboard_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("virtualKeyboard");
    QTest::addColumn<QString>("caption");
    QTest::newRow("English, virtual") << int(Language::English) << true
                                      << QStringLiteral("Pellidor UK \u2014 virtual keyboard");
    QTest::newRow("Chinese, virtual") << int(Language::Chinese) << true
                                      << QStringLiteral("Pellidor UK \u2014 \u865A\u62DF\u952E\u76D8");
    QTest::newRow("English, USB") << int(Language::English) << false << QStringLiteral("Pellidor UK");
}

// The title names the virtual keyboard only when the fixture talks to its own one. The drawn
// caption is checked by counting strongly red pixels in a strip right of the caption text.
void WindowCommandsTest::captionNamesTheVirtualKeyboard() {
    QFETCH(int, language);
    QFETCH(bool, virtualKeyboard);
    QFETCH(QString, caption);
    // The fixture's window talks to its own virtual keyboard; handed one as a transport, it takes
    // it for the USB keyboard.
    VirtualKeyboard usb;
    WindowFixture f(Language(language), nullptr, virtualKeyboard ? nullptr : &usb);
    f.start();
    QCOMPARE(f.window->windowTitle(), caption);
    // The drawn caption says it too, right of the skin's caption text.
    const QImage shot = f.window->grab().toImage();
    int red = 0;
    // Scans x 140–419 and y 2–23. A pixel counts when red is above 150 and green and blue are
    // below 110. A virtual keyboard needs more than 20 such pixels; a USB one needs none.
    for (int y = 2; y < 24; ++y)
        for (int x = 140; x < 420; ++x) {
            const QColor c = shot.pixelColor(x, y);
            red += c.red() > 150 && c.green() < 110 && c.blue() < 110;
        }
    QVERIFY2(virtualKeyboard ? red > 20 : red == 0, qPrintable(QString("red caption pixels: %1").arg(red)));
}

// Expands to the main function, which creates the application object and runs every test slot of
// the class.
QTEST_MAIN(WindowCommandsTest)
// A keyboard that holds values the window's controls never produce (speed byte 0, brightness 215,
// effect 252, 0xFF in unused matrix bytes, its own colour and direction after each write): the
// window starts, starts again on the keymap.bin it saved, applies, refreshes after the profile
// manager and resets the keyboard without a question, a notice or a file kept aside, and shows
// and saves what the keyboard holds.
void WindowCommandsTest::keyboardWithValuesOfItsOwn() {
    // The first fixture lives only inside the block. The keymap.bin it saved and the memory it
    // left are copied out so that a second window can start on them.
    const VirtualKeyboardMemory own = factoryMemory(VirtualFirmware::ReportsOwnValues);
    std::vector<uint8_t> keymap;
    VirtualKeyboardMemory memory;
    {
        WindowFixture first(Language::English, &own);
        first.keyboard.setFirmware(VirtualFirmware::ReportsOwnValues);
        first.start();
        QVERIFY2(first.prompts.notices.empty(), first.prompts.notices.empty() ? "" : first.prompts.notices[0].c_str());
        // The values 215 and 252 are taken as the keyboard holds them, with no notice about them.
        QCOMPARE(first.working().lightBrightness, uint8_t(215));
        QCOMPARE(first.working().lightEffect, uint8_t(252));
        QCOMPARE(first.keymapState(), first.working());
        keymap = first.keymapFile();
        memory = first.keyboard.memory();
    }

    WindowFixture f(Language::English, &memory);
    f.keyboard.setFirmware(VirtualFirmware::ReportsOwnValues);
    QVERIFY(writeFileAtomically(f.app->paths.keymapFile(), keymap));
    f.start();
    const auto noNotice = [&f] { return f.prompts.notices.empty() ? std::string() : f.prompts.notices.back(); };
    QVERIFY2(f.prompts.notices.empty(), noNotice().c_str());
    QVERIFY(f.prompts.questions.empty());
    // Starting on its own saved keymap.bin leaves the file byte-for-byte unchanged.
    QCOMPARE(f.keymapFile(), keymap);
    QCOMPARE(f.working().lightBrightness, uint8_t(215));
    // A brightness of 215 puts the slider at its maximum, while the working state keeps 215.
    QCOMPARE(f.window->brightnessSlider().value(), f.window->brightnessSlider().maximum()); // as far as it goes

    f.click(kGameModeOn);
    f.click(kSave);
    QVERIFY2(f.prompts.notices.empty(), noNotice().c_str());
    QCOMPARE(f.keyboard.memory().gameMode, uint8_t(1));
    QCOMPARE(f.app->images.synced, f.working());
    QCOMPARE(f.keymapState(), f.working());

    // An empty profile-manager hook still runs the refresh that follows the dialog.
    f.dialogs.profileManager = [](DialogContext &) {};
    f.click(kProfile);
    QCOMPARE(f.dialogs.profileCalls, 1);
    QVERIFY2(f.prompts.notices.empty(), noNotice().c_str());
    QVERIFY(f.prompts.questions.empty());

    // From here on the keyboard resets without acknowledging. The reset must still leave game mode
    // 0 and take the keyboard's brightness into the window.
    f.keyboard.setFirmware(VirtualFirmware::SilentReset); // and the reset goes unacknowledged
    f.prompts.answers = {true};
    f.click(kReturn);
    QVERIFY2(f.prompts.notices.empty(), noNotice().c_str());
    QCOMPARE(f.keyboard.memory().gameMode, uint8_t(0));
    QCOMPARE(f.working().gameMode, uint8_t(0));
    QCOMPARE(f.working().lightBrightness, f.keyboard.memory().lightBrightness);
    QCOMPARE(f.app->images.synced, f.working());
    QCOMPARE(f.keymapState(), f.working());
    // No file may have been kept aside as damaged during any of the steps above.
    QVERIFY(keptAside(f.app->paths.keymapFile().parent_path()).empty());
}

#include "tst_window_commands.moc"
