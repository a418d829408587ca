// The key assignment dialog's Basic, Macro and Advance pages driven like a user: the tree, the
// macro list, the choosers and their messages; the requests applied, checked in keymap.bin and the
// virtual keyboard; and an Open Folder key pressed on the keyboard opening its folder.
#include "DialogTestSupport.h"
#include "KeyAssignmentFixture.h"

#include "dialogs/KeyAssignmentDialog.h"
#include "dialogs/SkinnedDialogs.h"
#include "keymap/HostAction.h"
#include "keymap/RecordingShell.h"
#include "macro/MacroLibrary.h"

using namespace quenlar;
using namespace quenlar::dialogs;
using namespace quenlar::testing;

// Each slot builds its own KeyAssignmentFixture, so no dialog, record or keymap.bin state is
// carried from one test to the next.
class KeyMapPagesTest : public QObject {
    Q_OBJECT
private slots:
    // One row per language: the tree's group and function names and the notice text must all come
    // from that language's strings.
    void basicPageWantsAFunctionNotAGroup_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("function");
        QTest::newRow("English") << Language::English << "Media"
                                 << "Please select Sub item"
                                 << "Mute";
        QTest::newRow("Chinese") << Language::Chinese << "多媒体"
                                 << "请选择子项"
                                 << "静音";
    }
    void basicPageWantsAFunctionNotAGroup() {
        QFETCH(Language, language);
        QFETCH(QString, group);
        QFETCH(QString, message);
        QFETCH(QString, function);
        KeyAssignmentFixture f(language);
        f.open(kF1Key);
        f.click(KeyAssignmentDialog::PageBasic);
        QVERIFY(f.tree()->isVisible());
        // With no earlier assignment on F1, the Basic tree opens with Search as its current item.
        QCOMPARE(f.tree()->currentItem()->text(0),
                 language == Language::Chinese ? QStringLiteral("搜索") : QStringLiteral("Search"));
        // MatchExactly without MatchRecursive finds only top-level items, so this picks the group
        // itself, not a function inside it.
        const auto groups = f.tree()->findItems(group, Qt::MatchExactly);
        QCOMPARE(groups.size(), 1);
        f.tree()->setCurrentItem(groups.first());
        // Saving with a group selected must not close the dialog; it raises exactly one notice
        // through the fixture's prompts.
        f.click(KeyAssignmentDialog::Save);
        QVERIFY(f.dialog->isVisible());
        QCOMPARE(f.prompts.notices.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(f.prompts.notices[0]), message);
        QCOMPARE(f.prompts.noticeCaptions[0], std::string("tst_key_assignment_pages"));

        // MatchRecursive is needed here because functions sit below their groups in the tree.
        const auto items = f.tree()->findItems(function, Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(items.size(), 1);
        f.tree()->setCurrentItem(items.first());
        f.click(KeyAssignmentDialog::Save);
        QVERIFY(f.closedWithOk());
        QCOMPARE(f.request().category, AssignmentCategory::Basic);
        // Applying the request writes keymap.bin; readKeymapFile().first is the key state, whose
        // action for F1's matrix slot is compared.
        f.applyRequest(kF1Key);
        QCOMPARE(f.readKeymapFile().first.keyAction(keyAt(kF1Key).matrixSlot()), (KeyAction{3, 0, 0xE2, 0}));
    }
    void aBasicRecordOpensOnItsFunction() {
        KeyAssignmentFixture f(Language::Chinese);
        HostKeyRecord &record = f.records.working[kF1Key];
        record.category = 3;
        record.keyData[0] = 0; // Task Management: 0, E0, E2, 4C
        record.keyData[1] = 0xE0;
        record.keyData[2] = 0xE2;
        record.keyData[3] = 0x4C;
        // Opening an existing Basic record must pick the Basic page and select the function the
        // stored bytes name.
        f.open(kF1Key);
        QCOMPARE(f.dialog->state().page(), AssignmentPage::Basic);
        QCOMPARE(f.tree()->currentItem()->text(0), QStringLiteral("任务管理器"));
        // The function's group is expanded so the selected item is visible.
        QVERIFY(f.tree()->currentItem()->parent()->isExpanded());
    }
    void advanceStartupStoresTheProgram() {
        KeyAssignmentFixture f;
        f.open(kF1Key);
        f.click(KeyAssignmentDialog::PageAdvance);
        // The fake prompts answer the next file chooser with this path instead of showing a
        // window.
        f.prompts.fileAnswer = std::filesystem::path("/home/player/Games/Run.exe");
        f.click(KeyAssignmentDialog::browseRect(1).center());
        // Each opened chooser is logged as its filter and its purpose joined by a bar, so one
        // entry means one chooser.
        QCOMPARE(f.prompts.choosers, std::vector<std::string>{"Programs and desktop entries (*)|programs"});
        QCOMPARE(f.dialog->state().selectedRow(), 1);
        // The field shows the short form: this 26-character path is longer than 13, so only ".."
        // and the last part, "Run.exe", remain.
        QCOMPARE(shortPathForField(f.request().actionPath), std::u16string(u"../Run.exe"));
        checkScreenshot(*f.dialog, QStringLiteral("key_assignment_advance_chosen_english"));
        f.click(KeyAssignmentDialog::Save);
        QVERIFY(f.closedWithOk());
        QCOMPARE(f.request().category, AssignmentCategory::Startup);
        f.applyRequest(kF1Key);
        const auto [state, records] = f.readKeymapFile();
        // The record in keymap.bin keeps the full path, not the short form shown in the field.
        QCOMPARE(records[kF1Key].category, uint8_t{5});
        QCOMPARE(records[kF1Key].actionPathText(), std::u16string(u"/home/player/Games/Run.exe"));
        QCOMPARE(state.keyAction(keyAt(kF1Key).matrixSlot()), (KeyAction{10, 0, 0x70, 0}));
    }
    // Paths of up to 13 characters stay whole ("/abc/defg.txt" has exactly 13); longer ones become
    // ".." plus the last part, which keeps its trailing separator, and a long name with no
    // separator stays whole.
    void pathFieldShortForm_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short stays") << "/tmp/a.mp3"
                                     << "/tmp/a.mp3";
        QTest::newRow("exactly 13") << "/abc/defg.txt"
                                    << "/abc/defg.txt";
        QTest::newRow("long") << "/home/u/Music/song.mp3"
                              << "../song.mp3";
        QTest::newRow("ending in a separator") << "/home/user/Music/"
                                               << "../Music/";
        QTest::newRow("no separator") << "averyveryverylongname"
                                      << "averyveryverylongname";
    }
    void pathFieldShortForm() {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdU16String(shortPathForField(path.toStdU16String())), shown);
    }
    void advanceSaveWithoutARowRestoresTheKey() {
        KeyAssignmentFixture f;
        f.records.working[kF1Key].category = 6; // an earlier Open File
        f.records.working[kF1Key].setActionPath(u"/tmp/notes.txt");
        f.open(kF1Key);
        // An Open File record opens on Advance with row 2 selected.
        QCOMPARE(f.dialog->state().selectedRow(), 2);
        f.click(KeyAssignmentDialog::PageSingle);
        // After the round trip through Single, Save yields RestoreKey rather than the earlier Open
        // File row.
        f.click(KeyAssignmentDialog::PageAdvance);
        f.click(KeyAssignmentDialog::Save);
        QVERIFY(f.closedWithOk());
        QCOMPARE(f.request().category, AssignmentCategory::RestoreKey);
    }
    void folderChooserRefusesNothingAndTooLong_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << "Please select a folder\n";
        // A slash plus 300 letters gives a 301-character path, past the 255 allowed.
        QTest::newRow("too long") << QString(300, QLatin1Char('d')).prepend("/")
                                  << "The path is too long: it can have at most 255 characters.\n";
    }
    void folderChooserRefusesNothingAndTooLong() {
        QFETCH(QString, answer);
        QFETCH(QString, message);
        KeyAssignmentFixture f;
        f.open(kF1Key);
        f.click(KeyAssignmentDialog::PageAdvance);
        f.prompts.folderAnswer = std::filesystem::path(answer.toStdString());
        f.click(KeyAssignmentDialog::browseRect(3).center());
        QCOMPARE(f.prompts.choosers, std::vector<std::string>{"folder|modification path"});
        QCOMPARE(f.prompts.notices.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(f.prompts.notices[0]), message);
        // A refused answer lights row 3 but leaves no row selected and no path in the request.
        QCOMPARE(f.dialog->state().selectedRow(), kNoRow);
        QCOMPARE(f.dialog->state().litRow(), 3);
        QVERIFY(f.request().actionPath.empty());
    }
    void macroRecordOpensOnItsMacroAndBindsIt() {
        KeyAssignmentFixture f;
        // Two macros are added so the record can point at the second; the list's names follow
        // their order, Macro_002 being index 1.
        appendNewMacro(f.macros);
        appendNewMacro(f.macros);
        HostKeyRecord &record = f.records.working[kF1Key];
        record.category = 2;
        record.keyData[0] = 4;
        record.keyData[1] = 1;
        record.keyData[2] = 1;
        // Category 2 makes the dialog open on the Macro page with the macro the record names
        // already current.
        f.open(kF1Key);
        QCOMPARE(f.dialog->state().page(), AssignmentPage::Macro);
        QVERIFY(f.macroList()->isVisible());
        QCOMPARE(f.macroList()->count(), 2);
        QCOMPARE(f.macroList()->currentItem()->text(), QStringLiteral("Macro_002"));
        f.click(KeyAssignmentDialog::Save);
        QVERIFY(f.closedWithOk());
        QCOMPARE(f.request().category, AssignmentCategory::Macro);
        QCOMPARE(f.request().macroIndex, 1);
        f.applyRequest(kF1Key);
        // The stored bytes reach keymap.bin and then the virtual keyboard unchanged, as the two
        // comparisons check.
        QCOMPARE(f.readKeymapFile().first.keyAction(keyAt(kF1Key).matrixSlot()), (KeyAction{4, 1, 1, 0}));
        QVERIFY(f.writeToKeyboard());
        QCOMPARE(f.keyboardAction(kF1Key), (KeyAction{4, 1, 1, 0}));
    }
    void macroPageWithoutASelectionRestoresTheKeyEnabled() {
        KeyAssignmentFixture f;
        // One macro exists, but Macro is opened with none selected, so Save falls back to
        // restoring the key.
        appendNewMacro(f.macros);
        f.open(kF1Key);
        f.click(KeyAssignmentDialog::PageMacro);
        f.click(KeyAssignmentDialog::DisableBox);
        f.click(KeyAssignmentDialog::Save);
        QVERIFY(f.closedWithOk());
        QCOMPARE(f.request().category, AssignmentCategory::RestoreKey);
        // After the single click on the Disable box, the request still carries the key as enabled.
        QVERIFY(f.request().keyEnabled);
    }
    // Assign Open Folder, apply, Save to the keyboard, press the key on the keyboard: the desktop
    // is asked to open the folder.
    void openFolderKeyOpensTheFolderWhenPressed() {
        KeyAssignmentFixture f;
        // The folder name holds a space, so the path must pass through the dialog, keymap.bin and
        // the shell whole.
        const std::string folder = (f.dataFolder() / "Shared Music").string();
        f.prompts.folderAnswer = std::filesystem::path(folder);
        QWidget mainWindow;
        mainWindow.show();
        // runKeyAssignment blocks in the modal dialog, so the clicks are registered first and run
        // once a window of that class opens; they click at the dialog's own button rectangles.
        whenModalOpens(QStringLiteral("KeyAssignmentDialog"), [&](QWidget &dialog) {
            QTest::mouseClick(&dialog, Qt::LeftButton, {},
                              KeyAssignmentDialog::buttonRect(KeyAssignmentDialog::PageAdvance).center());
            // Browse on row 3 opens the folder chooser, which the fake prompts answer with
            // folderAnswer.
            QTest::mouseClick(&dialog, Qt::LeftButton, {}, KeyAssignmentDialog::browseRect(3).center());
            QTest::mouseClick(&dialog, Qt::LeftButton, {},
                              KeyAssignmentDialog::buttonRect(KeyAssignmentDialog::Save).center());
        });
        // SkinnedDialogs runs the real dialog with the fixture's prompts, images, records and
        // macros, as the main window would.
        SkinnedDialogs dialogs(f.prompts);
        DialogContext context{
            Language::English, programFolder().toStdString(), f.dataFolder(), f.images, f.records, f.macros, f.names};
        const std::optional<AssignmentRequest> request = dialogs.runKeyAssignment(&mainWindow, context, kF1Key);
        QVERIFY(request.has_value());
        QCOMPARE(request->category, AssignmentCategory::OpenFolder);
        QVERIFY(f.apply(kF1Key, *request).ok());
        QVERIFY(f.writeToKeyboard());
        // The press goes through the virtual keyboard, which must report one host code for F1's
        // Open Folder action.
        QVERIFY(f.keyboard.pressKey(kF1Key));
        const std::vector<uint8_t> codes = f.waitForHostCodes(1);
        QCOMPARE(codes, std::vector<uint8_t>{0x70});
        // The main window's handler: the records as saved in keymap.bin.
        RecordingShell shell;
        // runHostAction reads the records saved in keymap.bin, not the fixture's working copy, so
        // this also checks the saved path.
        QCOMPARE(runHostAction(codes[0], f.readKeymapFile().second, shell), HostActionOutcome::Started);
        QCOMPARE(shell.calls.size(), std::size_t{1});
        QCOMPARE(shell.calls[0].what, std::string("folder"));
        QCOMPARE(shell.calls[0].path, folder);
    }
};

// QTEST_MAIN supplies main, and the moc include is needed because Q_OBJECT is declared in this
// .cpp file.
QTEST_MAIN(KeyMapPagesTest)
#include "tst_key_assignment_pages.moc"
