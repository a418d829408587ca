// The macro manager's editing and options driven like a user: the event list's menu and delay
// editor, the loop field, names, New and Delete, hover, Enter and Escape, and screenshots checked
// for what they must show.
#include "DialogTestSupport.h"
#include "MacroFixture.h"

#include "dialogs/QtUserPrompts.h"
#include "macro/MacroSlots.h"

#include <QAbstractButton>
#include <QMessageBox>

using namespace quenlar;
using namespace quenlar::dialogs;
using namespace quenlar::testing;
using namespace std::chrono_literals;

class MacroManagerTest : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a language with the menu's texts in order. The leading spaces are part of the
    // expected text: two spaces for a button group and four for its actions. This means the
    // indentation the menu shows is checked as well.
    void eventMenuTexts_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("English") << Language::English
                                 << QStringList{"Insert Before", "Insert After", "Insert Mouse Key", "  Left",
                                                "    Down",      "    Up",       "    Click",        "  Right",
                                                "    Down",      "    Up",       "    Click",        "  Middle",
                                                "    Down",      "    Up",       "    Click",        "Insert Delay",
                                                "Delete"};
        QTest::newRow("Chinese")
            << Language::Chinese
            << QStringList{"在之前开始录入", "在之后开始录入", "插入鼠标按键", "  左键",   "    压下", "    释放",
                           "    单击",       "  右键",         "    压下",     "    释放", "    单击", "  中健",
                           "    压下",       "    释放",       "    单击",     "插入延迟", "删除"};
    }
    void eventMenuTexts() {
        QFETCH(Language, language);
        QFETCH(QStringList, texts);
        MacroFixture f(1, language);
        f.open();
        QStringList shown;
        // The right-click opens the menu in its own event loop, and mouseClick does not return
        // until the menu closes. A timer polling every 20 ms finds the popup, stops itself, copies
        // the texts and closes the menu so the click can return. The timer is parented to the test
        // object.
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, [&shown, timer] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                timer->stop();
                shown = menuTexts(*menu);
                menu->close();
            }
        });
        timer->start(20);
        QTest::mouseClick(f.list("eventList")->viewport(), Qt::RightButton, {}, QPoint(30, 100));
        QCOMPARE(shown, texts);
    }
    void mouseClickIsInsertedAfterTheSelectedEvent() {
        MacroFixture f;
        f.open();
        // recordAB leaves the four lines A dn, A up, B dn, B up, as the expected list below shows
        // once the mouse lines are taken out.
        f.recordAB();
        f.list("eventList")->setCurrentRow(1); // A up
        // leftClick inserts a down line and an up line for the left mouse button after the
        // selected row, and the B lines move down past them. Both the host and the device buffers
        // are then compared with expected byte lists.
        f.menuCommand("leftClick");
        QCOMPARE(f.lines(), (QStringList{"A  dn", "A  up", "MsLB dn", "MsLB up", "B  dn", "B  up"}));
        QCOMPARE(MacroFixture::head(f.record(0).hostEvents, 13),
                 (Bytes{0x01, 0x41, 0x81, 0x41, 0x01, 0xF0, 0x81, 0xF0, 0x01, 0x42, 0x81, 0x42, 0x00}));
        QCOMPARE(MacroFixture::head(f.record(0).deviceEvents, 9),
                 (Bytes{0x01, 0x04, 0x81, 0x04, 0x01, 0xF0, 0x81, 0xF0, 0x01}));
    }
    void delayLineEditedInPlace() {
        MacroFixture f;
        f.open();
        // With DelayBox on, the 250 ms hold is stored as its own line between the down and the up.
        // That makes row 1 the delay line edited below.
        f.click(MacroManagerDialog::DelayBox);
        f.click(MacroManagerDialog::Record);
        f.type(Qt::Key_A, 250ms);
        f.click(MacroManagerDialog::Record);
        QCOMPARE(f.lines(), (QStringList{"A  dn", "250 ms", "A  up"}));
        auto *events = f.list("eventList");
        events->setCurrentRow(1);
        // Double-clicking the delay line opens an in-place editor that holds only the number,
        // without the " ms".
        QTest::mouseDClick(events->viewport(), Qt::LeftButton, {}, events->itemRectAt(1).center());
        QVERIFY(events->editor());
        QCOMPARE(events->editor()->text(), QStringLiteral("250"));
        events->editor()->selectAll();
        // 75000 is typed over the selected text, yet after Return the list shows 60000 ms, so the
        // entry is held to 60000. QTRY_COMPARE polls so the list may change after the key event
        // has been handled.
        QTest::keyClicks(events->editor(), QStringLiteral("75000"));
        QTest::keyClick(events->editor(), Qt::Key_Return);
        QTRY_COMPARE(f.lines(), (QStringList{"A  dn", "60000 ms", "A  up"}));
        QCOMPARE(MacroFixture::head(f.record(0).hostEvents, 6), (Bytes{0x01, 0x41, 0xFF, 0x41, 0xEA, 0x60}));
    }
    // Each row gives the notice text, with its trailing newline, and the caption for that
    // language.
    void insertDelayOnADelayLineAsksToEditIt_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::newRow("English") << Language::English << "Please edit current delay\n"
                                 << "Macro Manager";
        QTest::newRow("Chinese") << Language::Chinese << "请编辑当前延时\n"
                                 << "宏管理";
    }
    void insertDelayOnADelayLineAsksToEditIt() {
        QFETCH(Language, language);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        MacroFixture f(1, language);
        f.open();
        f.click(MacroManagerDialog::DelayBox);
        f.click(MacroManagerDialog::Record);
        f.type(Qt::Key_A, 300ms);
        f.click(MacroManagerDialog::Record);
        // Row 1 is the 300 ms delay line. insertDelay there inserts nothing and only shows one
        // notice asking for the existing delay to be edited.
        f.list("eventList")->setCurrentRow(1);
        f.menuCommand("insertDelay");
        QCOMPARE(f.prompts.notices.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(f.prompts.notices[0]), text);
        QCOMPARE(QString::fromStdString(f.prompts.noticeCaptions[0]), caption);
        // On the key line above it: the next event gets 50 ms.
        f.list("eventList")->setCurrentRow(0);
        // On row 0, insertDelay sets the delay before the next event to 50 ms. It replaces the
        // recorded 300 ms rather than adding a second delay line.
        f.menuCommand("insertDelay");
        QCOMPARE(f.lines(), (QStringList{"A  dn", "50 ms", "A  up"}));
    }
    // A right-click acts on the line under the pointer: it selects it first.
    void rightClickSelectsTheLineUnderThePointer() {
        MacroFixture f;
        f.open();
        f.click(MacroManagerDialog::DelayBox);
        f.click(MacroManagerDialog::Record);
        f.type(Qt::Key_A, 300ms);
        f.click(MacroManagerDialog::Record);
        f.list("eventList")->setCurrentRow(1); // the delay line
        f.menuCommandOnLine("insertDelay", 0); // on the key line: the next event gets 50 ms
        QCOMPARE(f.lines(), (QStringList{"A  dn", "50 ms", "A  up"}));
        QVERIFY(f.prompts.notices.empty());
    }
    void loopFieldFollowsTheOption() {
        MacroFixture f;
        f.open();
        // The loop field starts disabled while LoopBox is off, and clicking LoopBox enables it.
        QVERIFY(!f.loopField()->isEnabled());
        f.click(MacroManagerDialog::LoopBox);
        QVERIFY(f.loopField()->isEnabled());
        f.loopField()->setFocus();
        f.loopField()->selectAll();
        // Typing 12 over the selected text stores 12 in the macro at once, with no Enter needed.
        QTest::keyClicks(f.loopField(), QStringLiteral("12"));
        QCOMPARE(f.record(0).loopCount, uint16_t{12});
        // The field takes at most three digits. Of the typed 34 only the 3 gets in, giving 123.
        QTest::keyClicks(f.loopField(), QStringLiteral("34")); // three digits at most
        QCOMPARE(f.loopField()->text(), QStringLiteral("123"));
        // Turning looping off resets the field to 1, disables it and stores 1 in the macro as
        // well.
        f.click(MacroManagerDialog::LoopBox);
        QCOMPARE(f.loopField()->text(), QStringLiteral("1"));
        QVERIFY(!f.loopField()->isEnabled());
        QCOMPARE(f.record(0).loopCount, uint16_t{1});
    }
    // A stored 0 shows as it is on the first macro at opening and is kept; selected later it
    // shows 1 with looping off and the macro takes that 1. What OK hands on, and so what the
    // keyboard's macro slot receives, is what the field showed.
    void storedLoopCountZero() {
        MacroFixture f(3);
        // Macros 0 and 1 store a loop count of 0 before the dialog opens; macro 2 is left as the
        // fixture made it.
        f.master[0].loopCount = 0;
        f.master[1].loopCount = 0;
        f.open();
        QCOMPARE(f.loopField()->text(), QStringLiteral("0"));
        QCOMPARE(f.record(0).loopCount, uint16_t{0});
        // Selecting macro 1 replaces its stored 0 with 1 in both the field and the record, and
        // LoopBox shows as off.
        f.list("macroList")->setCurrentRow(1);
        QCOMPARE(f.loopField()->text(), QStringLiteral("1"));
        QCOMPARE(f.dialog->hotSpotState(MacroManagerDialog::LoopBox), 0);
        QCOMPARE(f.record(1).loopCount, uint16_t{1});
        // Set by the program, not typed: the macro's count follows as well.
        f.list("macroList")->setCurrentRow(2);
        f.click(MacroManagerDialog::LoopBox);
        // setText, with no key events at all, still updates the macro's count to 7.
        f.loopField()->setText(QStringLiteral("7"));
        QCOMPARE(f.record(2).loopCount, uint16_t{7});
        f.click(MacroManagerDialog::Ok);
        QVERIFY(!f.dialog->isVisible());
        KeyboardState state;
        // packMacroSlots writes the working table that OK left into a fresh KeyboardState. Each
        // slot's first two bytes are read high byte first, so macro 2 must hold 0 and 7 (0*256+7 =
        // 7), while macro 0 keeps its 0.
        packMacroSlots(f.dialog->workingTable(), state);
        for (const auto &[macro, shown] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 7}}) {
            const auto slot = state.macroSlot(macro);
            QCOMPARE(slot[0] * 256 + slot[1], shown);
        }
    }
    // Escape is Cancel: the names typed are not kept; Enter is OK.
    void escapeCancelsAndEnterCompletes_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(QDialog::Rejected);
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(QDialog::Accepted);
    }
    void escapeCancelsAndEnterCompletes() {
        QFETCH(int, key);
        QFETCH(int, result);
        MacroFixture f;
        f.open();
        // New adds a second macro and leaves its name editor focused inside macroList.
        f.click(MacroManagerDialog::New);
        QCOMPARE(f.dialog->session().macroCount(), 2);
        // In the lists (the new macro's name being edited) the key is the list's.
        QWidget *inList = QApplication::focusWidget();
        QVERIFY(inList && f.list("macroList")->isAncestorOf(inList));
        // The first Return ends the name edit, and the second goes to whatever has focus after
        // that. The dialog still being visible shows that neither Return reached the dialog as OK.
        QTest::keyClick(inList, Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(f.dialog->isVisible());
        // Only once the dialog itself has focus does the row's key act, Return as OK and Escape as
        // Cancel. The result is then checked against the row's QDialog code.
        f.dialog->setFocus();
        QTest::keyClick(f.dialog.get(), Qt::Key(key));
        QVERIFY(!f.dialog->isVisible());
        QCOMPARE(f.dialog->result(), result);
        // After OK the working table holds two named macros, the new one included; after Cancel
        // the table is not checked.
        if (result == QDialog::Accepted) // the table the caller then takes
            QCOMPARE(namedMacroCount(f.dialog->workingTable()), 2);
    }
    void hoverMovesBetweenButtons() {
        MacroFixture f;
        f.open();
        // Sends a MouseMove straight to the dialog with matching local and global positions and no
        // buttons, so hover tracking runs without moving the real cursor.
        auto moveTo = [&](const QPoint &p) {
            QMouseEvent move(QEvent::MouseMove, QPointF(p), f.dialog->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(f.dialog.get(), &move);
        };
        moveTo(MacroManagerDialog::hotSpotRect(MacroManagerDialog::New).center());
        // hotSpotState reads 1 under the pointer and 0 elsewhere, so moving on to Delete must
        // clear New.
        QCOMPARE(f.dialog->hotSpotState(MacroManagerDialog::New), 1);
        moveTo(MacroManagerDialog::hotSpotRect(MacroManagerDialog::Delete).center());
        QCOMPARE(f.dialog->hotSpotState(MacroManagerDialog::New), 0);
        QCOMPARE(f.dialog->hotSpotState(MacroManagerDialog::Delete), 1);
        // The test expects (200,20) to be over none of the five buttons, so each of them reads 0.
        moveTo(QPoint(200, 20));
        for (auto spot : {MacroManagerDialog::Record, MacroManagerDialog::New, MacroManagerDialog::Delete,
                          MacroManagerDialog::Ok, MacroManagerDialog::Cancel})
            QCOMPARE(f.dialog->hotSpotState(spot), 0);
    }
    void renameReachesTheTableWithinTheTimer() {
        MacroFixture f(2);
        f.open();
        auto *names = f.list("macroList");
        names->setCurrentRow(1);
        // The double-click opens the name editor on row 1, and the new name is typed over the
        // selected old one.
        QTest::mouseDClick(names->viewport(), Qt::LeftButton, {}, names->itemRectAt(1).center());
        QVERIFY(names->editor());
        names->editor()->selectAll();
        QTest::keyClicks(names->editor(), QStringLiteral("Jump"));
        QTest::keyClick(names->editor(), Qt::Key_Return);
        // The new name reaches the macro record some time after the Return, so the check is
        // retried for up to 1000 ms.
        QTRY_VERIFY_WITH_TIMEOUT(f.record(1).nameView() == u"Jump", 1000);
        // An empty name is refused: the message, and the old name again.
        names->setCurrentRow(0);
        QTest::mouseDClick(names->viewport(), Qt::LeftButton, {}, names->itemRectAt(0).center());
        names->editor()->selectAll();
        // Clearing all the text and pressing Return submits an empty name. That brings one notice
        // stating the length and control-character rule, and both the item and the record keep
        // Macro_001.
        QTest::keyClick(names->editor(), Qt::Key_Delete);
        QTest::keyClick(names->editor(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(f.prompts.notices.size(), std::size_t{1}, 1000);
        QCOMPARE(f.prompts.notices[0],
                 std::string("A macro name must have 1 to 254 characters and no line breaks or other "
                             "control characters.\n"));
        QCOMPARE(names->item(0)->text(), QStringLiteral("Macro_001"));
        QVERIFY(f.record(0).nameView() == u"Macro_001");
    }
    void newAndDelete() {
        // The fixture starts with no macros. Each New appends a macro and selects it, so two
        // clicks leave two rows with row 1 current.
        MacroFixture f(0);
        f.open();
        f.click(MacroManagerDialog::New);
        f.click(MacroManagerDialog::New);
        QCOMPARE(f.list("macroList")->count(), 2);
        QCOMPARE(f.list("macroList")->currentRow(), 1);
        f.list("macroList")->setCurrentRow(0);
        // Delete asks one question through the scripted prompts and removes row 0, leaving
        // Macro_002.
        f.click(MacroManagerDialog::Delete);
        QCOMPARE(f.prompts.questions.size(), std::size_t{1});
        QCOMPARE(f.list("macroList")->count(), 1);
        QCOMPARE(f.list("macroList")->item(0)->text(), QStringLiteral("Macro_002"));
        // The next New appends at row 1 and takes Macro_001, the name the delete freed, rather
        // than Macro_003.
        f.click(MacroManagerDialog::New);
        QCOMPARE(f.list("macroList")->item(1)->text(), QStringLiteral("Macro_001"));
    }
    // While recording, the keys typed into the manager are recorded, and the confirmation that
    // Delete opens over it takes Enter as its OK.
    void aQuestionOverTheRecordingManagerTakesEnter() {
        // Real message boxes answer here instead of the scripted prompts. Parenting them to the
        // dialog puts their questions over the manager.
        QtUserPrompts desktop;
        MacroFixture f(2);
        f.answering = &desktop;
        f.open();
        desktop.setParent(f.dialog.get());
        f.click(MacroManagerDialog::Record);
        // Recording is on, so the typed A lands in the event list as a down line and an up line.
        f.type(Qt::Key_A);
        QCOMPARE(f.lines(), (QStringList{"A  dn", "A  up"}));
        QString question;
        bool closedByEnter = false;
        // whenModalOpens waits for a QMessageBox, records its question and presses Return. If the
        // box is still open it clicks Cancel, so the test does not block on it and the QVERIFY2
        // below reports the failure.
        whenModalOpens(
            {},
            [&](QWidget &box) {
                question = static_cast<QMessageBox &>(box).text();
                pressKey(box, Qt::Key_Return);
                closedByEnter = !box.isVisible();
                if (!closedByEnter)
                    static_cast<QMessageBox &>(box).button(QMessageBox::Cancel)->click();
            },
            "QMessageBox");
        f.click(MacroManagerDialog::Delete);
        QVERIFY(!question.isEmpty());
        QVERIFY2(closedByEnter, "Enter did not answer the question over the recording manager");
        // One macro fewer shows that Return answered the question with the choice that deletes.
        QCOMPARE(f.list("macroList")->count(), 1);
    }

    // "Start Recording" and "Stop Recording" stay inside the record button.
    void recordLabelStaysInsideItsButton_data() {
        QTest::addColumn<Language>("language");
        QTest::newRow("english") << Language::English;
        QTest::newRow("chinese") << Language::Chinese;
    }
    void recordLabelStaysInsideItsButton() {
        QFETCH(Language, language);
        MacroFixture f(1, language);
        f.open();
        // The Record button's right edge is the limit. labelPixelsPast counts label pixels beyond
        // it in the composed image, and the same check runs for the idle label and again for the
        // label shown while recording.
        const int right = MacroManagerDialog::hotSpotRect(MacroManagerDialog::Record).right();
        QCOMPARE(labelPixelsPast(f.dialog->composeImage(), right, 103, 16), 0);
        f.click(MacroManagerDialog::Record);
        QVERIFY(f.dialog->session().recording());
        QCOMPARE(labelPixelsPast(f.dialog->composeImage(), right, 103, 16), 0);
    }

    // The dialog's labelled buttons.
    static std::vector<PaintedControl> labelledButtons() {
        // The name and rectangle of each labelled button, handed to checkScreenshot for both shots
        // below.
        return {
            {"the button Record", MacroManagerDialog::hotSpotRect(MacroManagerDialog::Record)},
            {"the button New", MacroManagerDialog::hotSpotRect(MacroManagerDialog::New)},
            {"the button Delete", MacroManagerDialog::hotSpotRect(MacroManagerDialog::Delete)},
            {"the button OK", MacroManagerDialog::hotSpotRect(MacroManagerDialog::Ok)},
            {"the button Cancel", MacroManagerDialog::hotSpotRect(MacroManagerDialog::Cancel)},
        };
    }
    void screenshots_data() {
        QTest::addColumn<Language>("language");
        QTest::newRow("english") << Language::English;
        QTest::newRow("chinese") << Language::Chinese;
    }
    void screenshots() {
        QFETCH(Language, language);
        // The suffix picks the screenshot name for the row's language.
        const QString suffix = language == Language::Chinese ? QStringLiteral("chinese") : QStringLiteral("english");
        MacroFixture f(3, language);
        f.open();
        // Delays and looping are switched on and the loop count set to 3 before recording, so the
        // shots show both options set.
        f.click(MacroManagerDialog::DelayBox);
        f.click(MacroManagerDialog::LoopBox);
        f.loopField()->setText(QStringLiteral("3"));
        f.click(MacroManagerDialog::Record);
        // The fixture's clock is advanced by hand between presses and releases, so the recorded
        // delays come from these steps: 40, 120, 35 and 500 ms, then a V held for 90 ms.
        f.press(Qt::Key_Control);
        f.now += 40ms;
        f.press(Qt::Key_C);
        f.now += 120ms;
        f.release(Qt::Key_C);
        f.now += 35ms;
        f.release(Qt::Key_Control);
        f.now += 500ms;
        f.type(Qt::Key_V, 90ms);
        // The first shot is taken while recording is still on.
        checkScreenshot(*f.dialog, "macro_manager_recording_" + suffix, labelledButtons());
        f.click(MacroManagerDialog::Record);
        // After recording stops, row 2 is selected and a MouseMove to (300,410) is sent. The
        // second shot is taken with that selection and pointer position.
        f.list("eventList")->setCurrentRow(2);
        QMouseEvent move(QEvent::MouseMove, QPointF(300, 410), f.dialog->mapToGlobal(QPoint(300, 410)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(f.dialog.get(), &move);
        checkScreenshot(*f.dialog, "macro_manager_" + suffix, labelledButtons());
    }
};

// QTEST_MAIN builds main, which creates the application and runs every private slot. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MacroManagerTest)
#include "tst_macro_manager.moc"
