/*
 * Describes the skinned dialogs to assistive technology. `installDialogAccessibility` registers a
 * factory once. For any `SkinnedDialog`, the factory names the dialog's real child widgets by
 * object name and returns a `DrawnControlsAccessible` that asks the dialog's `drawnControls()` for
 * its list. Each dialog's list gives every drawn element an id, rectangle, role and name, plus a
 * press that clicks the element's centre, so activation from assistive technology takes the same
 * click path as the mouse. `announceDialogChanges` acts only on an interface that already exists.
 */
#include "dialogs/DialogAccessibility.h"

#include "controls/FunctionTree.h"
#include "dialogs/KeyAssignmentDialog.h"
#include "dialogs/KeyAssignmentLayout.h"
#include "dialogs/MacroManagerDialog.h"
#include "dialogs/ProfileManagerDialog.h"
#include "keymap/AssignmentCategory.h"
#include "translation/Catalogue.h"

#include <QCoreApplication>

namespace quenlar::dialogs {

namespace {

using controls::DrawnControl;

// Exists only to give `tr()` a translation context of its own, used for the names the dialogs
// share, such as "Close" and "Browse: %1".
class DialogAccessibility {
    Q_DECLARE_TR_FUNCTIONS(quenlar::dialogs::DialogAccessibility)
};

// A control of the dialog that a click at the middle of its rectangle reaches.
DrawnControl clicked(SkinnedDialog &dialog, int id, QRect rect, QAccessible::Role role, QString name) {
    DrawnControl c;
    c.id = id;
    c.rect = rect;
    c.role = role;
    c.name = std::move(name);
    // The press captures the dialog by reference and the centre point as it was when the list was
    // built. The dialog must therefore outlive the control.
    c.press = [&dialog, point = rect.center()] { dialog.clickAt(point); };
    return c;
}

DrawnControl tickBox(SkinnedDialog &dialog, int id, QRect rect, QString name, bool ticked) {
    DrawnControl c = clicked(dialog, id, rect, QAccessible::CheckBox, std::move(name));
    c.state.checkable = true;
    c.state.checked = ticked;
    return c;
}

// `findChild` gives null when no child has the object name, so a missing widget is skipped.
void name(QWidget *widget, const QString &text) {
    if (widget)
        widget->setAccessibleName(text);
}

// The real fields and lists carry the labels the dialog draws beside them.
void nameChildWidgets(SkinnedDialog &dialog) {
    auto child = [&dialog](const char *objectName) { return dialog.findChild<QWidget *>(QLatin1String(objectName)); };
    // The object names must match those the dialogs' constructors set, such as "singleEdit". The
    // translation contexts are those dialogs' own, so the names read as the labels drawn beside
    // the widgets.
    if (qobject_cast<KeyAssignmentDialog *>(&dialog)) {
        name(child("singleEdit"), QCoreApplication::translate("quenlar::dialogs::KeyAssignmentDialog", "Single"));
        name(child("combineEdit"), QCoreApplication::translate("quenlar::dialogs::KeyAssignmentDialog", "Combine"));
        name(child("macroList"), translated(pageTitle(AssignmentPage::Macro)));
        name(child("functionTree"), translated(pageTitle(AssignmentPage::Basic)));
    } else if (qobject_cast<MacroManagerDialog *>(&dialog)) {
        name(child("macroList"), QCoreApplication::translate("quenlar::dialogs::MacroManagerDialog", "Select Macro"));
        name(child("eventList"),
             QCoreApplication::translate("quenlar::dialogs::MacroManagerDialog", "Keystrobe Sequence"));
        name(child("loopField"),
             QCoreApplication::translate("quenlar::dialogs::MacroManagerDialog", "Number of Loops"));
    } else if (qobject_cast<ProfileManagerDialog *>(&dialog)) {
        name(child("profileList"), QCoreApplication::translate("quenlar::dialogs::ProfileManagerDialog", "Profile"));
    }
}

// Qt calls this for every object that needs an interface. Null for anything but a `SkinnedDialog`
// leaves that object to other factories. The child names are set again each time a dialog's
// interface is made.
QAccessibleInterface *dialogInterface(const QString &, QObject *object) {
    auto *dialog = qobject_cast<SkinnedDialog *>(object);
    if (!dialog)
        return nullptr;
    nameChildWidgets(*dialog);
    // The lambda asks the dialog every time, so the children follow its current page and state.
    return new controls::DrawnControlsAccessible(dialog, QAccessible::Dialog,
                                                 [dialog] { return dialog->drawnControls(); });
}

// The Advance page's rows, as the page draws their names.
constexpr const char *kAdvanceRowNames[kAdvanceRows] = {
    QT_TRANSLATE_NOOP("quenlar::dialogs::KeyAssignmentDialog", "Play Sound"),
    QT_TRANSLATE_NOOP("quenlar::dialogs::KeyAssignmentDialog", "Startup"),
    QT_TRANSLATE_NOOP("quenlar::dialogs::KeyAssignmentDialog", "Open File"),
    QT_TRANSLATE_NOOP("quenlar::dialogs::KeyAssignmentDialog", "Open Folder")};

// The ids of the key assignment dialog's Advance rows, after its buttons.
constexpr int kAdvanceRadioBase = KeyAssignmentDialog::ButtonCount;
// With ButtonCount B and R rows, the radios take ids B to B+R-1 and the browse buttons B+R to
// B+2R-1, so no id collides with a Button value.
constexpr int kAdvanceBrowseBase = kAdvanceRadioBase + kAdvanceRows;

} // namespace

void installDialogAccessibility() {
    // The static initialiser runs once, even across threads, so repeated calls install the factory
    // only once.
    static const bool installed = [] {
        QAccessible::installFactory(dialogInterface);
        return true;
    }();
    (void)installed;
}

void announceDialogChanges(SkinnedDialog &dialog) {
    // `existing` finds nothing until assistive technology has asked for the dialog's interface, so
    // a repaint before then costs nothing here.
    if (auto *iface = controls::DrawnControlsAccessible::existing(&dialog))
        iface->announceChanges();
}

// The list runs in this order: Close, the four page tabs, the radio and browse button of each
// Advance row (only while that page shows), then Disable, Default, Cancel and Save.
std::vector<DrawnControl> KeyAssignmentDialog::drawnControls() {
    std::vector<DrawnControl> controls;
    controls.push_back(clicked(*this, Close, buttonRect(Close), QAccessible::Button, DialogAccessibility::tr("Close")));
    const AssignmentPage pages[] = {AssignmentPage::SingleCombine, AssignmentPage::Macro, AssignmentPage::Basic,
                                    AssignmentPage::Advance};
    for (int p = 0; p < 4; ++p) {
        // The tabs take the Button values from `PageSingle` to `PageSingle`+3, in the same order
        // as `pages`.
        const auto button = static_cast<Button>(PageSingle + p);
        DrawnControl tab =
            clicked(*this, button, buttonRect(button), QAccessible::PageTab, translated(pageTitle(pages[p])));
        tab.state.selectable = true;
        tab.state.selected = state_.page() == pages[p];
        controls.push_back(std::move(tab));
    }
    if (state_.page() == AssignmentPage::Advance) {
        for (int row = 0; row < kAdvanceRows; ++row) {
            const QString rowName = tr(kAdvanceRowNames[row]);
            DrawnControl radio =
                clicked(*this, kAdvanceRadioBase + row, radioRect(row), QAccessible::RadioButton, rowName);
            radio.state.checkable = true;
            radio.state.checked = state_.selectedRow() == row;
            // Only the chosen row carries a value: the action path of the request.
            if (radio.state.checked)
                radio.value = QString::fromStdU16String(state_.request().actionPath);
            controls.push_back(std::move(radio));
            controls.push_back(clicked(*this, kAdvanceBrowseBase + row, browseRect(row), QAccessible::Button,
                                       DialogAccessibility::tr("Browse: %1").arg(rowName)));
        }
    }
    controls.push_back(tickBox(*this, DisableBox, buttonRect(DisableBox), tr("Disable"), state_.disableBox()));
    controls.push_back(clicked(*this, Default, buttonRect(Default), QAccessible::Button, tr("Default")));
    controls.push_back(clicked(*this, Cancel, buttonRect(Cancel), QAccessible::Button, tr("Cancel")));
    controls.push_back(clicked(*this, Save, buttonRect(Save), QAccessible::Button, tr("Save")));
    return controls;
}

std::vector<DrawnControl> MacroManagerDialog::drawnControls() {
    // The delay option's label runs over three lines beside its box: read as one line.
    QString delayLabel = tr("Record Delay\nbetween\nkeystrokes");
    // "Record Delay\nbetween\nkeystrokes" becomes "Record Delay between keystrokes". In Chinese
    // (`zh()`) the lines are joined with nothing between them.
    delayLabel.replace(QLatin1Char('\n'), zh() ? QString() : QStringLiteral(" "));
    std::vector<DrawnControl> controls;
    // The name follows the recording state, so the same control reads "Start Recording" or "Stop
    // Recording".
    DrawnControl record = clicked(*this, Record, hotSpotRect(Record), QAccessible::Button,
                                  session_->recording() ? tr("Stop Recording") : tr("Start Recording"));
    controls.push_back(std::move(record));
    controls.push_back(tickBox(*this, DelayBox, hotSpotRect(DelayBox), delayLabel, session_->delayMode()));
    controls.push_back(tickBox(*this, LoopBox, hotSpotRect(LoopBox), tr("Number of Loops"), session_->loopMode()));
    controls.push_back(clicked(*this, New, hotSpotRect(New), QAccessible::Button, tr("New")));
    controls.push_back(clicked(*this, Delete, hotSpotRect(Delete), QAccessible::Button, tr("Delete")));
    controls.push_back(clicked(*this, Ok, hotSpotRect(Ok), QAccessible::Button, tr("OK")));
    controls.push_back(clicked(*this, Cancel, hotSpotRect(Cancel), QAccessible::Button, tr("Cancel")));
    return controls;
}

std::vector<DrawnControl> ProfileManagerDialog::drawnControls() {
    std::vector<DrawnControl> controls{
        clicked(*this, CloseArea, areaRect(CloseArea), QAccessible::Button, DialogAccessibility::tr("Close")),
        clicked(*this, NewArea, areaRect(NewArea), QAccessible::Button, tr("New")),
        clicked(*this, DeleteArea, areaRect(DeleteArea), QAccessible::Button, tr("Delete"))};
    // While the dialog waits for the data folder, it takes no input.
    if (work_.busy())
        for (DrawnControl &c : controls)
            c.state.disabled = true;
    // When busy, all three controls are reported disabled.
    return controls;
}

} // namespace quenlar::dialogs
