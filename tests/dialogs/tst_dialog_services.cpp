// The dialogs' questions as the user sees them: message boxes with the exact text and caption,
// and the Advance page's file chooser and folder browser.
#include "DialogTestSupport.h"

#include "dialogs/QtDialogServices.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>

using namespace quenlar;
using namespace quenlar::dialogs;
using namespace quenlar::testing;

class DialogServicesTest : public QObject {
    Q_OBJECT
private slots:
    void informShowsTheTextAndCaption() {
        QtDialogServices services;
        QString text, caption;
        // Installed before inform(), whose box runs modally. The handler reads the box's text and
        // caption, then clicks OK so that inform() can return.
        whenModalOpens({}, [&](QWidget &box) {
            auto &message = static_cast<QMessageBox &>(box);
            text = message.text();
            caption = message.windowTitle();
            message.button(QMessageBox::Ok)->click();
        }, "QMessageBox");
        // The text is not Latin, so the comparison below shows that it reaches the box unaltered.
        services.inform("请选择子项", "Quenlar");
        QCOMPARE(text, QStringLiteral("请选择子项"));
        QCOMPARE(caption, QStringLiteral("Quenlar"));
    }

    void confirmAnswersOkAndCancel_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void confirmAnswersOkAndCancel() {
        QFETCH(bool, ok);
        QtDialogServices services;
        whenModalOpens({}, [ok](QWidget &box) {
            // The row picks which button to click. confirm() must give true for OK and false for
            // Cancel.
            static_cast<QMessageBox &>(box).button(ok ? QMessageBox::Ok : QMessageBox::Cancel)->click();
        }, "QMessageBox");
        QCOMPARE(services.confirm("Delete current profile ?", "Profile"), ok);
    }

    void actionFileChooserUsesTheRowsPattern() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("theme.mp3"));
        // Creates an empty file, so the chooser is accepted with the path of a real file.
        QFile(file).open(QIODevice::WriteOnly);
        QtDialogServices services;
        QStringList filters;
        QString suffix;
        whenModalOpens({}, [&](QWidget &window) {
            auto &chooser = static_cast<QFileDialog &>(window);
            filters = chooser.nameFilters();
            suffix = chooser.defaultSuffix();
            // Typed as the user would: the name field holds the row's pattern and has the focus,
            // so selectFile() would leave the pattern there.
            auto *name = chooser.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY2(name, "the chooser has no file name field");
            name->setText(file);
            // Accepting reads the typed name, so the chosen path must be the file made above.
            QMetaObject::invokeMethod(&chooser, "accept");
        }, "QFileDialog");
        // The row has three parts: the filter, the pattern and the suffix. The chooser lists only
        // the first as its filter and takes the third as its default suffix.
        const auto chosen = services.chooseActionFile({"mp3 Files(*.mp3)", "*.mp3", "mp3"});
        QCOMPARE(filters, QStringList{"mp3 Files(*.mp3)"});
        QCOMPARE(suffix, QStringLiteral("mp3"));
        QVERIFY(chosen.has_value());
        QCOMPARE(QString::fromStdString(chosen->string()), file);
    }

    void folderBrowserIsTitledAndCancels() {
        QtDialogServices services;
        QString title;
        whenModalOpens({}, [&](QWidget &window) {
            title = window.windowTitle();
            // Rejecting ends the browser with no folder, so chooseFolder() gives an empty
            // optional.
            static_cast<QFileDialog &>(window).reject();
        }, "QFileDialog");
        QVERIFY(!services.chooseFolder("modification path").has_value());
        QCOMPARE(title, QStringLiteral("modification path"));
    }
};

QTEST_MAIN(DialogServicesTest)
#include "tst_dialog_services.moc"
