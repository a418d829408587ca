// Each skinned dialog driven from the keyboard alone: Tab through its buttons and controls in
// reading order with the focus mark on the focused button, Enter and Space pressing it, the
// capture fields capturing one key (Tab, Enter and Escape included) once Enter started them, Enter
// completing where the dialog has an OK, and Escape closing as Cancel with nothing changed.
#include "DialogTestSupport.h"
#include "KeyAssignmentFixture.h"
#include "MacroFixture.h"

#include "dialogs/ProfileManagerDialog.h"
#include "keymap/AssignmentCategory.h"
#include "model/KeyTable.h"
#include "platform/WaylandSeat.h"

#include <QTemporaryDir>

using namespace quenlar;
using namespace quenlar::dialogs;
using namespace quenlar::testing;

namespace {
constexpr int kTabLimit = 40;

void press(QWidget &dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &dialog, key, modifiers);
}

// What has the keyboard's focus: "button N" for a drawn button, else the control's name.
QString focused(SkinnedDialog &dialog) {
    if (dialog.hasFocus() && dialog.focusedButton())
        return QStringLiteral("button %1").arg(*dialog.focusedButton());
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("nothing");
}

bool tabTo(SkinnedDialog &dialog, const QString &name) {
    for (int i = 0; i < kTabLimit; ++i) {
        press(dialog, Qt::Key_Tab);
        if (focused(dialog) == name)
            return true;
    }
    return false;
}

QString button(int id) {
    return QStringLiteral("button %1").arg(id);
}

// One whole round of Tab from `first`, which Tab reaches first.
QStringList roundFrom(SkinnedDialog &dialog, const QString &first, int stops) {
    if (!tabTo(dialog, first))
        return {QStringLiteral("never reached ") + first};
    QStringList seen{first};
    for (int i = 1; i < stops; ++i) {
        press(dialog, Qt::Key_Tab);
        seen << focused(dialog);
    }
    return seen;
}

// Pixels of the focus mark's colour on the outline two pixels outside `rect`.
int markPixels(const QImage &surface, const QRect &rect) {
    const QRect outline = rect.adjusted(-2, -2, 1, 1);
    int count = 0;
    for (int x = outline.left(); x <= outline.right(); ++x)
        for (int y : {outline.top(), outline.bottom()})
            count += surface.pixel(x, y) == 0xFFF2F2F2 ? 1 : 0;
    return count;
}
} // namespace

class DialogKeyboardTest : public QObject {
    Q_OBJECT
public:
    // As the program does: Qt's own input method on a Wayland compositor without a seat.
    static void initMain() { quenlar::chooseInputMethodForSession(); }

private slots:
    void keyAssignmentTabOrderAndMark() {
        KeyAssignmentFixture f;
        f.open(kQKey);
        using B = KeyAssignmentDialog;
        const QStringList order{button(B::Close),
                                button(B::PageSingle),
                                button(B::PageMacro),
                                button(B::PageBasic),
                                button(B::PageAdvance),
                                QStringLiteral("singleEdit"),
                                QStringLiteral("combineEdit"),
                                button(B::DisableBox),
                                button(B::Default),
                                button(B::Cancel),
                                button(B::Save),
                                button(B::Close)};
        QCOMPARE(roundFrom(*f.dialog, order.first(), order.size()), order);
        QVERIFY(f.dialog->focusMarkDrawn());
        QVERIFY2(markPixels(f.dialog->composeImage(), B::buttonRect(B::Close)) > 4, "no mark around Close");
        // Shift+Tab goes back the same way.
        press(*f.dialog, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focused(*f.dialog), button(B::Save));
        // A click hides the mark until the next Tab.
        QTest::mouseClick(f.dialog.get(), Qt::LeftButton, {}, QPoint(150, 10));
        QVERIFY(!f.dialog->focusMarkDrawn());
        QVERIFY(f.dialog->isVisible());
    }

    // Enter on a field starts capturing; the next key, whichever, is captured and ends it; then
    // Tab moves on and Escape cancels the dialog.
    void captureFieldsTakeOneKeyOnceStarted_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("captured");
        QTest::newRow("Single, Tab") << QStringLiteral("singleEdit") << int(Qt::Key_Tab) << QStringLiteral("Tab ");
        QTest::newRow("Single, Escape") << QStringLiteral("singleEdit") << int(Qt::Key_Escape)
                                        << QStringLiteral("Esc ");
        QTest::newRow("Single, Enter") << QStringLiteral("singleEdit") << int(Qt::Key_Return)
                                       << QStringLiteral("Enter ");
        QTest::newRow("Combine, Tab") << QStringLiteral("combineEdit") << int(Qt::Key_Tab) << QStringLiteral("Tab ");
        QTest::newRow("Combine, Escape") << QStringLiteral("combineEdit") << int(Qt::Key_Escape)
                                         << QStringLiteral("Esc ");
    }
    void captureFieldsTakeOneKeyOnceStarted() {
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(QString, captured);
        KeyAssignmentFixture f;
        const HostKeyRecord recordBefore = f.records.working[kQKey];
        f.open(kQKey);
        QLineEdit *edit = f.edit(field.toLatin1().constData());
        const QString shownBefore = edit->text();
        // Tab passing through the field changes nothing and captures nothing.
        QVERIFY(tabTo(*f.dialog, field));
        QCOMPARE(edit->text(), shownBefore);
        QVERIFY(!f.dialog->capturingField());
        press(*f.dialog, Qt::Key_Return);
        QCOMPARE(f.dialog->capturingField(), edit);
        QVERIFY2(edit->text().contains(KeyAssignmentDialog::tr("Press a key…")), qPrintable(edit->text()));
        press(*f.dialog, Qt::Key(key));
        QVERIFY(f.dialog->isVisible());
        QVERIFY(!f.dialog->capturingField());
        QCOMPARE(edit->text(), captured);
        QCOMPARE(QApplication::focusWidget(), edit);
        // Capturing ended: Tab moves on, Escape cancels.
        press(*f.dialog, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != edit);
        QCOMPARE(edit->text(), captured);
        press(*f.dialog, Qt::Key_Escape);
        QVERIFY(f.closedWithCancel());
        QCOMPARE(f.records.working[kQKey], recordBefore);
    }

    // A key assigned and saved without the mouse: Enter, the key, Tab to Save, Space. The key
    // held a combination: Enter in the Single field makes it a single key.
    void keyAssignmentCompletesFromTheKeyboard() {
        KeyAssignmentFixture f;
        giveCombine(f.records.working[kEscKey], {'A', 'S'});
        f.open(kEscKey);
        QVERIFY(tabTo(*f.dialog, QStringLiteral("singleEdit")));
        press(*f.dialog, Qt::Key_Return);
        press(*f.dialog, Qt::Key_F5);
        QVERIFY(tabTo(*f.dialog, button(KeyAssignmentDialog::Save)));
        press(*f.dialog, Qt::Key_Space);
        QVERIFY(f.closedWithOk());
        QCOMPARE(f.request().category, AssignmentCategory::Single);
        QCOMPARE(f.request().keyCount, 1);
        QCOMPARE(f.request().capturedKeys[0], uint8_t{0x74});

        // The Macro page chosen with Space, the second macro with the arrows, and Enter completes.
        appendNewMacro(f.macros);
        appendNewMacro(f.macros);
        f.open(kEscKey);
        QVERIFY(tabTo(*f.dialog, button(KeyAssignmentDialog::PageMacro)));
        press(*f.dialog, Qt::Key_Space);
        QVERIFY(tabTo(*f.dialog, QStringLiteral("macroList")));
        press(*f.dialog, Qt::Key_Down);
        press(*f.dialog, Qt::Key_Return);
        QVERIFY(f.closedWithOk());
        QCOMPARE(f.request().category, AssignmentCategory::Macro);
    }

    void macroManagerFromTheKeyboard() {
        MacroFixture f(1);
        f.open();
        // Record pressed with Space: the Space itself is not recorded, the keys after it are.
        QVERIFY(tabTo(*f.dialog, button(MacroManagerDialog::Record)));
        QVERIFY(f.dialog->focusMarkDrawn());
        QVERIFY2(markPixels(f.dialog->composeImage(), MacroManagerDialog::hotSpotRect(MacroManagerDialog::Record)) > 4,
                 "no mark around Record");
        press(*f.dialog, Qt::Key_Space);
        QVERIFY(f.dialog->session().recording());
        QVERIFY(f.lines().isEmpty());
        f.type(Qt::Key_A);
        f.type(Qt::Key_Escape); // recorded like any key while recording
        QVERIFY(f.dialog->isVisible());
        QCOMPARE(f.lines().size(), 4);
        f.click(MacroManagerDialog::Record);
        QVERIFY(!f.dialog->session().recording());
        // The menu key opens the event list's menu for the line chosen with the arrows.
        QVERIFY(tabTo(*f.dialog, QStringLiteral("eventList")));
        press(*f.dialog, Qt::Key_Home);
        choosePopupAction("deleteEvent");
        press(*f.dialog, Qt::Key_Menu);
        QCOMPARE(f.lines().size(), 3);
        // Escape now cancels: the master table is not what the dialog recorded.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : f.dialog.get(), &escape);
        QVERIFY(!f.dialog->isVisible());
        QCOMPARE(f.dialog->result(), int(QDialog::Rejected));
    }

    // Recording started from the keyboard ends from the keyboard: Escape held down for a moment
    // (its repeats arriving) stops it, the hint saying so is drawn while recording, the Escape is
    // not left in the macro, and the repeats still coming do not cancel the dialog; a new Escape
    // press then does. A short Escape is recorded like any key.
    void macroRecordingStopsOnAHeldEscape() {
        MacroFixture f(1);
        f.open();
        QVERIFY(tabTo(*f.dialog, button(MacroManagerDialog::Record)));
        press(*f.dialog, Qt::Key_Space);
        QVERIFY(f.dialog->session().recording());
        (void)f.dialog->composeImage();
        QVERIFY(f.dialog->drawnTexts().contains(QStringLiteral("Hold Esc to stop recording")));
        f.type(Qt::Key_A);
        f.type(Qt::Key_Escape); // short: typed
        QCOMPARE(f.lines().size(), 4);
        const QStringList typed = f.lines();

        f.press(Qt::Key_Escape);
        QElapsedTimer held;
        held.start();
        while (f.dialog->session().recording() && held.elapsed() < 10000) {
            QTest::qWait(50);
            f.press(Qt::Key_Escape, true); // the repeats of a held key
        }
        QVERIFY2(!f.dialog->session().recording(), "holding Escape did not stop the recording within 10 s");
        QVERIFY2(held.elapsed() >= MacroManagerDialog::kEscapeHoldMs - 100, "the recording stopped before the hold");
        f.press(Qt::Key_Escape, true);
        f.release(Qt::Key_Escape);
        QVERIFY2(f.dialog->isVisible(), "the held Escape's repeats cancelled the dialog");
        QCOMPARE(f.lines(), typed);
        (void)f.dialog->composeImage();
        QVERIFY(!f.dialog->drawnTexts().contains(QStringLiteral("Hold Esc to stop recording")));

        f.press(Qt::Key_Escape);
        QVERIFY(!f.dialog->isVisible());
        QCOMPARE(f.dialog->result(), int(QDialog::Rejected));
    }

    void macroManagerEnterCompletesOutsideItsLists() {
        MacroFixture f(1);
        f.open();
        const int before = f.dialog->session().macroCount();
        QVERIFY(tabTo(*f.dialog, button(MacroManagerDialog::New)));
        press(*f.dialog, Qt::Key_Return);
        QCOMPARE(f.dialog->session().macroCount(), before + 1);
        // In a list Enter belongs to the list.
        QVERIFY(tabTo(*f.dialog, QStringLiteral("macroList")));
        press(*f.dialog, Qt::Key_Return);
        QVERIFY(f.dialog->isVisible());
        QVERIFY(tabTo(*f.dialog, button(MacroManagerDialog::LoopBox)));
        press(*f.dialog, Qt::Key_Space);
        QVERIFY(tabTo(*f.dialog, QStringLiteral("loopField")));
        press(*f.dialog, Qt::Key_Return);
        QVERIFY(!f.dialog->isVisible());
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(namedMacroCount(f.dialog->workingTable()), before + 1);
    }

    void profileManagerFromTheKeyboard() {
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        KeyboardImages images;
        HostKeyRecordImages records;
        installCatalogue(Language::English);
        const std::filesystem::path folder = std::filesystem::path(dir.path().toStdString()) / "Configure";
        ProfileManagerDialog dialog(programFolder(), Language::English, folder, prompts, images.working,
                                    records.working, images.synced);
        dialog.prepare(QPoint(100, 80));
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *list = dialog.findChild<QListWidget *>(QStringLiteral("profileList"));
        const int profiles = list->count();
        QVERIFY(tabTo(dialog, button(ProfileManagerDialog::NewArea)));
        QVERIFY(dialog.focusMarkDrawn());
        press(dialog, Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), profiles + 1, 5000);
        QVERIFY(tabTo(dialog, QStringLiteral("profileList")));
        // Shift+F10 opens the list's menu for the profile chosen with Space.
        press(dialog, Qt::Key_Space);
        QCOMPARE(list->selectedItems().size(), 1);
        choosePopupAction("copyProfile");
        press(dialog, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), profiles + 2, 5000);
        press(dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }
};

QTEST_MAIN(DialogKeyboardTest)
#include "tst_dialog_keyboard.moc"
