// The profile manager driven like a user: its placement, New and Delete, the right-click menu,
// renaming in place, Enter and Escape; ending in checks of the profile folder.
#include "DialogTestSupport.h"
#include "translation/Catalogue.h"

#include "controls/DialogPlacement.h"
#include "dialogs/ProfileManagerDialog.h"
#include "dialogs/SkinnedDialogs.h"
#include "keymap/KeymapFile.h"
#include "model/DataFolderLock.h"
#include "model/FactoryConfiguration.h"
#include "model/FileIo.h"

#include "dialogs/QtUserPrompts.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <thread>

using namespace quenlar;
using namespace quenlar::dialogs;
using namespace quenlar::testing;

namespace {

// Owns a temporary folder, the scripted prompts, the images, records and names the dialog edits,
// and the dialog itself. The dialog's profile folder is Configure inside the temporary folder.
struct ProfileFixture {
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    // The dialog's questions go to `prompts` unless this names other answers (the real boxes).
    UserPrompts *answering = nullptr;
    KeyboardImages images;
    HostKeyRecordImages records;
    KeyNameTable names;
    MacroTable macros{};
    Language language;
    std::unique_ptr<ProfileManagerDialog> dialog;

    // Installs the language's catalogue and has the scripted prompts record texts translated as
    // the boxes would show them. Two fields of the working images and records are set before any
    // dialog is built.
    explicit ProfileFixture(Language lang = Language::English) : language(lang) {
        installCatalogue(lang);        // as the program does at start
        prompts.show = translatedUtf8; // the texts as the boxes show them
        images.working.lightEffect = 7;
        records.working[3].category = 6;
    }
    std::filesystem::path folder() const { return std::filesystem::path(dir.path().toStdString()) / "Configure"; }
    // A profile named N lives in the file N.bin inside that folder.
    std::filesystem::path file(const std::string &name) const { return folder() / (name + ".bin"); }
    void open() {
        // Questions go to answering when it is set, otherwise to the scripted prompts. The dialog
        // works on the fixture's own working images and records, so a load shows up in them
        // directly.
        dialog = std::make_unique<ProfileManagerDialog>(programFolder(), language, folder(),
                                                        answering ? *answering : prompts, images.working,
                                                        records.working, images.synced);
        // prepare receives (100,80) before show, and the window is then made active and waited for
        // so clicks and keys reach it.
        dialog->prepare(QPoint(100, 80));
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }
    controls::TransparentListBox *list() {
        return dialog->findChild<controls::TransparentListBox *>(QStringLiteral("profileList"));
    }
    // The texts of all list rows, in order.
    QStringList listed() {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->text();
        return out;
    }
    // Clicks the centre of the area's rectangle as areaRect gives it without an offset.
    void click(ProfileManagerDialog::Area area) {
        QTest::mouseClick(dialog.get(), Qt::LeftButton, {}, ProfileManagerDialog::areaRect(area).center());
    }
    void menuCommand(const char *action, const QPoint &at = QPoint(100, 400)) {
        // The action is chosen before the press because the press opens the menu. The default
        // point (100,400) serves as the empty part of the list.
        choosePopupAction(action);
        QTest::mousePress(list()->viewport(), Qt::RightButton, {}, at);
    }
    void rename(int row, const QString &name) {
        list()->setCurrentRow(row);
        // The double-click opens the in-place editor, the new name replaces the selected text, and
        // Return commits it.
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, list()->itemRectAt(row).center());
        QVERIFY(list()->editor());
        list()->editor()->selectAll();
        QTest::keyClicks(list()->editor(), name);
        QTest::keyClick(list()->editor(), Qt::Key_Return);
    }
    // The bytes a profile file must hold for the current working configuration.
    std::vector<uint8_t> workingBytes() const { return keymapFileBytes(images.working, records.working); }
};

} // namespace

// Each test makes its own ProfileFixture. The first test goes through SkinnedDialogs as the main
// window would, and the rest open the dialog directly.
class ProfileManagerTest : public QObject {
    Q_OBJECT
private slots:
    // A sheet over the window's left side from below its caption to its foot, so that none of
    // the window's buttons there shows beside it; its buttons at its foot.
    void opensAsASheetBelowTheCaptionDownToTheFootAndEscapeCloses() {
        ProfileFixture f;
        // A frameless window at (100,80), 400 by 300, is the parent, and the sheet's position is
        // checked against it.
        QWidget mainWindow(nullptr, Qt::FramelessWindowHint); // the main window is borderless
        mainWindow.resize(400, 300);
        mainWindow.move(100, 80);
        mainWindow.show();
        QRect opened;
        QRect newButton;
        bool enterKeptItOpen = false;
        // Runs once the sheet is modal. It captures the sheet's frame, clicks New where it is
        // drawn, presses Return on the focused widget and notes the sheet stayed open, then
        // presses Escape to close it.
        whenModalOpens(QStringLiteral("ProfileManagerDialog"), [&](QWidget &dialog) {
            opened = dialog.frameGeometry();
            // Its New button at its foot, where it is drawn: a click there adds a profile.
            newButton = ProfileManagerDialog::areaRect(ProfileManagerDialog::NewArea, dialog.height() - 628);
            QTest::mouseClick(&dialog, Qt::LeftButton, {}, newButton.center());
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_Return);
            enterKeptItOpen = dialog.isVisible();
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_Escape);
        });
        SkinnedDialogs dialogs(f.prompts);
        DialogContext context{Language::English,
                              programFolder().toStdString(),
                              f.dir.path().toStdString(),
                              f.images,
                              f.records,
                              f.macros,
                              f.names};
        dialogs.runProfileManager(&mainWindow, context);
        // The sheet's top-left must be the main window's corner moved down by the caption height,
        // (100, 80 + kWindowCaptionHeight), and its bottom must match the main window's.
        QCOMPARE(opened.topLeft(), QPoint(100, 80 + controls::kWindowCaptionHeight));
        QCOMPARE(opened.bottom(), mainWindow.frameGeometry().bottom());
        QVERIFY(newButton.bottom() < opened.height());
        QVERIFY(enterKeptItOpen);
        // Profile_1.bin on disk proves the click at the foot reached New.
        QVERIFY2(std::filesystem::exists(f.file("Profile_1")), "New at the foot of the sheet made no profile");
    }

    // quenlar-ctl may change the profiles while the manager is open: a command waits for the other
    // program's hold on the data folder and then acts on the profiles as they are.
    void commandsWaitForAnotherProgramAndSeeItsProfiles() {
        ProfileFixture f;
        f.open();
        QCOMPARE(f.list()->count(), 0);
        // A second lock on the same folder, held under another program's name, is taken before the
        // click.
        auto other = std::make_unique<DataFolderLock>(f.dir.path().toStdString(), "quenlar-ctl");
        QVERIFY(other->acquire());
        std::filesystem::create_directories(f.folder());
        auto records = std::make_unique<HostKeyRecords>();
        // A profile file is written while the lock is held; the dialog, which listed none, has not
        // seen it yet.
        QVERIFY(writeFileAtomically(f.file("Profile_1"), keymapFileBytes(factoryKeyboardState(), *records)));
        // The other program lets go on a thread of its own: the dialog's thread waits in the lock.
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            other.reset();
        });
        QElapsedTimer clock;
        clock.start();
        f.click(ProfileManagerDialog::NewArea);
        const qint64 waited = clock.elapsed();
        release.join();
        // Checking for 250 rather than 300 leaves room for timer slack. The list then holds the
        // file written meanwhile plus the new Profile_2, so New read the folder after the wait.
        QVERIFY2(waited >= 250, "the command did not wait for the other program");
        QCOMPARE(f.listed(), (QStringList{"Profile_1", "Profile_2"}));
    }

    // While another program holds the data folder the dialog keeps answering, says whom it waits
    // for, and Cancel ends the wait with nothing changed.
    void aWaitForTheDataFolderSaysWhomAndCanBeCancelled() {
        ProfileFixture f;
        f.open();
        // The lock is held for the whole test, so only Cancel can end the wait.
        DataFolderLock other(f.dir.path().toStdString(), "quenlar-ctl");
        QVERIFY(other.acquire());
        // The expected status carries this process's id because the other lock was taken inside
        // this same process.
        const QString process = QString::number(QCoreApplication::applicationPid());
        const QString waiting =
            QStringLiteral("Waiting for quenlar-ctl (process %1) to release the data folder…").arg(process);
        bool cancelled = false;
        // A zero timer fires while the blocking click keeps processing events. It waits up to 10 s
        // for the status text and the visible bar, then clicks the bar's cancel button.
        QTimer::singleShot(0, [&] {
            controls::BackgroundWork &work = f.dialog->work();
            QTRY_COMPARE_WITH_TIMEOUT(work.statusText(), waiting, 10000);
            QVERIFY(work.bar());
            QTRY_VERIFY_WITH_TIMEOUT(work.bar()->isVisible(), 10000);
            QCOMPARE(work.bar()->text(), waiting);
            QTest::mouseClick(work.bar()->cancelButton(), Qt::LeftButton);
            cancelled = true;
        });
        f.click(ProfileManagerDialog::NewArea); // waits, on the dialog's worker, up to 10 s
        QVERIFY(cancelled);
        // After the cancel the work is no longer busy, no row or file was added, and the one
        // notice is checked to start with the wait's description, using rfind at position 0 as a
        // prefix test.
        QVERIFY(!f.dialog->work().busy());
        QCOMPARE(f.list()->count(), 0);
        QVERIFY(!std::filesystem::exists(f.file("Profile_1")));
        QCOMPARE(f.prompts.notices.size(), std::size_t(1));
        QVERIFY2(f.prompts.notices[0].rfind("The wait for quenlar-ctl (process " + process.toStdString() +
                                                ") to release the data folder ",
                                            0) == 0,
                 f.prompts.notices[0].c_str());
    }

    // A right-click on a profile selects it first: Copy copies that one without asking.
    void rightClickSelectsTheProfileUnderThePointer() {
        ProfileFixture f;
        f.open();
        f.click(ProfileManagerDialog::NewArea);
        // Both the selection and the current item are cleared, so the right-click on row 0 is the
        // only thing that can tell Copy which profile to use.
        f.list()->clearSelection();
        f.list()->setCurrentItem(nullptr);
        f.menuCommand("copyProfile", f.list()->itemRectAt(0).center());
        // No notice and a second row show that the right-click selected row 0 before Copy ran.
        QVERIFY(f.prompts.notices.empty());
        QCOMPARE(f.listed().size(), 2);
    }

    void newButtonStoresTheWorkingConfiguration() {
        ProfileFixture f;
        // The factory state is set up with brightness 215 and record 3's category set to 5 before
        // opening. Each New must store exactly these working bytes.
        f.images.working = factoryKeyboardState();
        f.images.working.lightBrightness = 215; // a value of the keyboard's own
        f.records.working[3].category = 5;
        f.open();
        QCOMPARE(f.list()->count(), 0);
        f.click(ProfileManagerDialog::NewArea);
        f.click(ProfileManagerDialog::NewArea);
        // Names count up from Profile_1, and both files must equal the working bytes.
        QCOMPARE(f.listed(), (QStringList{"Profile_1", "Profile_2"}));
        const auto working = keymapFileBytes(f.images.working, f.records.working);
        QCOMPARE(readWholeFile(f.file("Profile_1")), std::optional(working));
        QCOMPARE(readWholeFile(f.file("Profile_2")), std::optional(working));
    }

    void menuItemTexts_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("English") << Language::English << QStringList{"New", "Copy", "Save", "Load", "Delete"};
        QTest::newRow("Chinese") << Language::Chinese << QStringList{"新建", "复制", "保存", "加载", "删除"};
    }
    void menuItemTexts() {
        QFETCH(Language, language);
        QFETCH(QStringList, texts);
        ProfileFixture f(language);
        f.open();
        QStringList shown;
        // The same polling as for the macro menu: the press opens the menu modally, so a 20 ms
        // timer reads the texts and then closes the menu.
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, [&shown, timer] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                timer->stop();
                shown = testing::menuTexts(*menu);
                menu->close();
            }
        });
        timer->start(20);
        QTest::mousePress(f.list()->viewport(), Qt::RightButton, {}, QPoint(50, 300));
        QCOMPARE(shown, texts);
    }

    void copyWithNothingSelectedAsks_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::newRow("English") << Language::English << "Please select a profile to copy\n"
                                 << "Profile";
        QTest::newRow("Chinese") << Language::Chinese << "请选择一个配置拷贝"
                                 << "配置管理";
    }
    void copyWithNothingSelectedAsks() {
        QFETCH(Language, language);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        ProfileFixture f(language);
        f.open();
        f.click(ProfileManagerDialog::NewArea);
        f.list()->clearSelection();
        // At the default point no row is under the pointer, so Copy has no profile. The result is
        // one notice with the row's text and caption, and still only one profile.
        f.menuCommand("copyProfile"); // on the empty part of the list
        QCOMPARE(f.prompts.notices.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(f.prompts.notices[0]), text);
        QCOMPARE(QString::fromStdString(f.prompts.noticeCaptions[0]), caption);
        QCOMPARE(f.list()->count(), 1);
    }

    void copyMakesASecondFile() {
        ProfileFixture f;
        f.open();
        f.click(ProfileManagerDialog::NewArea);
        f.list()->setCurrentRow(0);
        // Copy writes a second file whose bytes equal Profile_1's; its name is read from the list.
        f.menuCommand("copyProfile");
        QCOMPARE(f.list()->count(), 2);
        QCOMPARE(readWholeFile(f.file(f.listed()[1].toStdString())), readWholeFile(f.file("Profile_1")));
    }

    void renameInPlace() {
        ProfileFixture f;
        f.open();
        f.click(ProfileManagerDialog::NewArea);
        f.click(ProfileManagerDialog::NewArea);
        // Renaming row 0 renames its file on disk, and the list then shows Profile_2 before Zeta.
        f.rename(0, QStringLiteral("Zeta"));
        QVERIFY(std::filesystem::exists(f.file("Zeta")));
        QCOMPARE(f.listed(), (QStringList{"Profile_2", "Zeta"}));
        QVERIFY(!std::filesystem::exists(f.file("Profile_1")));
        // A name that is taken brings the old name back; no file changes.
        f.rename(1, QStringLiteral("Profile_2"));
        QCOMPARE(f.listed(), (QStringList{"Profile_2", "Zeta"}));
        QVERIFY(std::filesystem::exists(f.file("Zeta")));
        // A name that would leave the folder is refused.
        f.rename(1, QStringLiteral("../escape"));
        QCOMPARE(f.prompts.notices.size(), std::size_t{1});
        QCOMPARE(f.listed(), (QStringList{"Profile_2", "Zeta"}));
        QVERIFY(!std::filesystem::exists(f.folder().parent_path() / "escape.bin"));
        QVERIFY(!f.prompts.notices.empty());
    }

    void saveAndLoadThroughTheMenu() {
        ProfileFixture f;
        f.open();
        f.click(ProfileManagerDialog::NewArea);
        f.list()->setCurrentRow(0);
        // lightEffect is changed after the profile exists, so Save must write the current working
        // bytes, not the ones New stored.
        f.images.working.lightEffect = 9;
        f.menuCommand("saveProfile");
        QCOMPARE(readWholeFile(f.file("Profile_1")), std::optional(f.workingBytes()));
        // Each says so in the manager; a cancelled load says nothing.
        QVERIFY(controls::passingNotice(f.dialog.get()));
        QCOMPARE(controls::passingNotice(f.dialog.get())->text(), QStringLiteral("Profile saved."));
        // Deleting the notice lets the next check see whether a load makes a new one.
        delete controls::passingNotice(f.dialog.get());
        // With no open answer the file chooser is cancelled, and the load shows no notice.
        f.prompts.openAnswer.reset();
        f.menuCommand("loadProfile");
        QVERIFY(!controls::passingNotice(f.dialog.get()));

        // Load a configuration from elsewhere: it replaces the working one and the profile.
        KeyboardState other;
        other.lightEffect = 2;
        HostKeyRecords otherRecords{};
        otherRecords[5].category = 7;
        const std::filesystem::path outside = std::filesystem::path(f.dir.path().toStdString()) / "elsewhere.bin";
        // A configuration file outside the profile folder, with its own values for lightEffect and
        // record 5.
        QVERIFY(writeFileAtomically(outside, keymapFileBytes(other, otherRecords)).ok());
        f.prompts.openAnswer = outside;
        f.list()->setCurrentRow(0);
        // Loading replaces the working images and records and rewrites Profile_1 with them.
        f.menuCommand("loadProfile");
        QCOMPARE(f.images.working.lightEffect, uint8_t{2});
        QCOMPARE(f.records.working[5].category, uint8_t{7});
        QCOMPARE(readWholeFile(f.file("Profile_1")), std::optional(f.workingBytes()));
        QVERIFY(controls::passingNotice(f.dialog.get()));
        QCOMPARE(controls::passingNotice(f.dialog.get())->text(),
                 QStringLiteral("Profile loaded: Save sends it to the keyboard."));
    }

    // Save's export chooser starts with an empty name, takes a new name (the suffix added only
    // where the name has none) without a word, and asks before it replaces an existing file:
    // No keeps the file, Yes replaces it.
    void saveChooserTakesANewNameAndAsksBeforeReplacing() {
        ProfileFixture f;
        // Real boxes, parented to the dialog, answer here, so the real file chooser and the real
        // question appear.
        QtUserPrompts desktop;
        f.answering = &desktop;
        f.open();
        desktop.setParent(f.dialog.get());
        f.click(ProfileManagerDialog::NewArea);
        f.list()->setCurrentRow(0);
        const std::filesystem::path exportFolder = std::filesystem::path(f.dir.path().toStdString());
        const std::filesystem::path target = exportFolder / "target.bin";
        // An existing export target of 19 bytes of 0xAB, whose content the replace checks compare
        // against.
        const std::vector<uint8_t> old(19, 0xAB);
        QVERIFY(writeFileAtomically(target, old).ok());

        // Types `name` into the export chooser and presses Enter; `replace` answers the question
        // about replacing a file (none may come without it). What the chooser showed comes back.
        struct Seen {
            QString startName, suffix, question;
            QStringList filters;
            bool saveMode = false, closed = false;
        };
        // Registers a handler for the next QFileDialog and then runs Save. The handler notes what
        // the chooser shows and arms a QMessageBox handler only when replace has a value. It then
        // types the full path and Return, and rejects the chooser if it is still open so Save
        // returns.
        auto exportAs = [&](const QString &name, std::optional<bool> replace) {
            Seen seen;
            whenModalOpens(
                {},
                [&](QWidget &window) {
                    auto &chooser = static_cast<QFileDialog &>(window);
                    auto *field = chooser.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                    QVERIFY2(field, "the chooser has no file name field");
                    seen.startName = field->text();
                    seen.filters = chooser.nameFilters();
                    seen.suffix = chooser.defaultSuffix();
                    seen.saveMode = chooser.acceptMode() == QFileDialog::AcceptSave;
                    if (replace)
                        whenModalOpens(
                            {},
                            [&seen, yes = *replace](QWidget &box) {
                                auto &message = static_cast<QMessageBox &>(box);
                                seen.question = message.text();
                                message.button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
                            },
                            "QMessageBox");
                    field->clear();
                    typeInto(chooser, QString::fromStdString(exportFolder.string()) + QLatin1Char('/') + name);
                    pressKey(chooser, Qt::Key_Return);
                    seen.closed = !chooser.isVisible();
                    if (!seen.closed)
                        chooser.reject();
                },
                "QFileDialog");
            f.menuCommand("saveProfile");
            return seen;
        };

        // A new name without a suffix gives an empty start name, one bin filter, default suffix
        // bin and save mode. No question and no notice appear, and the file written is fresh.bin.
        const Seen fresh = exportAs(QStringLiteral("fresh"), std::nullopt);
        QCOMPARE(fresh.startName, QString());
        QCOMPARE(fresh.filters, QStringList{"bin Files(*.bin)"});
        QCOMPARE(fresh.suffix, QStringLiteral("bin"));
        QVERIFY(fresh.saveMode);
        QVERIFY(fresh.closed);
        QCOMPARE(readWholeFile(exportFolder / "fresh.bin"), std::optional(f.workingBytes()));
        QVERIFY(f.prompts.notices.empty());

        // A name that already ends in .bin gets no second suffix.
        const Seen named = exportAs(QStringLiteral("named.bin"), std::nullopt);
        QVERIFY(named.closed);
        QCOMPARE(readWholeFile(exportFolder / "named.bin"), std::optional(f.workingBytes()));
        QVERIFY(!std::filesystem::exists(exportFolder / "named.bin.bin"));

        // The question names target.bin, and No keeps its 19 bytes.
        const Seen kept = exportAs(QStringLiteral("target.bin"), false);
        QVERIFY2(kept.question.contains(QStringLiteral("target.bin")), qPrintable(kept.question));
        QCOMPARE(readWholeFile(target), std::optional(old));

        // Typing target without a suffix still reaches target.bin, so the question comes, and Yes
        // replaces the content with the working bytes. Profile_1 also still holds those bytes.
        const Seen replaced = exportAs(QStringLiteral("target"), true);
        QVERIFY2(replaced.question.contains(QStringLiteral("target.bin")), qPrintable(replaced.question));
        QVERIFY(replaced.closed);
        QCOMPARE(readWholeFile(target), std::optional(f.workingBytes()));
        QCOMPARE(readWholeFile(f.file("Profile_1")), std::optional(f.workingBytes()));
    }

    void deleteButtonAsksAndKeepsTheLastProfile() {
        ProfileFixture f;
        f.open();
        f.click(ProfileManagerDialog::NewArea);
        f.click(ProfileManagerDialog::NewArea);
        f.list()->setCurrentRow(1);
        // The scripted confirmation answers No first, so both rows stay.
        f.prompts.confirmAnswer = false;
        f.click(ProfileManagerDialog::DeleteArea);
        QCOMPARE(f.list()->count(), 2);
        f.prompts.confirmAnswer = true;
        f.list()->setCurrentRow(1);
        // Answering Yes removes Profile_2 along with its file.
        f.click(ProfileManagerDialog::DeleteArea);
        QCOMPARE(f.listed(), QStringList{"Profile_1"});
        QVERIFY(!std::filesystem::exists(f.file("Profile_2")));
        f.list()->setCurrentRow(0);
        // Deleting the last profile is refused with a notice, and the row stays.
        f.click(ProfileManagerDialog::DeleteArea);
        QCOMPARE(f.listed(), QStringList{"Profile_1"});
        QCOMPARE(f.prompts.notices.back(), std::string("Please keep a profile\n"));
    }

    void closingKeepsARenameBeingTyped() {
        ProfileFixture f;
        f.open();
        f.click(ProfileManagerDialog::NewArea);
        f.list()->setCurrentRow(0);
        QTest::mouseDClick(f.list()->viewport(), Qt::LeftButton, {}, f.list()->itemRectAt(0).center());
        QVERIFY(f.list()->editor());
        f.list()->editor()->selectAll();
        QTest::keyClicks(f.list()->editor(), QStringLiteral("Night"));
        // Closing with the editor still open commits the typed name: Night.bin exists and
        // Profile_1.bin is gone.
        f.click(ProfileManagerDialog::CloseArea);
        QVERIFY(!f.dialog->isVisible());
        QVERIFY(std::filesystem::exists(f.file("Night")));
        QVERIFY(!std::filesystem::exists(f.file("Profile_1")));
    }

    void screenshots_data() {
        QTest::addColumn<Language>("language");
        QTest::newRow("english") << Language::English;
        QTest::newRow("chinese") << Language::Chinese;
    }
    void screenshots() {
        QFETCH(Language, language);
        ProfileFixture f(language);
        f.open();
        // Four New clicks fill the list and row 1 is selected for the shot. The New and Delete
        // areas are passed as labelled buttons to check.
        for (int i = 0; i < 4; ++i)
            f.click(ProfileManagerDialog::NewArea);
        f.list()->setCurrentRow(1);
        checkScreenshot(*f.dialog,
                        language == Language::Chinese ? QStringLiteral("profile_manager_chinese")
                                                      : QStringLiteral("profile_manager_english"),
                        {{"the button New", ProfileManagerDialog::areaRect(ProfileManagerDialog::NewArea)},
                         {"the button Delete", ProfileManagerDialog::areaRect(ProfileManagerDialog::DeleteArea)}});
    }
};

// QTEST_MAIN builds main, which creates the application and runs every private slot. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ProfileManagerTest)
#include "tst_profile_manager.moc"
