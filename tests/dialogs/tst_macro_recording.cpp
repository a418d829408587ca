// Recording in the macro manager: real key events timed by a hand-driven clock, held keys, the
// capture insertion, the record button's message and label, and OK or Cancel through the main
// window's door, ending in checks of MacroDefine.bin.
#include "DialogTestSupport.h"
#include "MacroFixture.h"

#include "dialogs/SkinnedDialogs.h"
#include "macro/MacroLibraryFile.h"
#include "model/FileIo.h"
#include "platform/WaylandSeat.h"

#include <QTemporaryDir>

using namespace quenlar;
using namespace quenlar::dialogs;
using namespace quenlar::testing;
using namespace std::chrono_literals;

class MacroRecordingTest : public QObject {
    Q_OBJECT
public:
    // The input method the window chooses for its session, chosen before the application exists.
    static void initMain() { quenlar::chooseInputMethodForSession(); }

private slots:
    void recordingWithoutDelays() {
        MacroFixture f;
        f.open();
        f.click(MacroManagerDialog::Record);
        QVERIFY(f.dialog->session().recording());
        // Starting to record also turns on the key capture, and clicking Record again turns it
        // off.
        QVERIFY(f.dialog->keyCapture().isActive());
        // With DelayBox off, a 500 ms hold leaves no delay line between the down and the up.
        f.type(Qt::Key_A, 500ms);
        QCOMPARE(f.lines(), (QStringList{"A  dn", "A  up"}));
        QCOMPARE(MacroFixture::head(f.record(0).hostEvents, 5), (Bytes{0x01, 0x41, 0x81, 0x41, 0x00}));
        QCOMPARE(MacroFixture::head(f.record(0).deviceEvents, 5), (Bytes{0x01, 0x04, 0x81, 0x04, 0x00}));
        f.click(MacroManagerDialog::Record);
        QVERIFY(!f.dialog->keyCapture().isActive());
    }
    void recordingWithDelays() {
        MacroFixture f;
        f.open();
        f.click(MacroManagerDialog::DelayBox);
        // The 5 s spent before Record is not counted: A dn is the first line, with no delay before
        // it.
        f.now += 5s; // the first event has no delay however long ago anything happened
        f.click(MacroManagerDialog::Record);
        f.press(Qt::Key_A);
        f.now += 250ms;
        f.release(Qt::Key_A);
        // The 70 s gap shows as 60000 ms, the largest delay kept. The 1 ms between B's down and up
        // shows no delay line at all.
        f.now += 70s;
        f.press(Qt::Key_B);
        f.now += 1ms;
        f.release(Qt::Key_B);
        QCOMPARE(f.lines(), (QStringList{"A  dn", "250 ms", "A  up", "60000 ms", "B  dn", "B  up"}));
        QCOMPARE(MacroFixture::head(f.record(0).hostEvents, 13),
                 (Bytes{0x01, 0x41, 0xFF, 0x41, 0x00, 0xFA, 0x7F, 0x42, 0xEA, 0x60, 0x81, 0x42, 0x00}));
        // delayFlag is 1 because DelayBox was on while recording.
        QCOMPARE(f.record(0).delayFlag, uint8_t{1});
    }
    void aHeldKeyIsRecordedOnce() {
        MacroFixture f;
        f.open();
        f.click(MacroManagerDialog::DelayBox);
        f.click(MacroManagerDialog::Record);
        f.press(Qt::Key_S);
        // The second argument marks each press as an auto-repeat, and the repeats add no lines.
        // The release's delay is 3 × 30 ms + 10 ms = 100 ms.
        for (int i = 0; i < 3; ++i) {
            f.now += 30ms;
            f.press(Qt::Key_S, true);
        }
        f.now += 10ms;
        f.release(Qt::Key_S);
        // The release's delay counts from the first press.
        QCOMPARE(f.lines(), (QStringList{"S  dn", "100 ms", "S  up"}));
    }
    void recordWithoutAMacroAsksForOne_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::newRow("English") << Language::English << "Please select a Macro file to record \n"
                                 << "Macro Manager";
        QTest::newRow("Chinese") << Language::Chinese << "请选择一个宏指令文件录制\n"
                                 << "宏管理器";
    }
    void recordWithoutAMacroAsksForOne() {
        QFETCH(Language, language);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        // With no macros, the list and loop field are empty and both option boxes are off, so
        // Record has nothing to record into.
        MacroFixture f(0, language);
        f.open();
        QCOMPARE(f.list("macroList")->count(), 0);
        QCOMPARE(f.loopField()->text(), QString());
        QCOMPARE(f.dialog->hotSpotState(MacroManagerDialog::DelayBox), 0);
        QCOMPARE(f.dialog->hotSpotState(MacroManagerDialog::LoopBox), 0);
        // Record shows one notice with the row's text and caption, and recording does not start.
        f.click(MacroManagerDialog::Record);
        QCOMPARE(f.prompts.notices.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(f.prompts.notices[0]), text);
        QCOMPARE(QString::fromStdString(f.prompts.noticeCaptions[0]), caption);
        QVERIFY(!f.dialog->session().recording());
    }
    void insertBeforeCapturesTheNextKey() {
        MacroFixture f;
        f.open();
        f.recordAB();
        f.list("eventList")->setCurrentRow(0);
        // insertBefore on row 0 leaves the session waiting for one key. Typing C puts its down and
        // up before A and then ends the capture.
        f.menuCommand("insertBefore");
        QVERIFY(f.dialog->session().capturePending());
        f.type(Qt::Key_C);
        QCOMPARE(f.lines(), (QStringList{"C  dn", "C  up", "A  dn", "A  up", "B  dn", "B  up"}));
        QVERIFY(!f.dialog->keyCapture().isActive());
        // Typing now reaches nothing: the capture ended with the release.
        f.type(Qt::Key_D);
        QCOMPARE(f.lines().size(), 6);
    }
    void recordLabelSurvivesARepaint() {
        MacroFixture f;
        f.open();
        const QRect button = MacroManagerDialog::hotSpotRect(MacroManagerDialog::Record);
        // The Record button's pixels are kept from before recording. After Record and a forced
        // repaint they must differ, so the recording label is also drawn by a repaint.
        const QImage idle = f.dialog->composeImage().copy(button);
        f.click(MacroManagerDialog::Record);
        f.dialog->repaint();
        const QImage recording = f.dialog->composeImage().copy(button);
        QVERIFY(idle != recording);
        // Starting an in-place rename stops recording, and the label goes back.
        auto *names = f.list("macroList");
        names->setCurrentRow(0);
        // Double-clicking a macro name starts a rename. That must stop recording and bring back
        // exactly the idle pixels.
        QTest::mouseDClick(names->viewport(), Qt::LeftButton, {}, names->itemRectAt(0).center());
        QVERIFY(!f.dialog->session().recording());
        QCOMPARE(f.dialog->composeImage().copy(button), idle);
    }
    // Through the main window's door: OK hands the table back and the library is saved; Cancel
    // leaves the library and MacroDefine.bin as they were.
    void okSavesAndCancelKeepsTheLibrary_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void okSavesAndCancelKeepsTheLibrary() {
        QFETCH(bool, ok);
        // The library is first written to a temporary MacroDefine.bin and its bytes kept, so the
        // Cancel row can compare the file afterwards with before.
        QTemporaryDir dir;
        const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "MacroDefine.bin";
        MacroFixture f(1);
        QVERIFY(saveMacroLibrary(file, f.master).ok());
        const auto before = readWholeFile(file);
        // The script runs once the manager is modal: it starts recording, types K, then clicks OK
        // or Cancel according to the row.
        whenModalOpens(QStringLiteral("MacroManagerDialog"), [ok](QWidget &dialog) {
            QTest::mouseClick(&dialog, Qt::LeftButton, {},
                              MacroManagerDialog::hotSpotRect(MacroManagerDialog::Record).center());
            QTest::keyClick(&dialog, Qt::Key_K);
            QTest::mouseClick(
                &dialog, Qt::LeftButton, {},
                MacroManagerDialog::hotSpotRect(ok ? MacroManagerDialog::Ok : MacroManagerDialog::Cancel).center());
        });
        SkinnedDialogs dialogs(f.prompts);
        KeyboardImages images;
        HostKeyRecordImages records;
        // The context gives the manager the temporary folder along with the fixture's master table
        // and names.
        DialogContext context{Language::English,
                              programFolder().toStdString(),
                              dir.path().toStdString(),
                              images,
                              records,
                              f.master,
                              f.names};
        // The value returned must equal the row's OK flag.
        const bool accepted = dialogs.runMacroManager(nullptr, context);
        QCOMPARE(accepted, ok);
        // What the main window does after OK; Cancel leaves the file alone.
        if (accepted)
            QVERIFY(saveMacroLibrary(file, context.macros).ok());
        const auto after = readWholeFile(file);
        QVERIFY(after.has_value());
        if (ok) {
            MacroTable saved{};
            // The saved file is copied byte for byte into a MacroTable so that macro 0's first
            // five host bytes can be compared.
            std::copy(after->begin(), after->end(), tableBytes(saved).begin());
            QCOMPARE(MacroFixture::head(saved[0].hostEvents, 5), (Bytes{0x01, 0x4B, 0x81, 0x4B, 0x00}));
        } else {
            // Cancel leaves the file identical, and the fixture's master table still has 0 as its
            // first host byte.
            QCOMPARE(*after, *before);
            QCOMPARE(f.master[0].hostEvents[0], uint8_t{0});
        }
        // No modal widget may remain after either path.
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(MacroRecordingTest)
#include "tst_macro_recording.moc"
