// The skinned dialogs read and driven through Qt's accessibility interfaces, as a screen reader
// does: each drawn button, tick box, page tab and choice is a child of the dialog with its role,
// a name in the interface language and its state, and a press does what a click there does; the
// real fields and lists carry the labels drawn beside them.
#include "KeyAssignmentFixture.h"
#include "MacroFixture.h"
#include "ProfileDialogFixture.h"

#include "dialogs/ProfileManagerDialog.h"
#include "dialogs/QtUserPrompts.h"

#include <QAccessible>
#include <QTemporaryDir>

#include <functional>

using namespace quenlar;
using namespace quenlar::dialogs;
using namespace quenlar::testing;

Q_DECLARE_METATYPE(Language)

namespace {

bool hasChinese(const QString &text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
}

QString describe(QAccessibleInterface *child) {
    return QStringLiteral("%1 (role %2)").arg(child->text(QAccessible::Name)).arg(int(child->role()));
}

// The dialog's children, each checked to be reachable from the dialog and to lie inside it;
// the drawn controls must match the dialog's own list of them, one child each, in its order.
std::vector<QAccessibleInterface *> checkedChildren(SkinnedDialog &dialog) {
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&dialog);
    if (!iface)
        qFatal("the dialog has no accessible interface");
    if (iface->role() != QAccessible::Dialog)
        qFatal("the dialog reads as role %d", int(iface->role()));
    std::vector<QAccessibleInterface *> all;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        if (!child || child->parent() != iface || iface->indexOfChild(child) != i)
            qFatal("child %d of the dialog is not reachable", i);
        all.push_back(child);
    }
    return all;
}

QAccessibleInterface *childNamed(const std::vector<QAccessibleInterface *> &all, const QString &name) {
    for (QAccessibleInterface *child : all)
        if (child->text(QAccessible::Name) == name)
            return child;
    return nullptr;
}

// Every drawn control and every real child widget on show is named; a drawn control reads as
// the words the dialog draws for it, except those that draw none (icons), which read in the
// dialog's language.
void checkEveryControlIsNamed(SkinnedDialog &dialog, Language language) {
    const std::vector<QAccessibleInterface *> all = checkedChildren(dialog);
    (void)dialog.composeImage();
    const QStringList drawn = dialog.drawnTexts();
    const std::vector<controls::DrawnControl> controls = dialog.drawnControls();
    QVERIFY(!controls.empty());
    QVERIFY(all.size() >= controls.size());
    const QRect window(dialog.mapToGlobal(QPoint(0, 0)), dialog.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const controls::DrawnControl &c = controls[i];
        QAccessibleInterface *child = all[i];
        const QString name = child->text(QAccessible::Name);
        QVERIFY2(!name.isEmpty(), qPrintable(QStringLiteral("drawn control %1 has no name").arg(c.id)));
        QCOMPARE(child->role(), c.role);
        QCOMPARE(child->rect(), QRect(dialog.mapToGlobal(c.rect.topLeft()), c.rect.size()));
        QVERIFY2(window.contains(child->rect()), qPrintable(describe(child)));
        const QPoint centre = child->rect().center();
        QCOMPARE(QAccessible::queryAccessibleInterface(&dialog)->childAt(centre.x(), centre.y()), child);
        QVERIFY2(child->actionInterface() &&
                     child->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()),
                 qPrintable(describe(child)));
        if (!drawn.contains(name))
            QVERIFY2(language == Language::English || hasChinese(name), qPrintable(describe(child)));
    }
    for (std::size_t i = controls.size(); i < all.size(); ++i) {
        QAccessibleInterface *child = all[i];
        auto *widget = qobject_cast<QWidget *>(child->object());
        if (!widget || !widget->isVisible())
            continue;
        if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QAbstractItemView *>(widget))
            QVERIFY2(!child->text(QAccessible::Name).isEmpty(), qPrintable(widget->objectName()));
    }
}

void press(SkinnedDialog &dialog, const QString &name) {
    QAccessibleInterface *child = childNamed(checkedChildren(dialog), name);
    QVERIFY2(child, qPrintable(name));
    child->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

} // namespace

class DialogAccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QAccessible::setActive(true); }
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void keyAssignmentPressesAndStates();
    void macroManagerPressesAndStates();
    void profileManagerPresses();
    void messageBoxesAreReadAndAnswered();
};

void DialogAccessibilityTest::everyControlIsNamed_data() {
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("page"); // the key assignment dialog's page button
    for (const Language language : {Language::English, Language::Chinese}) {
        const char *l = language == Language::English ? "English" : "Chinese";
        for (const int page : {KeyAssignmentDialog::PageSingle, KeyAssignmentDialog::PageMacro,
                               KeyAssignmentDialog::PageBasic, KeyAssignmentDialog::PageAdvance})
            QTest::addRow("%s, key assignment, page %d", l, page - KeyAssignmentDialog::PageSingle + 1)
                << language << QStringLiteral("key assignment") << page;
        QTest::addRow("%s, macro manager", l) << language << QStringLiteral("macro manager") << 0;
        QTest::addRow("%s, profile manager", l) << language << QStringLiteral("profile manager") << 0;
    }
}

void DialogAccessibilityTest::everyControlIsNamed() {
    QFETCH(Language, language);
    QFETCH(QString, dialog);
    QFETCH(int, page);
    if (dialog == QLatin1String("key assignment")) {
        KeyAssignmentFixture f(language);
        f.open(kQKey);
        f.click(static_cast<KeyAssignmentDialog::Button>(page));
        checkEveryControlIsNamed(*f.dialog, language);
    } else if (dialog == QLatin1String("macro manager")) {
        MacroFixture f(2, language);
        f.open();
        checkEveryControlIsNamed(*f.dialog, language);
    } else {
        ProfileDialogFixture f(language);
        checkEveryControlIsNamed(*f.dialog, language);
    }
}

void DialogAccessibilityTest::keyAssignmentPressesAndStates() {
    KeyAssignmentFixture f;
    f.open(kQKey);
    const auto child = [&](const QString &name) { return childNamed(checkedChildren(*f.dialog), name); };
    const QString macroPage = translated(pageTitle(AssignmentPage::Macro));
    QVERIFY(child(macroPage));
    QVERIFY(!child(macroPage)->state().selected);

    // A page tab shows its page and reads as selected.
    press(*f.dialog, macroPage);
    QTRY_VERIFY_WITH_TIMEOUT(f.dialog->state().page() == AssignmentPage::Macro, 5000);
    QVERIFY(child(macroPage)->state().selected);
    QVERIFY(f.macroList()->isVisible());

    // The Disable box is ticked by a press, and says so.
    QVERIFY(!child(QStringLiteral("Disable"))->state().checked);
    press(*f.dialog, QStringLiteral("Disable"));
    QTRY_VERIFY_WITH_TIMEOUT(f.dialog->state().disableBox(), 5000);
    QVERIFY(child(QStringLiteral("Disable"))->state().checked);

    // The Advance page's rows are radio buttons; a press picks one.
    press(*f.dialog, translated(pageTitle(AssignmentPage::Advance)));
    QTRY_VERIFY_WITH_TIMEOUT(f.dialog->state().page() == AssignmentPage::Advance, 5000);
    QAccessibleInterface *startup = child(QStringLiteral("Startup"));
    QVERIFY(startup);
    QCOMPARE(startup->role(), QAccessible::RadioButton);
    QVERIFY(child(QStringLiteral("Browse: Startup")));

    // Cancel closes the dialog as its click does.
    press(*f.dialog, QStringLiteral("Cancel"));
    QTRY_VERIFY_WITH_TIMEOUT(f.closedWithCancel(), 5000);
}

void DialogAccessibilityTest::macroManagerPressesAndStates() {
    MacroFixture f(1);
    f.open();
    const auto child = [&](const QString &name) { return childNamed(checkedChildren(*f.dialog), name); };
    QAccessibleInterface *loops = child(QStringLiteral("Number of Loops"));
    QVERIFY(loops);
    QCOMPARE(loops->role(), QAccessible::CheckBox);
    const bool wasLooping = f.dialog->session().loopMode();
    QCOMPARE(bool(loops->state().checked), wasLooping);
    const auto *iface = controls::DrawnControlsAccessible::existing(f.dialog.get());
    QVERIFY(iface);
    const std::size_t mark = iface->announcementMark();
    press(*f.dialog, QStringLiteral("Number of Loops"));
    QTRY_VERIFY_WITH_TIMEOUT(f.dialog->session().loopMode() != wasLooping, 5000);
    QCOMPARE(bool(child(QStringLiteral("Number of Loops"))->state().checked), !wasLooping);
    // The repaint after the change tells assistive technology that the box changed.
    const auto toldLoopBox = [&] {
        const auto told = iface->announced(mark);
        return std::any_of(told.begin(), told.end(), [](const auto &a) {
            return a.id == MacroManagerDialog::LoopBox && a.event == QAccessible::StateChanged && a.changed.checked;
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(toldLoopBox(), 5000);

    // The record button reads what its label says.
    press(*f.dialog, QStringLiteral("Start Recording"));
    QTRY_VERIFY_WITH_TIMEOUT(f.dialog->session().recording(), 5000);
    QVERIFY(child(QStringLiteral("Stop Recording")));
    press(*f.dialog, QStringLiteral("Stop Recording"));
    QTRY_VERIFY_WITH_TIMEOUT(!f.dialog->session().recording(), 5000);

    const int before = f.list("macroList")->count();
    press(*f.dialog, QStringLiteral("New"));
    QTRY_COMPARE_WITH_TIMEOUT(f.list("macroList")->count(), before + 1, 5000);
    press(*f.dialog, QStringLiteral("Cancel"));
    QTRY_VERIFY_WITH_TIMEOUT(!f.dialog->isVisible(), 5000);
    QCOMPARE(f.dialog->result(), int(QDialog::Rejected));
}

void DialogAccessibilityTest::profileManagerPresses() {
    ProfileDialogFixture f(Language::English);
    QCOMPARE(f.dialog->store().profiles().size(), std::size_t(0));
    press(*f.dialog, QStringLiteral("New"));
    QTRY_COMPARE_WITH_TIMEOUT(f.dialog->store().profiles().size(), std::size_t(1), 5000);
    press(*f.dialog, QStringLiteral("Close"));
    QTRY_VERIFY_WITH_TIMEOUT(!f.dialog->isVisible(), 5000);
}

void DialogAccessibilityTest::messageBoxesAreReadAndAnswered() {
    // The program's messages are Qt's message boxes: their text and their button reach
    // assistive technology, and pressing the button through it answers the box.
    installCatalogue(Language::English);
    QtUserPrompts prompts;
    QStringList names;
    whenModalOpens(
        {},
        [&names](QWidget &box) {
            QAccessibleInterface *ok = nullptr;
            std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *iface) {
                names << iface->text(QAccessible::Name);
                if (iface->role() == QAccessible::PushButton && iface->text(QAccessible::Name) == QLatin1String("OK"))
                    ok = iface;
                for (int i = 0; i < iface->childCount(); ++i)
                    walk(iface->child(i));
            };
            walk(QAccessible::queryAccessibleInterface(&box));
            QVERIFY2(ok, qPrintable(names.join(QLatin1Char('|'))));
            ok->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        },
        "QMessageBox");
    prompts.inform(untranslated("The keyboard was written."), untranslated("Quenlar"));
    QVERIFY2(names.contains(QStringLiteral("The keyboard was written.")), qPrintable(names.join(QLatin1Char('|'))));
}

QTEST_MAIN(DialogAccessibilityTest)
#include "tst_dialog_accessibility.moc"
