// Every label the dialogs paint has its room, in English and in Chinese: its ink (the pixels
// that change when the label alone is blanked) lies inside its control's rectangle and is the
// whole text at the skin's normal size, not narrowed; the lists' lines keep a margin from the
// lists' left edge.
#include "DialogTestSupport.h"
#include "KeyAssignmentFixture.h"
#include "MacroFixture.h"
#include "ProfileDialogFixture.h"
#include "support/LabelInk.h"
#include "translation/Catalogue.h"

#include "controls/TransparentListBox.h"
#include "dialogs/ProfileManagerDialog.h"
#include "model/KeyboardState.h"

#include <QTemporaryDir>

using namespace quenlar;
using namespace quenlar::dialogs;
using namespace quenlar::testing;

namespace {

enum class Window { KeyAssignmentAdvance, MacroManager, ProfileManager };

struct DialogLabel {
    Window window;
    const char *source; // the text as the code writes it
    int cellHeight;
    QRect (*control)(); // asked when the test runs, after the dialogs' own tables are made
};

using Key = KeyAssignmentDialog;
using Macro = MacroManagerDialog;
using Profile = ProfileManagerDialog;

// The room of the Advance page's label of `row`: from its radio button to its path field.
QRect advanceLabelRoom(int row) {
    const QRect radio = Key::radioRect(row), field = Key::pathRect(row);
    return QRect(QPoint(radio.right() + 3, field.top() - 2), QPoint(field.left() - 1, field.bottom() + 3));
}

const DialogLabel kLabels[] = {
    {Window::KeyAssignmentAdvance, "Play Sound", 14, [] { return advanceLabelRoom(0); }},
    {Window::KeyAssignmentAdvance, "Startup", 14, [] { return advanceLabelRoom(1); }},
    {Window::KeyAssignmentAdvance, "Open File", 14, [] { return advanceLabelRoom(2); }},
    {Window::KeyAssignmentAdvance, "Open Folder", 14, [] { return advanceLabelRoom(3); }},
    // Right of the Disable box, left of the Default button.
    {Window::KeyAssignmentAdvance, "Disable", 14,
     [] { return QRect(QPoint(32, 246), QPoint(Key::buttonRect(Key::Default).left() - 3, 268)); }},
    {Window::KeyAssignmentAdvance, "Default", 14, [] { return Key::buttonRect(Key::Default); }},
    {Window::KeyAssignmentAdvance, "Cancel", 14, [] { return Key::buttonRect(Key::Cancel); }},
    {Window::KeyAssignmentAdvance, "Save", 14, [] { return Key::buttonRect(Key::Save); }},
    // The options' panel: its frame at x 283 and 402; the loop count's box below at 315.
    {Window::MacroManager, "Number of Loops", 14, [] { return QRect(QPoint(286, 297), QPoint(399, 314)); }},
    {Window::MacroManager, "Options", 14, [] { return QRect(QPoint(286, 56), QPoint(399, 76)); }},
    {Window::MacroManager, "Select Macro", 14, [] { return QRect(QPoint(20, 56), QPoint(140, 76)); }},
    {Window::MacroManager, "New", 14, [] { return Macro::hotSpotRect(Macro::New); }},
    {Window::MacroManager, "Delete", 14, [] { return Macro::hotSpotRect(Macro::Delete); }},
    {Window::MacroManager, "OK", 14, [] { return Macro::hotSpotRect(Macro::Ok); }},
    {Window::MacroManager, "Cancel", 14, [] { return Macro::hotSpotRect(Macro::Cancel); }},
    {Window::ProfileManager, "New", 16, [] { return Profile::areaRect(Profile::NewArea); }},
    {Window::ProfileManager, "Delete", 16, [] { return Profile::areaRect(Profile::DeleteArea); }},
};

const char *contextOf(Window window) {
    switch (window) {
    case Window::KeyAssignmentAdvance:
        return "quenlar::dialogs::KeyAssignmentDialog";
    case Window::MacroManager:
        return "quenlar::dialogs::MacroManagerDialog";
    case Window::ProfileManager:
        break;
    }
    return "quenlar::dialogs::ProfileManagerDialog";
}

// A profile manager over an empty profile folder.
// The first column, from the list's left edge, holding a pixel of a line's text in its first row.
int firstTextColumn(controls::TransparentListBox &list) {
    const QImage shot = list.viewport()->grab().toImage();
    const QRect line = list.itemRectAt(0);
    for (int x = 0; x < line.width(); ++x)
        for (int y = line.top(); y <= line.bottom(); ++y) {
            const QColor pixel = shot.pixelColor(x, y);
            if (std::max({pixel.red(), pixel.green(), pixel.blue()}) > 150)
                return x;
        }
    return -1;
}

} // namespace

class DialogLabelRoom : public QObject {
    Q_OBJECT
private slots:
    void labelsHaveTheirRoom_data() {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<int>("label");
        const char *windows[] = {"key assignment", "macro manager", "profile manager"};
        for (bool chinese : {false, true})
            for (int i = 0; i < int(std::size(kLabels)); ++i)
                QTest::addRow("%s %s %s", chinese ? "chinese" : "english", windows[int(kLabels[i].window)],
                              kLabels[i].source)
                    << chinese << i;
    }
    void labelsHaveTheirRoom() {
        QFETCH(bool, chinese);
        QFETCH(int, label);
        const DialogLabel &row = kLabels[label];
        const Language language = chinese ? Language::Chinese : Language::English;
        std::unique_ptr<KeyAssignmentFixture> key;
        std::unique_ptr<MacroFixture> macro;
        std::unique_ptr<ProfileDialogFixture> profile;
        QWidget *dialog = nullptr;
        switch (row.window) {
        case Window::KeyAssignmentAdvance:
            key = std::make_unique<KeyAssignmentFixture>(language);
            key->open(kF1Key);
            key->click(Key::PageAdvance);
            QCOMPARE(key->dialog->state().page(), AssignmentPage::Advance);
            dialog = key->dialog.get();
            break;
        case Window::MacroManager:
            macro = std::make_unique<MacroFixture>(1, language);
            macro->open();
            dialog = macro->dialog.get();
            break;
        case Window::ProfileManager:
            profile = std::make_unique<ProfileDialogFixture>(language);
            dialog = profile->dialog.get();
            break;
        }
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const QString shown = QCoreApplication::translate(contextOf(row.window), row.source);
        QVERIFY2(!chinese || shown != QString::fromLatin1(row.source), "the Chinese catalogue translates the label");
        const LabelInk ink = labelInk(QString::fromLatin1(row.source), [&] { return dialog->grab().toImage(); });
        const QString problem = inkProblem(shown, shown, ink, row.control(), row.cellHeight);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The lines' text starts a few pixels right of the list's left edge, as it does in the macro
    // manager's lists.
    void listLinesKeepAMargin_data() {
        QTest::addColumn<QString>("list");
        QTest::newRow("profiles") << QStringLiteral("profileList");
        QTest::newRow("macros") << QStringLiteral("macroList");
    }
    void listLinesKeepAMargin() {
        QFETCH(QString, list);
        std::unique_ptr<MacroFixture> macro;
        std::unique_ptr<ProfileDialogFixture> profile;
        QWidget *dialog = nullptr;
        if (list == QLatin1String("profileList")) {
            profile = std::make_unique<ProfileDialogFixture>(Language::English);
            dialog = profile->dialog.get();
        } else {
            macro = std::make_unique<MacroFixture>(1, Language::English);
            macro->open();
            dialog = macro->dialog.get();
        }
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto *box = dialog->findChild<controls::TransparentListBox *>(list);
        QVERIFY(box);
        if (box->count() == 0)
            box->addItem(QStringLiteral("Wasd"));
        const int column = firstTextColumn(*box);
        QVERIFY2(column >= 0, "the first line shows no text");
        QVERIFY2(column >= controls::TransparentListBox::kTextMargin - 1,
                 qPrintable(QStringLiteral("the first line's text starts %1 pixels from the list's edge").arg(column)));
    }
};

QTEST_MAIN(DialogLabelRoom)
#include "tst_dialog_label_room.moc"
