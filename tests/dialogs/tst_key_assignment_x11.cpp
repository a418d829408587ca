// One real run on an X server (a virtual one under xvfb-run): the key assignment dialog captures
// keys in its Combine field while its folder chooser is open, and xdotool types a folder into the
// chooser through the X server, as a user's keyboard would, then presses Enter. The chooser must
// get the text and take the folder; the dialog's field must not have captured any of it.
#include "DialogTestSupport.h"
#include "KeyAssignmentFixture.h"

#include "dialogs/KeyAssignmentDialog.h"
#include "dialogs/QtUserPrompts.h"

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
        QtUserPrompts desktop;
        KeyAssignmentFixture f;
        f.answering = &desktop;
        giveCombine(f.records.working[kQKey], {'A', 'S'});
        f.open(kQKey);
        desktop.setParent(f.dialog.get());
        QVERIFY(f.dialog->hookInstalled());
        const QString capturedBefore = f.edit("combineEdit")->text();

        QString typed, failure, box;
        bool closedByEnter = false;
        whenModalOpens(
            {},
            [&](QWidget &chooser) {
                // The typed keys arrive through the X server; typeIntoChooser waits until all are in.
                failure = typeIntoChooser(chooser, folder.path(), [](QWidget &window, const QString &text) {
                    window.activateWindow();
                    QString failed = xdotool(
                        {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window.winId())});
                    return failed.isEmpty() ? xdotool({QStringLiteral("type"), QStringLiteral("--delay"),
                                                       QStringLiteral("20"), text})
                                            : failed;
                });
                if (QLineEdit *field = chooserNameField(chooser))
                    typed = field->text();
                readAndCloseBoxIfItOpens(box);
                if (failure.isEmpty())
                    failure = xdotool({QStringLiteral("key"), QStringLiteral("Return")});
                if (failure.isEmpty())
                    failure = waitWithin([&] { return !chooser.isVisible(); },
                                         QStringLiteral("the folder chooser to close after Enter"));
                closedByEnter = !chooser.isVisible();
                if (!closedByEnter)
                    static_cast<QDialog &>(chooser).reject();
            },
            "QFileDialog");
        f.click(KeyAssignmentDialog::PageAdvance);
        f.click(KeyAssignmentDialog::browseRect(3).center());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(box, QString());
        QCOMPARE(typed, folder.path());
        QVERIFY2(closedByEnter, "Enter from the X server did not take the folder");
        QCOMPARE(QString::fromStdU16String(f.request().actionPath), folder.path());
        QCOMPARE(f.edit("combineEdit")->text(), capturedBefore);
    }
};

QTEST_MAIN(KeyMapX11Test)
#include "tst_key_assignment_x11.moc"
