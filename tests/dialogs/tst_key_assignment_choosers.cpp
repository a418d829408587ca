// The key assignment dialog with the program's real message boxes and file choosers: they take
// typing, Enter and Escape while the dialog captures keys in its fields; the Advance page's
// choosers list and take what this system's sounds, programs, files and folders are, with the
// typed name kept as it is.
#include "DialogTestSupport.h"
#include "KeyAssignmentFixture.h"

#include "dialogs/KeyAssignmentDialog.h"
#include "dialogs/QtUserPrompts.h"
#include "platform/WaylandSeat.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>

using namespace quenlar;
using namespace quenlar::dialogs;
using namespace quenlar::testing;

namespace {

// A key assignment dialog whose questions are the program's own boxes and choosers.
struct DesktopKeyMap : KeyAssignmentFixture {
    QtUserPrompts desktop;
    DesktopKeyMap() { answering = &desktop; }
    void openCapturing(int key) {
        giveCombine(records.working[key], {'A', 'S'});
        open(key);
        desktop.setParent(dialog.get());
        QVERIFY(dialog->hookInstalled());
        QVERIFY(edit("combineEdit")->hasFocus());
    }
};

void makeFile(const QString &path, bool executable) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write("#!/bin/sh\n");
    file.close();
    if (executable)
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
}

} // namespace

class KeyMapChoosersTest : public QObject {
    Q_OBJECT
public:
    // The input method the window chooses for its session, chosen before the application exists.
    static void initMain() { quenlar::chooseInputMethodForSession(); }

private slots:
    // Open Folder while the dialog captures keys in its Combine field: the folder typed into the
    // chooser's field lands there, Enter takes it, and the field captures keys again afterwards.
    void theFolderChooserTakesTypingWhileTheDialogCaptures() {
        QTemporaryDir folder;
        DesktopKeyMap f;
        f.openCapturing(kQKey);
        QString typed, box;
        bool closedByEnter = false;
        whenModalOpens(
            {},
            [&](QWidget &chooser) {
                const QString failure = typeIntoChooser(chooser, folder.path());
                if (!failure.isEmpty())
                    static_cast<QDialog &>(chooser).reject();
                QVERIFY2(failure.isEmpty(), qPrintable(failure));
                typed = chooserNameField(chooser)->text();
                readAndCloseBoxIfItOpens(box);
                pressKey(chooser, Qt::Key_Return);
                closedByEnter = !chooser.isVisible();
                if (!closedByEnter)
                    static_cast<QDialog &>(chooser).reject();
            },
            "QFileDialog");
        f.click(KeyAssignmentDialog::PageAdvance);
        f.click(KeyAssignmentDialog::browseRect(3).center());
        QCOMPARE(typed, folder.path());
        QCOMPARE(box, QString());
        QVERIFY2(closedByEnter, "Enter did not take the folder typed into the chooser");
        QCOMPARE(f.dialog->state().selectedRow(), 3);
        QCOMPARE(QString::fromStdU16String(f.request().actionPath), folder.path());

        QApplication::setActiveWindow(f.dialog.get()); // as the desktop does when the chooser goes
        f.click(KeyAssignmentDialog::PageSingle);
        f.capture(Qt::Key_F7);
        QCOMPARE(f.edit("singleEdit")->text(), QStringLiteral("F7 "));
    }

    // "Please select Sub item" opened over the capturing dialog closes with Enter.
    void aMessageBoxOverTheDialogClosesWithEnter() {
        DesktopKeyMap f;
        f.openCapturing(kQKey);
        QString text;
        bool closedByEnter = false;
        whenModalOpens(
            {},
            [&](QWidget &box) {
                text = static_cast<QMessageBox &>(box).text();
                pressKey(box, Qt::Key_Return);
                closedByEnter = !box.isVisible();
                if (!closedByEnter)
                    static_cast<QMessageBox &>(box).button(QMessageBox::Ok)->click();
            },
            "QMessageBox");
        f.click(KeyAssignmentDialog::PageBasic);
        f.tree()->setCurrentItem(f.tree()->findItems(QStringLiteral("Media"), Qt::MatchExactly).first());
        f.click(KeyAssignmentDialog::Save);
        QCOMPARE(text, QStringLiteral("Please select Sub item"));
        QVERIFY2(closedByEnter, "Enter did not close the message box");
        QVERIFY(f.dialog->isVisible());
    }

    // Each file row's chooser: its filters, and a name typed in full taken as it is (no suffix
    // added), or refused when the Startup row is given a file that is no program.
    void fileRowsChooseThisSystemsFiles_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<QString>("refusal");
        const QStringList audio{QStringLiteral("Audio files (*.mp3 *.wav *.ogg *.flac *.opus *.m4a)")};
        const QStringList programs{QStringLiteral("Programs and desktop entries (*)")};
        const QStringList any{QStringLiteral("All files (*)")};
        QTest::newRow("sound without a suffix") << 0 << audio << "chime" << false << QString();
        QTest::newRow("sound") << 0 << audio << "chime.opus" << false << QString();
        QTest::newRow("program without a suffix") << 1 << programs << "runme" << true << QString();
        QTest::newRow("desktop entry") << 1 << programs << "editor.desktop" << false << QString();
        QTest::newRow("not a program") << 1 << programs << "notes" << false
                                       << "Please choose a program or a desktop entry (.desktop)\n";
        QTest::newRow("any file") << 2 << any << "notes" << false << QString();
    }
    void fileRowsChooseThisSystemsFiles() {
        QFETCH(int, row);
        QFETCH(QStringList, filters);
        QFETCH(QString, file);
        QFETCH(bool, executable);
        QFETCH(QString, refusal);
        QTemporaryDir folder;
        const QString path = folder.filePath(file);
        makeFile(path, executable);
        DesktopKeyMap f;
        f.openCapturing(kQKey);
        QStringList shownFilters;
        QString suffix, refused;
        bool closedByEnter = false;
        whenModalOpens(
            {},
            [&](QWidget &window) {
                auto &chooser = static_cast<QFileDialog &>(window);
                shownFilters = chooser.nameFilters();
                suffix = chooser.defaultSuffix();
                const QString failure = typeIntoChooser(chooser, path);
                if (!failure.isEmpty())
                    chooser.reject();
                QVERIFY2(failure.isEmpty(), qPrintable(failure));
                readAndCloseBoxIfItOpens(refused);
                pressKey(chooser, Qt::Key_Return);
                closedByEnter = !chooser.isVisible();
                if (!closedByEnter)
                    chooser.reject();
            },
            "QFileDialog");
        f.click(KeyAssignmentDialog::PageAdvance);
        f.click(KeyAssignmentDialog::browseRect(row).center());
        QCOMPARE(shownFilters, filters);
        QCOMPARE(suffix, QString());
        QCOMPARE(refused, refusal);
        if (refusal.isEmpty()) {
            QVERIFY2(closedByEnter, "the chooser did not take the typed file");
            QCOMPARE(f.dialog->state().selectedRow(), row);
            QCOMPARE(QString::fromStdU16String(f.request().actionPath), path);
        } else {
            QCOMPARE(f.dialog->state().selectedRow(), kNoRow);
        }
    }

    // The Startup chooser lists folders, programs and desktop entries only.
    void theProgramChooserListsPrograms() {
        QTemporaryDir folder;
        makeFile(folder.filePath(QStringLiteral("runme")), true);
        makeFile(folder.filePath(QStringLiteral("editor.desktop")), false);
        makeFile(folder.filePath(QStringLiteral("notes.txt")), false);
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("bin")));
        DesktopKeyMap f;
        f.openCapturing(kQKey);
        QStringList listed;
        whenModalOpens(
            {},
            [&](QWidget &window) {
                auto &chooser = static_cast<QFileDialog &>(window);
                auto *files = chooser.findChild<QFileSystemModel *>();
                auto *view = chooser.findChild<QAbstractItemView *>(QStringLiteral("listView"));
                QVERIFY2(files && view, "the chooser has no list of files");
                // The folder is read in the background.
                QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
                chooser.setDirectory(folder.path());
                const QString failure = waitWithin(
                    [&] {
                        return std::any_of(loaded.cbegin(), loaded.cend(), [&](const QList<QVariant> &args) {
                            return args.at(0).toString() == folder.path();
                        });
                    },
                    QStringLiteral("the chooser to read the folder %1").arg(folder.path()));
                if (!failure.isEmpty())
                    chooser.reject();
                QVERIFY2(failure.isEmpty(), qPrintable(failure));
                for (int i = 0; i < view->model()->rowCount(view->rootIndex()); ++i)
                    listed << view->model()->index(i, 0, view->rootIndex()).data().toString();
                chooser.reject();
            },
            "QFileDialog");
        f.click(KeyAssignmentDialog::PageAdvance);
        f.click(KeyAssignmentDialog::browseRect(1).center());
        listed.sort();
        QCOMPARE(listed, (QStringList{"bin", "editor.desktop", "runme"}));
    }
};

QTEST_MAIN(KeyMapChoosersTest)
#include "tst_key_assignment_choosers.moc"
