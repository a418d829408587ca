// The key assignment dialog's capture page driven like a user: keys from the keyboard, the focus
// rules of the two edits, Enter and Escape, Cancel, dragging; then the request applied as the main
// window applies it, checked in keymap.bin and in the virtual keyboard.
#include "DialogTestSupport.h"
#include "KeyAssignmentFixture.h"

#include "controls/DialogPlacement.h"
#include "dialogs/KeyAssignmentDialog.h"
#include "dialogs/SkinnedDialogs.h"
#include "macro/MacroLibrary.h"
#include "platform/KeyCapture.h"

using namespace quenlar;
using namespace quenlar::dialogs;
using namespace quenlar::testing;

// Each test builds its own KeyAssignmentFixture and opens the dialog for one key. Most tests then
// save, apply the request as the main window would, and read the result back from the keymap file
// and, where noted, from the virtual keyboard.
class KeyMapTest : public QObject {
    Q_OBJECT
private slots:
    void combineRecordReloadsAndSavesUnchanged() {
        KeyAssignmentFixture f;
        // Gives Q a stored two-key combination before opening, so the dialog loads it into the
        // combine edit and focuses that edit.
        giveCombine(f.records.working[kQKey], {'A', 'S'});
        f.open(kQKey);
        QCOMPARE(f.edit("combineEdit")->text(), QStringLiteral("A + S "));
        QVERIFY(f.edit("combineEdit")->hasFocus());
        f.click(KeyAssignmentDialog::Save);
        QVERIFY(f.closedWithOk());
        QCOMPARE(f.request().category, AssignmentCategory::Combine);
        QCOMPARE(f.request().keyCount, 2);
        f.applyRequest(kQKey);
        const auto [state, records] = f.readKeymapFile();
        // The captured keys land in the action's second and third bytes, in the order typed, and
        // the first and last bytes stay zero.
        QCOMPARE(state.keyAction(keyAt(kQKey).matrixSlot()), (KeyAction{0, 0x04, 0x16, 0}));
        QCOMPARE(records[kQKey].keyCount, uint8_t{2});
        // The keyboard, once written, must hold the same action as the file.
        QVERIFY(f.writeToKeyboard());
        QCOMPARE(f.keyboardAction(kQKey), (KeyAction{0, 0x04, 0x16, 0}));
    }
    void aFourthCombinedKeyStartsANewCombination() {
        KeyAssignmentFixture f;
        f.open(kQKey);
        f.focusEdit("combineEdit");
        // Three keys fill a combination.
        for (Qt::Key key : {Qt::Key_A, Qt::Key_B, Qt::Key_C})
            f.capture(key);
        QCOMPARE(f.edit("combineEdit")->text(), QStringLiteral("A + B + C "));
        // A fourth key does not push out the first. It clears the combination and starts a new one
        // with only D.
        f.capture(Qt::Key_D);
        QCOMPARE(f.edit("combineEdit")->text(), QStringLiteral("D "));
        f.click(KeyAssignmentDialog::Save);
        QVERIFY(f.closedWithOk());
        QCOMPARE(f.request().keyCount, 1);
        QCOMPARE(f.request().capturedKeys[0], uint8_t{'D'});
        // The earlier keys are cleared, not left behind the new one.
        QCOMPARE(f.request().capturedKeys[1], uint8_t{0});
        f.applyRequest(kQKey);
        QCOMPARE(f.readKeymapFile().first.keyAction(keyAt(kQKey).matrixSlot()), (KeyAction{0, 0x07, 0, 0}));
    }
    void deleteAllEmptiesTheCombination() {
        KeyAssignmentFixture f;
        f.open(kQKey);
        f.focusEdit("combineEdit");
        f.capture(Qt::Key_A);
        f.capture(Qt::Key_S);
        // Arranged before the menu opens, because the menu runs modally. The arranged answer picks
        // the action named deleteAll.
        choosePopupAction("deleteAll");
        // Sent straight to the edit, so its own context menu opens at that point.
        QContextMenuEvent menuRequest(QContextMenuEvent::Mouse, QPoint(10, 5),
                                      f.edit("combineEdit")->mapToGlobal(QPoint(10, 5)));
        QApplication::sendEvent(f.edit("combineEdit"), &menuRequest);
        QCOMPARE(f.edit("combineEdit")->text(), QString());
        QCOMPARE(f.request().keyCount, 0);
        // After Delete All, the next key starts a fresh combination.
        f.capture(Qt::Key_D);
        QCOMPARE(f.edit("combineEdit")->text(), QStringLiteral("D "));
    }

    void singleModeKeepsTheLastKey() {
        KeyAssignmentFixture f;
        f.open(kEscKey);
        f.focusEdit("singleEdit");
        f.capture(Qt::Key_F5);
        // In single mode each key replaces the previous one, so F6 takes F5's place.
        f.capture(Qt::Key_F6);
        QCOMPARE(f.edit("singleEdit")->text(), QStringLiteral("F6 "));
        f.click(KeyAssignmentDialog::Save);
        QVERIFY(f.closedWithOk());
        QCOMPARE(f.request().category, AssignmentCategory::Single);
        QCOMPARE(f.request().keyCount, 1);
        f.applyRequest(kEscKey);
        const auto [state, records] = f.readKeymapFile();
        // A single key lands in the action's third byte.
        QCOMPARE(state.keyAction(keyAt(kEscKey).matrixSlot()), (KeyAction{0, 0, 0x3F, 0}));
        // The record also keeps the key's code in keyData[0], apart from the action bytes.
        QCOMPARE(records[kEscKey].keyData[0], uint8_t{0x75});
        QVERIFY(f.writeToKeyboard());
        QCOMPARE(f.keyboardAction(kEscKey), (KeyAction{0, 0, 0x3F, 0}));
    }
    void clickingIntoSingleAfterACombineRecordRestoresTheKey() {
        KeyAssignmentFixture f;
        giveCombine(f.records.working[kQKey], {'A', 'S'});
        f.open(kQKey);
        // Clicking into the single edit empties the combine edit. Saving with no key in either
        // gives RestoreKey.
        f.focusEdit("singleEdit");
        QCOMPARE(f.edit("combineEdit")->text(), QString());
        f.click(KeyAssignmentDialog::Save);
        QVERIFY(f.closedWithOk());
        QCOMPARE(f.request().category, AssignmentCategory::RestoreKey);
        f.applyRequest(kQKey);
        const auto [state, records] = f.readKeymapFile();
        // The key's action goes back to its own code, and its record category returns to 0.
        QCOMPARE(state.keyAction(keyAt(kQKey).matrixSlot()), (KeyAction{0, 0, 0x14, 0}));
        QCOMPARE(records[kQKey].category, uint8_t{0});
    }
    // A record from a damaged file: more keys than a combination holds and a count past the end.
    void aDamagedCombineRecordStaysWithinThreeKeys() {
        KeyAssignmentFixture f;
        giveCombine(f.records.working[kQKey], {'A', 'S', 'D', 'F', 'G'});
        // A key count of 200 reaches far past the five keys stored.
        f.records.working[kQKey].keyCount = 200;
        f.open(kQKey);
        // Only the first three keys are shown.
        QCOMPARE(f.edit("combineEdit")->text(), QStringLiteral("A + S + D "));
        f.click(KeyAssignmentDialog::Save);
        QVERIFY(f.closedWithOk());
        QCOMPARE(f.request().keyCount, 3);
        // The request's count is capped at 3, and the slot after the third key stays zero.
        QCOMPARE(f.request().capturedKeys[3], uint8_t{0});
        f.applyRequest(kQKey);
        // With three keys, the action fills bytes two to four.
        QCOMPARE(f.readKeymapFile().first.keyAction(keyAt(kQKey).matrixSlot()), (KeyAction{0, 0x04, 0x16, 0x07}));

        // A key typed into such a record starts a new combination.
        f.open(kQKey);
        // The saved record now holds a full three-key combination, so Z is a fourth key and starts
        // over.
        f.capture(Qt::Key_Z);
        QCOMPARE(f.edit("combineEdit")->text(), QStringLiteral("Z "));
        QCOMPARE(f.dialog->request().keyCount, 1);
    }

    void escapeAndEnterAreCapturedOnceCapturingStarted() {
        KeyAssignmentFixture f;
        f.open(kEscKey);
        f.focusEdit("singleEdit"); // the click starts capturing
        // While capturing, Escape is taken as a key and does not close the dialog.
        f.type(Qt::Key_Escape);
        QVERIFY(f.dialog->isVisible());
        QCOMPARE(f.edit("singleEdit")->text(), QStringLiteral("Esc "));
        f.type(Qt::Key_Return); // starts capturing again
        QVERIFY(f.dialog->isVisible());
        // Each captured key ends capturing, so this second Return is captured rather than starting
        // capture again.
        f.type(Qt::Key_Return);
        QVERIFY(f.dialog->isVisible());
        // Captured like any other key: Enter was the last one.
        QCOMPARE(f.edit("singleEdit")->text(), QStringLiteral("Enter "));
        // Not capturing, Escape reaches the dialog and cancels it.
        QVERIFY(!f.dialog->capturingField());
        // With capturing over, Escape reaches the dialog and closes it as Cancel.
        f.type(Qt::Key_Escape);
        QVERIFY(f.closedWithCancel());
    }
    void defaultWithDisableTickedLeavesTheKeyEnabled() {
        KeyAssignmentFixture f;
        f.open(kF1Key);
        f.click(KeyAssignmentDialog::DisableBox);
        QVERIFY(f.dialog->state().disableBox());
        // Default ignores the ticked Disable box.
        f.click(KeyAssignmentDialog::Default);
        QVERIFY(f.closedWithOk());
        // The request carries kRestoreDefaultKeyCount as its key count, and the key's enable bit
        // stays set.
        QCOMPARE(f.request().keyCount, kRestoreDefaultKeyCount);
        f.applyRequest(kF1Key);
        QVERIFY(f.readKeymapFile().first.enableBit(keyAt(kF1Key).enableBit));
    }
    void disableTickedDisablesTheKeyOnTheKeyboard() {
        KeyAssignmentFixture f;
        f.open(kF1Key);
        f.focusEdit("singleEdit");
        f.type(Qt::Key_F2);
        // The box's hit area reaches 5 pixels beyond its picture.
        f.click(KeyAssignmentDialog::buttonRect(KeyAssignmentDialog::DisableBox).topLeft() - QPoint(5, 5));
        f.click(KeyAssignmentDialog::Save);
        QVERIFY(f.closedWithOk());
        QVERIFY(!f.request().keyEnabled);
        f.applyRequest(kF1Key);
        QVERIFY(!f.readKeymapFile().first.enableBit(keyAt(kF1Key).enableBit));
        QVERIFY(f.writeToKeyboard());
        const auto mask = f.keyboard.memory().keyEnableMask;
        const int bit = keyAt(kF1Key).enableBit;
        // The mask packs eight keys per byte. For example, enable bit 13 is bit 5 of byte 1, and a
        // zero there means the key is disabled.
        QCOMPARE((mask[bit / 8] >> (bit % 8)) & 1, 0);
    }
    void cancelAndCloseGiveNoRequest_data() {
        QTest::addColumn<int>("button");
        QTest::newRow("Cancel") << int(KeyAssignmentDialog::Cancel);
        // The dialog's close button must behave like Cancel.
        QTest::newRow("close") << int(KeyAssignmentDialog::Close);
    }
    void cancelAndCloseGiveNoRequest() {
        QFETCH(int, button);
        KeyAssignmentFixture f;
        QWidget mainWindow;
        // The window's frame is at least 400 pixels wide, so the centring check below has a known
        // span.
        mainWindow.setGeometry(100, 80, 400, 300);
        mainWindow.show();
        QPoint openedAt;
        // Installed before the modal run. It records where the dialog opened, types A, and then
        // clicks the row's button.
        whenModalOpens(QStringLiteral("KeyAssignmentDialog"), [&](QWidget &dialog) {
            openedAt = dialog.pos();
            QTest::keyClick(&dialog, Qt::Key_A);
            QTest::mouseClick(&dialog, Qt::LeftButton, {},
                              KeyAssignmentDialog::buttonRect(KeyAssignmentDialog::Button(button)).center());
        });
        SkinnedDialogs dialogs(f.prompts);
        DialogContext context{
            Language::English, programFolder().toStdString(), f.dataFolder(), f.images, f.records, f.macros, f.names};
        // Even after a key has been typed, Cancel and Close give no request.
        QVERIFY(!dialogs.runKeyAssignment(&mainWindow, context, kF1Key).has_value());
        // With no key to open beside: centred across the window, below its caption (the window
        // is too short for the dialog to be centred down it as well). On Wayland the compositor
        // places windows, not the program.
        if (onWayland())
            return;
        // The dialog's rectangle is rebuilt from its position and a size of 326 by 276. For
        // example, if the window's frame spans x 100 to 499, its centre is 299, and the dialog's
        // left edge must be 299 − 162 = 137.
        const QRect opened(openedAt, QSize(326, 276));
        QCOMPARE(opened.center().x(), mainWindow.frameGeometry().center().x());
        // The dialog's top must sit just below the caption strip.
        QCOMPARE(opened.top(), mainWindow.geometry().top() + controls::kWindowCaptionHeight);
    }
    // Opened for a key clicked on the window: next to that key, where the user looks, without
    // covering it, clear of the window's caption and on the screen.
    void opensBesideTheKeyClicked_data() {
        QTest::addColumn<QPoint>("keyOnWindow");
        QTest::newRow("key at the top left") << QPoint(20, 40);
        QTest::newRow("key in the middle") << QPoint(180, 130);
        QTest::newRow("key at the bottom right") << QPoint(360, 260);
    }
    void opensBesideTheKeyClicked() {
        QFETCH(QPoint, keyOnWindow);
        if (onWayland())
            QSKIP("on Wayland the compositor places windows, not the program");
        KeyAssignmentFixture f;
        // Borderless, so the window's frame is its own rectangle, and the caption strip is
        // measured from its top edge.
        QWidget mainWindow(nullptr, Qt::FramelessWindowHint); // the main window is borderless
        mainWindow.setGeometry(100, 80, 400, 300);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        QRect opened;
        whenModalOpens(QStringLiteral("KeyAssignmentDialog"), [&](QWidget &dialog) {
            opened = dialog.frameGeometry();
            QTest::mouseClick(&dialog, Qt::LeftButton, {},
                              KeyAssignmentDialog::buttonRect(KeyAssignmentDialog::Cancel).center());
        });
        SkinnedDialogs dialogs(f.prompts);
        DialogContext context{
            Language::English, programFolder().toStdString(), f.dataFolder(), f.images, f.records, f.macros, f.names};
        // The clicked key is a 34-pixel square at the key's place on the screen.
        context.keyArea = QRect(mainWindow.mapToGlobal(keyOnWindow), QSize(34, 34));
        QVERIFY(!dialogs.runKeyAssignment(&mainWindow, context, kF1Key).has_value());
        QVERIFY(!opened.isNull());
        const QRect key = context.keyArea, screen = mainWindow.screen()->availableGeometry();
        // The dialog must stay on the screen, clear of the key and clear of the caption.
        QVERIFY2(screen.contains(opened), "the dialog runs off the screen");
        QVERIFY2(!opened.intersects(key), "the dialog covers the key");
        QVERIFY2(!opened.intersects(controls::captionStrip(mainWindow.frameGeometry(), controls::kWindowCaptionHeight)),
                 "the dialog covers the window's caption");
        // Next to the key: the room between them is a few pixels, across or down.
        const int across = std::max({opened.left() - key.right(), key.left() - opened.right(), 0});
        const int down = std::max({opened.top() - key.bottom(), key.top() - opened.bottom(), 0});
        QVERIFY2(
            across + down <= controls::kKeyGap + 1,
            qPrintable(
                QStringLiteral("the dialog opened %1 pixels across and %2 down from the key").arg(across).arg(down)));
    }
    void draggingTheBackgroundMovesTheDialog() {
        KeyAssignmentFixture f;
        f.open(kF1Key);
        const QPoint start = f.dialog->pos();
        const QPoint grip(5, 240); // background, no button
        QTest::mousePress(f.dialog.get(), Qt::LeftButton, {}, grip);
        // The move carries the held left button in its buttons, so the dialog follows it as a
        // drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(30, 20)),
                         f.dialog->mapToGlobal(grip + QPoint(30, 20)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.dialog.get(), &move);
        // The release point is corrected by how far the dialog has moved. That keeps it at the
        // same screen point as the move and does not add a further shift.
        QTest::mouseRelease(f.dialog.get(), Qt::LeftButton, {}, grip + QPoint(30, 20) - (f.dialog->pos() - start));
        // The dialog moves by exactly the pointer's travel.
        QCOMPARE(f.dialog->pos(), start + QPoint(30, 20));
        QVERIFY(f.dialog->isVisible());
    }
    // The page titles and the labels of Default, Cancel and Save stay inside their buttons.
    void labelsStayInsideTheirButtons_data() {
        QTest::addColumn<Language>("language");
        QTest::newRow("english") << Language::English;
        QTest::newRow("chinese") << Language::Chinese;
    }
    void labelsStayInsideTheirButtons() {
        QFETCH(Language, language);
        KeyAssignmentFixture f(language);
        f.open(kQKey);
        // The dialog's painted surface, on which the labels are checked outside its buttons.
        const QImage surface = f.dialog->composeImage();
        for (KeyAssignmentDialog::Button button :
             {KeyAssignmentDialog::PageSingle, KeyAssignmentDialog::PageMacro, KeyAssignmentDialog::PageBasic})
            QVERIFY2(labelPixelsPast(surface, KeyAssignmentDialog::buttonRect(button).right(), 39, 15) == 0,
                     qPrintable(QStringLiteral("the title of page button %1 runs past it").arg(int(button))));
        for (KeyAssignmentDialog::Button button :
             {KeyAssignmentDialog::Default, KeyAssignmentDialog::Cancel, KeyAssignmentDialog::Save})
            QVERIFY2(labelPixelsPast(surface, KeyAssignmentDialog::buttonRect(button).right(), 248, 15) == 0,
                     qPrintable(QStringLiteral("the label of button %1 runs past it").arg(int(button))));
    }

    // The dialog's labelled buttons, which every page shows.
    static std::vector<PaintedControl> labelledButtons() {
        return {
            {"the page button Single/Combine", KeyAssignmentDialog::buttonRect(KeyAssignmentDialog::PageSingle)},
            {"the page button Macro", KeyAssignmentDialog::buttonRect(KeyAssignmentDialog::PageMacro)},
            {"the page button Basic", KeyAssignmentDialog::buttonRect(KeyAssignmentDialog::PageBasic)},
            {"the page button Advance", KeyAssignmentDialog::buttonRect(KeyAssignmentDialog::PageAdvance)},
            {"the button Default", KeyAssignmentDialog::buttonRect(KeyAssignmentDialog::Default)},
            {"the button Cancel", KeyAssignmentDialog::buttonRect(KeyAssignmentDialog::Cancel)},
            {"the button Save", KeyAssignmentDialog::buttonRect(KeyAssignmentDialog::Save)},
        };
    }
    void screenshotsOfEveryPage_data() {
        QTest::addColumn<Language>("language");
        QTest::newRow("english") << Language::English;
        QTest::newRow("chinese") << Language::Chinese;
    }
    void screenshotsOfEveryPage() {
        QFETCH(Language, language);
        const QString suffix = language == Language::Chinese ? QStringLiteral("chinese") : QStringLiteral("english");
        KeyAssignmentFixture f(language);
        // Two macros, so that row 1 of the macro page's list exists.
        appendNewMacro(f.macros);
        appendNewMacro(f.macros);
        // A stored combination, so the combine page opens with one loaded.
        giveCombine(f.records.working[kQKey], {0xA2, 'C'});
        f.open(kQKey);
        f.focusEdit("singleEdit");
        f.type(Qt::Key_F5);
        f.focusEdit("combineEdit");
        f.capture(Qt::Key_Control);
        f.capture(Qt::Key_C);
        // Before the first shot, at least one edit must show a captured key.
        QVERIFY(!f.edit("singleEdit")->text().isEmpty() || f.edit("combineEdit")->text().size() > 0);
        checkScreenshot(*f.dialog, "key_assignment_single_combine_" + suffix, labelledButtons());
        f.click(KeyAssignmentDialog::PageMacro);
        f.macroList()->setCurrentRow(1);
        checkScreenshot(*f.dialog, "key_assignment_macro_" + suffix, labelledButtons());
        f.click(KeyAssignmentDialog::PageBasic);
        // The item is found by its shown name, so the name depends on the language. first() and
        // child(1) assume the item exists and has a second entry.
        const auto media = f.tree()->findItems(
            language == Language::Chinese ? QStringLiteral("多媒体") : QStringLiteral("Media"), Qt::MatchExactly);
        media.first()->setExpanded(true);
        f.tree()->setCurrentItem(media.first()->child(1));
        f.tree()->setFocus();
        checkScreenshot(*f.dialog, "key_assignment_basic_" + suffix, labelledButtons());
        f.click(KeyAssignmentDialog::PageAdvance);
        // Set before the click because browsing asks for a file at once. The answer fills row 0's
        // path field.
        f.prompts.fileAnswer = std::filesystem::path("/home/player/Music/theme.mp3");
        f.click(KeyAssignmentDialog::browseRect(0).center());
        f.click(KeyAssignmentDialog::DisableBox);
        // The pointer rests over Save, so the shot shows Save under the pointer.
        QTest::mouseMove(f.dialog.get(), KeyAssignmentDialog::buttonRect(KeyAssignmentDialog::Save).center());
        checkScreenshot(*f.dialog, "key_assignment_advance_" + suffix, labelledButtons());
    }
};

QTEST_MAIN(KeyMapTest)
#include "tst_key_assignment.moc"
