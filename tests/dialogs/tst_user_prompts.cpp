// The dialogs' questions as the user sees them: message boxes with the exact text and caption,
// and the Advance page's file chooser and folder browser.
#include "DialogTestSupport.h"

#include "dialogs/QtUserPrompts.h"
#include "platform/WaylandSeat.h"
#include "profile/ProfileMessages.h"
#include "translation/Catalogue.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>

using namespace quenlar;
using namespace quenlar::dialogs;
using namespace quenlar::testing;

// Each test arms whenModalOpens before calling a QtUserPrompts method, and the handler reads the
// modal window and then closes it by a click, a key, accept or reject. The prompt call returns
// only once that window is closed, and the test then compares what the handler captured.
class DialogServicesTest : public QObject {
    Q_OBJECT
public:
    // The input method the window chooses for its session, chosen before the application exists.
    static void initMain() { quenlar::chooseInputMethodForSession(); }

private slots:
    // A core message and its caption arrive as texts and are shown in the installed catalogue's
    // language; words given untranslated are shown as they are.
    void informShowsTheTextAndCaption_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<Text>("message");
        QTest::addColumn<Text>("title");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("caption");
        // The catalogue is Chinese, yet untranslated texts must come out unchanged. Text marked
        // untranslated never goes through the catalogue.
        QTest::newRow("untranslated") << Language::Chinese << untranslated("请选择子项") << untranslated("Quenlar")
                                      << QStringLiteral("请选择子项") << QStringLiteral("Quenlar");
        // These two rows use the same message and caption. The expected strings differ only by the
        // installed catalogue, English or Chinese.
        QTest::newRow("English") << Language::English << profileMessage(ProfileMessage::SelectToCopy)
                                 << profileCaption() << QStringLiteral("Please select a profile to copy\n")
                                 << QStringLiteral("Profile");
        QTest::newRow("Chinese") << Language::Chinese << profileMessage(ProfileMessage::SelectToCopy)
                                 << profileCaption() << QStringLiteral("请选择一个配置拷贝")
                                 << QStringLiteral("配置管理");
    }
    void informShowsTheTextAndCaption() {
        QFETCH(Language, language);
        QFETCH(Text, message);
        QFETCH(Text, title);
        QFETCH(QString, shown);
        QFETCH(QString, caption);
        // The catalogue is installed before the QtUserPrompts object is built and before the box
        // opens, so the box is built in that language.
        QVERIFY(installCatalogue(language));
        QtUserPrompts services;
        QString text, boxCaption;
        whenModalOpens(
            {},
            [&](QWidget &box) {
                auto &messageBox = static_cast<QMessageBox &>(box);
                text = messageBox.text();
                boxCaption = messageBox.windowTitle();
                // Clicking Ok closes the box, which lets inform return to the test.
                messageBox.button(QMessageBox::Ok)->click();
            },
            "QMessageBox");
        services.inform(message, title);
        // English is restored before the comparisons. A failing QCOMPARE returns from the test,
        // and without this a later row or test would run under the Chinese catalogue.
        QVERIFY(installCatalogue(Language::English));
        QCOMPARE(text, shown);
        QCOMPARE(boxCaption, caption);
    }

    void confirmAnswersOkAndCancel_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void confirmAnswersOkAndCancel() {
        QFETCH(bool, ok);
        QtUserPrompts services;
        whenModalOpens(
            {},
            [ok](QWidget &box) {
                // The OK row expects confirm to return true and the Cancel row false, so each
                // button maps to one answer.
                static_cast<QMessageBox &>(box).button(ok ? QMessageBox::Ok : QMessageBox::Cancel)->click();
            },
            "QMessageBox");
        QCOMPARE(services.confirm(profileMessage(ProfileMessage::ConfirmDelete), profileCaption()), ok);
    }

    // The question about changes not kept: three buttons, named by Qt in the interface language
    // (Qt's own translations), each giving its answer; Escape cancels.
    void changesQuestionOffersSaveDiscardCancel_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<int>("button"); // a QMessageBox::StandardButton, or 0 for Escape
        QTest::addColumn<ChangesChoice>("answer");
        QTest::addColumn<QStringList>("buttonTexts");
        // These are written without '&' because the handler strips mnemonic markers before
        // comparing.
        const QStringList english{"Save", "Discard", "Cancel"}, chinese{"保存", "丢弃", "取消"};
        QTest::newRow("Save") << Language::English << int(QMessageBox::Save) << ChangesChoice::Save << english;
        QTest::newRow("Discard") << Language::English << int(QMessageBox::Discard) << ChangesChoice::Discard << english;
        QTest::newRow("Escape") << Language::English << 0 << ChangesChoice::Cancel << english;
        QTest::newRow("Chinese, Cancel") << Language::Chinese << int(QMessageBox::Cancel) << ChangesChoice::Cancel
                                         << chinese;
    }
    void changesQuestionOffersSaveDiscardCancel() {
        QFETCH(Language, language);
        QFETCH(int, button);
        QFETCH(ChangesChoice, answer);
        QFETCH(QStringList, buttonTexts);
        installCatalogue(language);
        QtUserPrompts services;
        QStringList shown;
        whenModalOpens(
            {},
            [&](QWidget &widget) {
                auto &box = static_cast<QMessageBox &>(widget);
                // Buttons are read in the fixed order Save, Discard, Cancel. A missing button adds
                // an empty string, so the list no longer equals buttonTexts and the row fails.
                for (QMessageBox::StandardButton b : {QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel})
                    shown << (box.button(b) ? box.button(b)->text().remove(QLatin1Char('&')) : QString());
                // A button value of 0 presses Escape instead. The Escape row expects
                // ChangesChoice::Cancel although no button was clicked.
                if (button)
                    box.button(QMessageBox::StandardButton(button))->click();
                else
                    QTest::keyClick(&box, Qt::Key_Escape);
            },
            "QMessageBox");
        const ChangesChoice got = services.askAboutChanges(untranslated("Unsent changes"), untranslated("Quenlar"));
        // The language is reset before comparing, for the same reason as in the inform test.
        installCatalogue(Language::English);
        QCOMPARE(got, answer);
        QCOMPARE(shown, buttonTexts);
    }

    void actionFileChooserShowsItsFiltersAndTakesTheNameAsTyped() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("theme"));
        // An empty file is created so the full path typed into the chooser names a file that
        // exists on disk.
        QFile(file).open(QIODevice::WriteOnly);
        QtUserPrompts services;
        QStringList filters;
        QString suffix;
        // This starts as true so the check below fails if the handler never ran.
        bool native = true;
        whenModalOpens(
            {},
            [&](QWidget &window) {
                auto &chooser = static_cast<QFileDialog &>(window);
                filters = chooser.nameFilters();
                suffix = chooser.defaultSuffix();
                native = !chooser.testOption(QFileDialog::DontUseNativeDialog);
                // fileNameEdit is the name field of Qt's own widget-based file dialog. It exists
                // only when the desktop's native chooser is not used.
                auto *name = chooser.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY2(name, "the chooser has no file name field");
                name->setText(file);
                QMetaObject::invokeMethod(&chooser, "accept");
            },
            "QFileDialog");
        // Both filters are passed and the second member of the argument is empty. The chooser
        // shows the filters in order and has no default suffix.
        const auto chosen = services.chooseActionFile({{"Audio files (*.mp3 *.ogg)", "All files (*)"}, {}});
        QCOMPARE(filters, (QStringList{"Audio files (*.mp3 *.ogg)", "All files (*)"}));
        QCOMPARE(suffix, QString());
        QVERIFY2(!native, "the chooser is the desktop's, whose listing and typing the program does not control");
        QVERIFY(chosen.has_value());
        // The path comes back exactly as typed, with no suffix added, even though the file's name
        // matches no audio pattern.
        QCOMPARE(QString::fromStdString(chosen->string()), file);
    }

    void folderBrowserIsTitledAndCancels() {
        QtUserPrompts services;
        QString title;
        whenModalOpens(
            {},
            [&](QWidget &window) {
                title = window.windowTitle();
                // Rejecting is the Cancel path, after which chooseFolder returns an empty
                // optional. The captured title shows the untranslated text used as the window
                // title unchanged.
                static_cast<QFileDialog &>(window).reject();
            },
            "QFileDialog");
        QVERIFY(!services.chooseFolder(untranslated("modification path")).has_value());
        QCOMPARE(title, QStringLiteral("modification path"));
    }
};

QTEST_MAIN(DialogServicesTest)
#include "tst_user_prompts.moc"
