/*
 * Implements the macro manager window on SkinnedDialog: painted hot spots from kHotSpots, two
 * transparent lists and a loop field, all backed by a MacroEditSession that the constructor
 * creates. A user action goes to the session first. The window then rebuilds what it shows from
 * the session with refreshMacroList, refreshEventList and refreshOptions, so the session is the
 * one source of the lists' contents. updatingLists_ keeps those rebuilds from feeding selection
 * changes back into the session, and copyingNames_ keeps copyNamesFromList from re-entering
 * itself. prepare loads the table; from then on the name timer copies typed names into the session
 * until done stops it.
 */
#include "dialogs/MacroManagerDialog.h"

#include "controls/ListEditRules.h"
#include "controls/SkinFont.h"
#include "dialogs/MacroEventMenu.h"

#include <QFontMetrics>
#include <QIntValidator>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>

namespace quenlar::dialogs {

namespace {

// The entries must follow the HotSpot enum's order (Record, DelayBox, LoopBox, New, Delete, Ok,
// Cancel). hotSpotAt casts an index found here back to HotSpot, and compose, hotSpotRect and
// focusButtons index the array by enum value. The two tick boxes share one image pair, and the
// four small buttons share another.
const std::array<SkinButton, MacroManagerDialog::HotSpotCount> kHotSpots{{
    {inclusive(290, 100, 379, 124), "Record-normal.png", "Record-over.png"},
    {inclusive(368, 168, 382, 182), "Pane.png", "PaneMakingTick.png"},
    {inclusive(296, 315, 310, 329), "Pane.png", "PaneMakingTick.png"},
    {inclusive(20, 368, 77, 392), "button-new-normal.png", "button-new-over.png"},
    {inclusive(80, 368, 137, 392), "button-new-normal.png", "button-new-over.png"},
    {inclusive(280, 400, 337, 424), "button-new-normal.png", "button-new-over.png"},
    {inclusive(340, 400, 397, 424), "button-new-normal.png", "button-new-over.png"},
}};

constexpr int kTextHeight = 15;
constexpr int kLabelMargin = 2; // between a label's end and its button's right edge

// Only the two tick boxes are not buttons. mouseMoveEvent uses this to leave the hover state alone
// over them.
bool isButton(MacroManagerDialog::HotSpot spot) {
    return spot != MacroManagerDialog::DelayBox && spot != MacroManagerDialog::LoopBox;
}

// Converts with an explicit length, so the view need not end in a null character.
QString fromView(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// keyCaptured is routed through onHookKey, which updates the Escape-hold timer before handing the
// key to the session.
MacroManagerDialog::MacroManagerDialog(const QString &programFolder, Language language, const KeyNameTable &names,
                                       UserPrompts &prompts, MacroClock clock, QWidget *parent)
    : SkinnedDialog(programFolder, language, controls::SkinWindow::MacroManager, parent) {
    setObjectName(QStringLiteral("MacroManagerDialog"));
    capture_.setMacroWindow(this);
    session_ = std::make_unique<MacroEditSession>(names, prompts, capture_, std::move(clock));
    connect(&capture_, &KeyCapture::keyCaptured, this, &MacroManagerDialog::onHookKey);
    sizeToBackground(QStringLiteral("MacroManagement.png"));

    // Both lists share the same look, y position and size and differ only in x, name and edit
    // mode. Each is parented to the dialog, which owns it.
    auto makeList = [this](const char *name, int x, controls::ListEditMode mode) {
        auto *list = new controls::TransparentListBox(this);
        list->setObjectName(QString::fromLatin1(name));
        list->setGeometry(x, 80, 113, 275);
        list->setAppearance(Qt::black, 2, 16, QStringLiteral("Arial"), Qt::white, QColor(0, 255, 255), true);
        list->setEditMode(mode);
        // An in-place edit starting in either list stops recording.
        connect(list, &controls::TransparentListBox::listEditBegin, this, [this] {
            session_->editStarting();
            update();
        });
        return list;
    };
    macroList_ = makeList("macroList", 20, controls::ListEditMode::PlainRename);
    eventList_ = makeList("eventList", 150, controls::ListEditMode::DelayEdit);
    // The filter lets eventFilter take the right button on the event list for the context menu.
    eventList_->viewport()->installEventFilter(this);

    // A user change of macro first saves typed names, then selects the macro in the session. A row
    // of -1 or one past the session's count selects none. The event list and options are then
    // rebuilt. Changes made while the window refills the lists are ignored.
    connect(macroList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (updatingLists_)
            return;
        copyNamesFromList();
        session_->selectMacro(row >= 0 && row < session_->macroCount() ? std::optional<int>(row) : std::nullopt);
        refreshEventList();
        refreshOptions();
    });
    // Only user changes reach the session; a row of -1 (no current row) clears the line selection.
    connect(eventList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!updatingLists_)
            session_->selectLine(row >= 0 ? std::optional<int>(row) : std::nullopt);
    });
    // A committed delay edit in the event list. The list writes the line itself; it is
    // rebuilt from the session afterwards, so a refused change shows the old delay again.
    connect(eventList_, &controls::TransparentListBox::delayEdited, this, [this](int line, int ms) {
        session_->editDelay(line, ms);
        // The rebuild is deferred to the next pass of the event loop, so the list is not cleared
        // from inside its own delayEdited signal.
        QTimer::singleShot(0, this, [this] { refreshEventList(); });
    });

    loopField_ = new QLineEdit(this);
    loopField_->setObjectName(QStringLiteral("loopField"));
    loopField_->setGeometry(296, 331, 84, 18);
    loopField_->setMaxLength(3);
    // Up to three digits, 0 to 999. An empty field is also accepted.
    loopField_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), loopField_));
    loopField_->setFrame(false);
    loopField_->setStyleSheet(QStringLiteral(
        "QLineEdit { background: rgb(16,16,18); color: white; border: 1px solid rgb(58,58,64); padding-left: 4px; }"
        "QLineEdit:disabled { color: rgb(110,110,118); }"));
    // Every change of the field, typed or set by the window, is the selected macro's loop count.
    connect(loopField_, &QLineEdit::textChanged, this,
            [this](const QString &text) { session_->setLoopFieldText(text.toStdString()); });

    // onHookKey starts the timer on an Escape press and stops it on any other key or on Escape's
    // release. It therefore fires only when Escape stays down, with no other key, for
    // kEscapeHoldMs.
    escapeHeld_.setSingleShot(true);
    escapeHeld_.setInterval(kEscapeHoldMs);
    connect(&escapeHeld_, &QTimer::timeout, this, [this] {
        session_->stopRecordingByHeldKey(0x1B);
        refreshEventList();
        update();
    });
    // Not single-shot: once prepare starts it, it repeats every kNameTimerMs until done or the
    // destructor stops it.
    nameTimer_.setInterval(kNameTimerMs);
    connect(&nameTimer_, &QTimer::timeout, this, &MacroManagerDialog::copyNamesFromList);
}

MacroManagerDialog::~MacroManagerDialog() {
    // Stopping the timer first keeps copyNamesFromList from running against a session being
    // closed.
    nameTimer_.stop();
    session_->close();
}

void MacroManagerDialog::prepare(const MacroTable &master) {
    // Clears any hover state left from an earlier opening before the session loads the table and
    // the three parts are filled from it.
    setHoveredButton(std::nullopt);
    session_->open(master);
    refreshMacroList();
    refreshEventList();
    refreshOptions();
    nameTimer_.start();
}

void MacroManagerDialog::refreshMacroList() {
    // updatingLists_ stays set while the list is cleared and refilled, so the currentRowChanged
    // handler does not push row -1 and then the selected row back into the session. endEdit(false)
    // drops an edit in progress before its row disappears.
    updatingLists_ = true;
    macroList_->endEdit(false);
    macroList_->clear();
    for (int i = 0; i < session_->macroCount(); ++i)
        macroList_->addItem(fromView(session_->macroName(i)));
    if (const auto selected = session_->selectedMacro())
        macroList_->setCurrentRow(*selected);
    updatingLists_ = false;
    macroList_->viewport()->update();
}

void MacroManagerDialog::refreshEventList() {
    updatingLists_ = true;
    eventList_->endEdit(false);
    eventList_->clear();
    for (const EventLine &line : session_->lines())
        eventList_->addItem(QString::fromStdString(line.text));
    // An explicit -1 when the session has no selected line keeps the list's current row matching
    // the session after the refill.
    if (const auto selected = session_->selectedLine())
        eventList_->setCurrentRow(*selected);
    else
        eventList_->setCurrentRow(-1);
    if (const auto selected = session_->selectedLine())
        eventList_->scrollToItem(eventList_->item(*selected));
    updatingLists_ = false;
    eventList_->viewport()->update();
}

void MacroManagerDialog::refreshOptions() {
    // setText emits textChanged, so the constructor's handler passes the same text straight back
    // to setLoopFieldText.
    loopField_->setText(QString::fromStdString(session_->loopFieldText()));
    // The field can be edited only while loop mode is on.
    loopField_->setEnabled(session_->loopMode());
    update();
}

void MacroManagerDialog::copyNamesFromList() {
    // The names typed into the macro list reach the working table; a name the table cannot hold
    // is refused with a message and the list shows the old one again.
    if (copyingNames_ || macroList_->editor())
        return;
    copyingNames_ = true;
    // Only rows present both in the list and in the session are compared.
    const int count = std::min(macroList_->count(), session_->macroCount());
    for (int i = 0; i < count; ++i) {
        const std::u16string typed = macroList_->item(i)->text().toStdU16String();
        if (typed == session_->macroName(i))
            continue;
        // An accepted rename of the selected macro leaves the list as typed. An accepted rename of
        // any other macro rebuilds the list, events and options from the session.
        const bool wasSelected = session_->selectedMacro() == i;
        if (!session_->renameMacro(i, typed)) {
            // A refused name is put back from the session, so the list never shows a name the
            // table does not hold.
            macroList_->item(i)->setText(fromView(session_->macroName(i)));
        } else if (!wasSelected) {
            refreshMacroList();
            refreshEventList();
            refreshOptions();
        }
    }
    copyingNames_ = false;
}

void MacroManagerDialog::onHookKey(int vk, bool release) {
    // While recording every key is recorded; Escape held down alone for a moment stops it.
    // Its repeats are not recorded, and any other key, or Escape let go, is typing.
    constexpr int kEscape = 0x1B;
    // Example: Escape pressed while recording starts the 1000 ms timer, and its auto-repeat
    // presses leave it running. A release or any other key stops it before it fires. In both cases
    // the key still goes to the session, and the event list is rebuilt to show it.
    if (vk == kEscape && !release && session_->recording()) {
        if (!escapeHeld_.isActive())
            escapeHeld_.start();
    } else {
        escapeHeld_.stop();
    }
    session_->onHookKey(vk, release);
    refreshEventList();
}

QRect MacroManagerDialog::hotSpotRect(HotSpot spot) {
    return kHotSpots[spot].rect;
}

std::optional<MacroManagerDialog::HotSpot> MacroManagerDialog::hotSpotAt(const QPoint &point) const {
    // buttonAt gives an index into kHotSpots, which matches the enum value by the table's order.
    if (const std::optional<int> spot = buttonAt(kHotSpots, point))
        return static_cast<HotSpot>(*spot);
    return std::nullopt;
}

bool MacroManagerDialog::onButton(const QPoint &point) const {
    return hotSpotAt(point).has_value();
}

void MacroManagerDialog::mouseMoveEvent(QMouseEvent *event) {
    SkinnedDialog::mouseMoveEvent(event);
    // Over a tick box the button lit last stays lit.
    const std::optional<HotSpot> spot = hotSpotAt(event->position().toPoint());
    if (spot && !isButton(*spot))
        return;
    setHoveredButton(spot ? std::optional<int>(*spot) : std::nullopt);
}

void MacroManagerDialog::mouseReleaseEvent(QMouseEvent *event) {
    // This is read before the base handler, which may end the drag. A release that ends a window
    // drag is not treated as a click.
    const bool wasDragging = dragging();
    SkinnedDialog::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || wasDragging)
        return;
    if (const auto spot = hotSpotAt(event->position().toPoint()))
        click(*spot);
}

// Shared by mouse clicks, focus-stop presses and the Enter and Escape keys. Each case changes the
// session and refreshes only what that change affects. Ok and Cancel return before update()
// because the window is closing.
void MacroManagerDialog::click(HotSpot spot) {
    switch (spot) {
    case Record:
        session_->toggleRecording();
        refreshEventList();
        break;
    case DelayBox:
        session_->toggleDelayMode();
        break;
    case LoopBox:
        session_->toggleLoopMode();
        refreshOptions();
        break;
    // Typed names are saved first so the rebuild does not throw them away. The lists are rebuilt
    // only when the session reports that it made a macro.
    case New:
        copyNamesFromList();
        if (session_->newMacro()) {
            refreshMacroList();
            refreshEventList();
            refreshOptions();
        }
        break;
    case Delete:
        // Names are saved before the delete, so the rebuild does not drop a rename typed into
        // another row.
        copyNamesFromList();
        session_->deleteMacro();
        refreshMacroList();
        refreshEventList();
        refreshOptions();
        break;
    case Ok:
        // Edits still open are committed first.
        macroList_->endEdit(true);
        eventList_->endEdit(true);
        copyNamesFromList();
        // The session accepts before the dialog does; done() then sees Accepted and does not close
        // the session.
        session_->accept();
        accept();
        return;
    case Cancel:
        reject();
        return;
    // Not a real hot spot; it only counts them.
    case HotSpotCount:
        break;
    }
    update();
}

bool MacroManagerDialog::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    // Right-button press, double click and release are all swallowed, so the list's own handling
    // never sees them. Other buttons and events pass to the base filter.
    if (watched == eventList_->viewport() && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                                              type == QEvent::MouseButtonRelease)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The right button selects the line under it (unless it is among the selected lines
        // already); its release opens the menu for the selection.
        if (mouse->button() == Qt::RightButton) {
            if (type == QEvent::MouseButtonPress)
                if (QListWidgetItem *line = eventList_->itemAt(mouse->position().toPoint());
                    line && !line->isSelected())
                    eventList_->setCurrentItem(line);
            // The menu opens on release, after the press has set the selection it acts on.
            if (type == QEvent::MouseButtonRelease)
                showContextMenu(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return SkinnedDialog::eventFilter(watched, event);
}

void MacroManagerDialog::showContextMenu(const QPoint &globalPos) {
    // The menu lives on the stack and exec blocks until it closes, so its actions and their
    // session reference end with this call.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("eventMenu"));
    fillMacroEventMenu(menu, *session_, [this] { refreshEventList(); });
    menu.exec(globalPos);
}

// Called for OK, Cancel and closing alike. The timer stops, an open rename is kept and names are
// copied. The session is closed only when the result is not Accepted.
void MacroManagerDialog::done(int result) {
    nameTimer_.stop();
    macroList_->endEdit(true);
    copyNamesFromList();
    if (result != QDialog::Accepted)
        session_->close();
    SkinnedDialog::done(result);
}

int MacroManagerDialog::hotSpotState(HotSpot spot) const {
    // Tick boxes follow the session's modes rather than the pointer.
    if (spot == DelayBox)
        return session_->delayMode() ? 1 : 0;
    if (spot == LoopBox)
        return session_->loopMode() ? 1 : 0;
    return hovered(spot) ? 1 : 0;
}

void MacroManagerDialog::compose(QPainter &p) {
    // Draws the background first, then each hot spot in its state, then the labels over them.
    image(p, QStringLiteral("MacroManagement.png"), 0, 0);
    for (int i = 0; i < HotSpotCount; ++i) {
        drawButton(p, kHotSpots[i], hotSpotState(static_cast<HotSpot>(i)) != 0);
    }
    text(p, tr("Macro Manager"), 16, 9, 18);
    if (session_->recording()) {
        // The title band's corner says how to stop from the keyboard, over the skin's own hint:
        // the band's plain colour is carried over from left of it, one column at a time.
        const QRect corner(220, 9, 176, 18);
        // Example: the corner spans x 220 to 395, since a QRect's right edge is left + width - 1.
        // Each column there gets a copy of the one-pixel column at x 212.
        for (int x = corner.left(); x <= corner.right(); ++x)
            imagePart(p, QStringLiteral("MacroManagement.png"),
                      QRect(corner.left() - 8, corner.top(), 1, corner.height()), QPoint(x, corner.top()));
        const QString hint = tr("Hold Esc to stop recording");
        const int width = QFontMetrics(controls::skinTextFont(12)).horizontalAdvance(hint);
        // The hint is right-aligned: it starts its own width to the left of x 395.
        text(p, hint, corner.right() - width, 11, 12, QColor(0xE0, 0x60, 0x60));
    }
    text(p, tr("Select Macro"), 39, 60, kTextHeight);
    fittedText(p, tr("Keystrobe Sequence"), 151, 60, kTextHeight, 116); // within its list's header
    text(p, tr("Options"), 311, 60, kTextHeight);
    // The record button's label, narrowed where it would run past the button.
    const int recordX = zh() ? 310 : 292;
    // The label's room is the Record rectangle's right edge minus recordX minus kLabelMargin.
    fittedText(p, session_->recording() ? tr("Stop Recording") : tr("Start Recording"), recordX, 103, kTextHeight,
               kHotSpots[Record].rect.right() - recordX - kLabelMargin);
    // The delay option's label, one line per line of its text, left of the delay box (which starts
    // at x 368).
    const QString delayLabel = tr("Record Delay\nbetween\nkeystrokes");
    // The zh layout starts lower and also passes a width of 75 to textLines.
    if (zh())
        textLines(p, delayLabel, 290, 168, kTextHeight, 16, 75);
    else
        textLines(p, delayLabel, 290, 153, kTextHeight, 15);
    text(p, tr("Number of Loops"), 290, 300, kTextHeight); // where the options' other labels start
    text(p, tr("New"), 35, 372, kTextHeight);
    text(p, tr("Delete"), zh() ? 95 : 92, 372, kTextHeight);
    text(p, tr("OK"), 300, 404, kTextHeight);
    text(p, tr("Cancel"), 352, 404, kTextHeight);
}

std::vector<controls::FocusStop> MacroManagerDialog::focusButtons() const {
    std::vector<controls::FocusStop> stops;
    // Every hot spot, tick boxes included, is a focus stop. Its id is the enum value, which
    // pressButton casts back.
    for (int spot = 0; spot < HotSpotCount; ++spot)
        stops.push_back({spot, kHotSpots[spot].rect});
    return stops;
}

void MacroManagerDialog::pressButton(int id) {
    // Ids outside the enum's range are ignored.
    if (id >= 0 && id < HotSpotCount)
        click(static_cast<HotSpot>(id));
}

void MacroManagerDialog::cancelByKey() {
    click(Cancel);
}

bool MacroManagerDialog::acceptByKey(QWidget *focus) {
    // In the lists Enter belongs to the list (its names and delays are edited in place).
    for (const QWidget *list : {static_cast<QWidget *>(macroList_), static_cast<QWidget *>(eventList_)})
        if (focus && (focus == list || list->isAncestorOf(focus)))
            return false;
    // Returning true tells the base that Enter was used here. Returning false above leaves it to
    // the list.
    click(Ok);
    return true;
}

bool MacroManagerDialog::menuByKey(QWidget *focus) {
    // Only when the event list or a widget inside it has focus. Otherwise false lets the key go
    // elsewhere.
    if (!focus || (focus != eventList_ && !eventList_->isAncestorOf(focus)))
        return false;
    // The right-click menu for the selected lines, at the current row.
    const QListWidgetItem *row = eventList_->currentItem();
    // With no current row, the menu opens at (10, 10) in the viewport.
    const QPoint at = row ? eventList_->visualItemRect(row).center() : QPoint(10, 10);
    showContextMenu(eventList_->viewport()->mapToGlobal(at));
    return true;
}

} // namespace quenlar::dialogs
