// One real run on an X server (a virtual one under xvfb-run): the key assignment dialog captures
// keys in its Combine field while its folder chooser is open, and xdotool types a folder into the
// chooser through the X server, as a user's keyboard would, then presses Enter. The chooser must
// get the text and take the folder; the dialog's field must not have captured any of it.
#include "DialogTestSupport.h"
#include "KeyAssignmentFixture.h"

#include "dialogs/KeyAssignmentDialog.h"
#include "dialogs/QtDialogServices.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

using namespace quenlar;
using namespace quenlar::dialogs;
using namespace quenlar::testing;

namespace {

// Runs xdotool with these arguments and waits for it, within the deadline.
QString xdotool(const QStringList &arguments) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(kModalDeadlineMs))
        return QStringLiteral("xdotool %1 did not finish").arg(arguments.join(QLatin1Char(' ')));
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return QStringLiteral("xdotool %1 failed: %2")
            .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(tool.readAllStandardError()));
    return {};
}

} // namespace

class KeyMapX11Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)");
    }

    void xdotoolTypesIntoTheFolderChooser() {
        QTemporaryDir folder;
        QtDialogServices desktop;
        KeyAssignmentFixture f;
        f.answering = &desktop;
        giveCombine(f.records.working[kQKey], {'A', 'S'});
        f.open(kQKey);
        desktop.setParent(f.dialog.get());
        QVERIFY(f.dialog->hookInstalled());
        const QString capturedBefore = f.edit("combineEdit")->text();

        QString typed, failure;
        bool closedByEnter = false;
        whenModalOpens({}, [&](QWidget &chooser) {
            QLineEdit *field = chooser.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!field) {
                failure = QStringLiteral("the folder chooser has no Directory field");
                static_cast<QDialog &>(chooser).reject();
                return;
            }
            field->clear();
            chooser.activateWindow();
            const QString window = QString::number(chooser.winId());
            failure = xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
            if (failure.isEmpty())
                failure = xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), folder.path()});
            // The typed keys arrive through the X server; wait until all of them are in.
            QElapsedTimer clock;
            clock.start();
            while (failure.isEmpty() && field->text() != folder.path() && !clock.hasExpired(kModalDeadlineMs))
                QTest::qWait(20);
            typed = field->text();
            if (failure.isEmpty())
                failure = xdotool({QStringLiteral("key"), QStringLiteral("Return")});
            clock.restart();
            while (failure.isEmpty() && chooser.isVisible() && !clock.hasExpired(kModalDeadlineMs))
                QTest::qWait(20);
            closedByEnter = !chooser.isVisible();
            if (!closedByEnter)
                static_cast<QDialog &>(chooser).reject();
        }, "QFileDialog");
        f.click(KeyAssignmentDialog::PageAdvance);
        f.click(KeyAssignmentDialog::browseRect(3).center());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(typed, folder.path());
        QVERIFY2(closedByEnter, "Enter from the X server did not take the folder");
        QCOMPARE(QString::fromStdU16String(f.request().actionPath), folder.path());
        QCOMPARE(f.edit("combineEdit")->text(), capturedBefore);
    }
};

QTEST_MAIN(KeyMapX11Test)
#include "tst_key_assignment_x11.moc"
