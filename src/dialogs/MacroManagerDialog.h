#pragma once
// MacroManagerDialog: the macro manager window. It shows the macro list, the selected macro's event
// list, the record button, the delay and loop options and the loop field, and forwards every
// click, menu command, in-place edit and captured key to MacroEditSession, which holds all the
// logic. The key capture records presses and releases while the session asks for it.

#include "controls/TransparentListBox.h"
#include "dialogs/SkinnedDialog.h"
#include "macro/MacroEditSession.h"
#include "platform/KeyCapture.h"

#include <QLineEdit>
#include <QTimer>

#include <array>
#include <memory>

namespace quenlar::dialogs {

class MacroManagerDialog : public SkinnedDialog {
    Q_OBJECT
public:
    static constexpr int kNameTimerMs = 100;
    // While recording, Escape held down this long stops the recording from the keyboard.
    static constexpr int kEscapeHoldMs = 1000;

    enum HotSpot { Record, DelayBox, LoopBox, New, Delete, Ok, Cancel, HotSpotCount };

    MacroManagerDialog(const QString &programFolder, Language language, const KeyNameTable &names, UserPrompts &prompts,
                       MacroClock clock = steadyMacroClock(), QWidget *parent = nullptr);
    ~MacroManagerDialog() override;

    // Opening: starts from a copy of the master table.
    void prepare(const MacroTable &master);
    // The working table; after OK it is what the caller copies into the master table.
    const MacroTable &workingTable() const { return session_->workingTable(); }
    MacroEditSession &session() { return *session_; }
    KeyCapture &keyCapture() { return capture_; }
    static QRect hotSpotRect(HotSpot spot);
    // 1 when the hot spot shows its second image: a button under the pointer, a ticked box.
    int hotSpotState(HotSpot spot) const;
    std::vector<controls::DrawnControl> drawnControls() override;

protected:
    void compose(QPainter &painter) override;
    bool onButton(const QPoint &point) const override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;
    std::vector<controls::FocusStop> focusButtons() const override;
    void pressButton(int id) override;
    bool menuByKey(QWidget *focus) override;
    void cancelByKey() override;
    bool acceptByKey(QWidget *focus) override;

private:
    std::optional<HotSpot> hotSpotAt(const QPoint &point) const;
    void click(HotSpot spot);
    void showContextMenu(const QPoint &globalPos);
    void copyNamesFromList();
    void refreshMacroList();
    void refreshEventList();
    void refreshOptions();
    void onHookKey(int vk, bool release);

    KeyCapture capture_;
    std::unique_ptr<MacroEditSession> session_;
    controls::TransparentListBox *macroList_;
    controls::TransparentListBox *eventList_;
    QLineEdit *loopField_;
    QTimer nameTimer_;
    QTimer escapeHeld_; // while recording: Escape held this long stops the recording
    bool copyingNames_ = false;
    bool updatingLists_ = false;
};

} // namespace quenlar::dialogs
