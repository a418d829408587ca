#pragma once
// A macro manager over a macro library with a hand-driven clock, driven like a user.

#include "DialogTestSupport.h"
#include "translation/Catalogue.h"

#include "dialogs/MacroManagerDialog.h"
#include "macro/MacroLibrary.h"

namespace quenlar::testing {

using namespace std::chrono_literals;
using namespace quenlar::dialogs;

using Bytes = std::vector<uint8_t>;

struct MacroFixture {
    KeyNameTable names;
    ScriptedPrompts prompts;
    // The dialog's questions go to `prompts` unless this names other answers (the real boxes).
    UserPrompts *answering = nullptr;
    MacroTable master{};
    Language language;
    std::chrono::steady_clock::time_point now{std::chrono::seconds(1000)};
    std::unique_ptr<MacroManagerDialog> dialog;

    explicit MacroFixture(int macros = 1, Language lang = Language::English) : language(lang) {
        installCatalogue(lang);        // as the program does at start
        prompts.show = translatedUtf8; // the texts as the boxes show them
        for (int i = 0; i < macros; ++i)
            appendNewMacro(master);
    }
    void open() {
        dialog = std::make_unique<MacroManagerDialog>(programFolder(), language, names,
                                                      answering ? *answering : prompts, [this] { return now; });
        dialog->prepare(master);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }
    controls::TransparentListBox *list(const char *name) {
        return dialog->findChild<controls::TransparentListBox *>(QString::fromLatin1(name));
    }
    QLineEdit *loopField() { return dialog->findChild<QLineEdit *>(QStringLiteral("loopField")); }
    void click(MacroManagerDialog::HotSpot spot) {
        QTest::mouseClick(dialog.get(), Qt::LeftButton, {}, MacroManagerDialog::hotSpotRect(spot).center());
    }
    void press(Qt::Key key, bool autoRepeat = false) { send(QEvent::KeyPress, key, autoRepeat); }
    void release(Qt::Key key) { send(QEvent::KeyRelease, key, false); }
    void send(QEvent::Type type, Qt::Key key, bool autoRepeat) {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : dialog.get();
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(target, &event);
    }
    void type(Qt::Key key, std::chrono::milliseconds held = 0ms) {
        press(key);
        now += held;
        release(key);
    }
    QStringList lines() {
        QStringList out;
        for (int i = 0; i < list("eventList")->count(); ++i)
            out << list("eventList")->item(i)->text();
        return out;
    }
    const MacroRecord &record(int i) const { return dialog->workingTable()[i]; }
    static Bytes head(const MacroStream &stream, std::size_t n) { return Bytes(stream.begin(), stream.begin() + n); }
    // Right-click on the event list and pick a command from its menu.
    // The right-click menu's `action`, clicked on the selected line (a right-click selects the
    // line under it), or below the lines when none is selected.
    void menuCommand(const char *action) {
        choosePopupAction(action);
        auto *events = list("eventList");
        QListWidgetItem *selected = events->currentItem();
        const QPoint at =
            selected ? events->visualItemRect(selected).center() : QPoint(20, events->viewport()->height() - 2);
        QTest::mouseClick(events->viewport(), Qt::RightButton, {}, at);
    }
    // The right-click menu's `action`, clicked on line `row`.
    void menuCommandOnLine(const char *action, int row) {
        choosePopupAction(action);
        auto *events = list("eventList");
        QTest::mouseClick(events->viewport(), Qt::RightButton, {}, events->visualItemRect(events->item(row)).center());
    }
    void recordAB() {
        click(MacroManagerDialog::Record);
        type(Qt::Key_A);
        type(Qt::Key_B);
        click(MacroManagerDialog::Record);
    }
};

} // namespace quenlar::testing
