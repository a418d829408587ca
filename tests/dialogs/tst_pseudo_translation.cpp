// Every text the three dialogs show goes through the translation catalogue: under a
// pseudo-translation that wraps each text in markers, no painted text, widget text, list or tree
// item or menu entry is left without them. The user's own names (macros, profiles, recorded
// keys) are data, not texts of the program, and are left out. Another window is checked the same
// way: open it, collect drawn, child and menu texts, compare with untranslated().
#include "DialogTestSupport.h"
#include "KeyAssignmentFixture.h"
#include "MacroFixture.h"
#include "PseudoTranslation.h"

#include "dialogs/ProfileManagerDialog.h"
#include "keymap/KeymapFile.h"

#include <QTemporaryDir>

using namespace quenlar;
using namespace quenlar::dialogs;
using namespace quenlar::testing;

namespace {

QList<VisibleText> drawn(SkinnedDialog &dialog, const QString &where) {
    dialog.composeImage();
    QList<VisibleText> found;
    for (const QString &text : dialog.drawnTexts())
        found.append({where, text});
    return found;
}

} // namespace

class PseudoTranslationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(QCoreApplication::installTranslator(&pseudo_)); }

    // The wrapping itself: a catalogue text is wrapped, and the check tells wrapped from bare.
    void markersShowTheCatalogue() {
        QCOMPARE(QCoreApplication::translate("quenlar::dialogs::KeyAssignmentDialog", "Save"),
                 QStringLiteral("\u27E6Save\u27E7"));
        QVERIFY(pseudoTranslated(QStringLiteral("\u27E6Current Key:\u27E7Esc")));
        QVERIFY(pseudoTranslated(QStringLiteral("120 / 3 ...")));
        QVERIFY(!pseudoTranslated(QStringLiteral("Save")));
        QVERIFY(!pseudoTranslated(QStringLiteral("保存")));
    }

    void keyAssignmentDialog() {
        KeyAssignmentFixture f;
        f.open(kF1Key);
        QList<VisibleText> texts;
        const struct {
            KeyAssignmentDialog::Button button;
            const char *page;
        } pages[] = {{KeyAssignmentDialog::PageSingle, "Single/Combine page"},
                     {KeyAssignmentDialog::PageMacro, "Macro page"},
                     {KeyAssignmentDialog::PageBasic, "Basic page"},
                     {KeyAssignmentDialog::PageAdvance, "Advance page"}};
        for (const auto &page : pages) {
            f.click(page.button);
            QCOMPARE(int(f.dialog->state().page()), int(&page - pages));
            texts += drawn(*f.dialog, QString::fromLatin1(page.page));
            texts += childTexts(*f.dialog, {QStringLiteral("macroList")});
        }
        QVERIFY(!f.tree()->topLevelItem(0)->text(0).isEmpty());
        f.click(KeyAssignmentDialog::PageSingle);
        texts +=
            popupTexts([&] { emit f.edit("combineEdit")->customContextMenuRequested(QPoint(5, 5)); }, kModalDeadlineMs);
        QVERIFY2(texts.size() > 20, "the dialog's texts were found");
        QVERIFY2(untranslated(texts).isEmpty(), qPrintable(untranslated(texts)));
    }

    void macroManager() {
        MacroFixture f(2);
        f.open();
        const QStringList userData{QStringLiteral("macroList"), QStringLiteral("eventList")};
        QList<VisibleText> texts = drawn(*f.dialog, QStringLiteral("macro manager"));
        texts += childTexts(*f.dialog, userData);
        // The record button's label while recording.
        f.click(MacroManagerDialog::Record);
        QVERIFY(f.dialog->session().recording());
        texts += drawn(*f.dialog, QStringLiteral("macro manager, recording"));
        f.click(MacroManagerDialog::Record);
        QVERIFY(!f.dialog->session().recording());
        QVERIFY(f.list("eventList"));
        texts += popupTexts(
            [&] { QTest::mouseRelease(f.list("eventList")->viewport(), Qt::RightButton, {}, QPoint(20, 20)); },
            kModalDeadlineMs);
        QVERIFY2(texts.size() > 15, "the dialog's texts were found");
        QVERIFY2(untranslated(texts).isEmpty(), qPrintable(untranslated(texts)));
    }

    void profileManager() {
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        KeyboardImages images;
        HostKeyRecordImages records;
        ProfileManagerDialog dialog(programFolder(), Language::English,
                                    std::filesystem::path(dir.path().toStdString()) / "Configure", prompts,
                                    images.working, records.working, images.synced);
        dialog.prepare(QPoint(100, 80));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *list = dialog.findChild<controls::TransparentListBox *>(QStringLiteral("profileList"));
        QVERIFY(list);
        QList<VisibleText> texts = drawn(dialog, QStringLiteral("profile manager"));
        texts += childTexts(dialog, {QStringLiteral("profileList")});
        texts += popupTexts([&] { QTest::mousePress(list->viewport(), Qt::RightButton, {}, QPoint(100, 400)); },
                            kModalDeadlineMs);
        QVERIFY2(texts.size() >= 8, "the dialog's texts were found");
        QVERIFY2(untranslated(texts).isEmpty(), qPrintable(untranslated(texts)));

        // The profile store's own messages reach the boxes as texts of the catalogue too.
        prompts.show = translatedUtf8; // as the message boxes show them
        dialog.store().copyProfile(ProfileStore::kNoSelection);
        QCOMPARE(prompts.notices.size(), std::size_t{1});
        const QString notice = QString::fromStdString(prompts.notices[0]);
        QCOMPARE(notice, kPseudoOpen + QStringLiteral("Please select a profile to copy\n") + kPseudoClose);
        QVERIFY2(pseudoTranslated(QString::fromStdString(prompts.noticeCaptions[0])),
                 prompts.noticeCaptions[0].c_str());
    }

private:
    PseudoTranslator pseudo_;
};

QTEST_MAIN(PseudoTranslationTest)
#include "tst_pseudo_translation.moc"
