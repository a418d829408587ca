/*
 * The key assignment dialog is a skinned window with four pages (single and combine fields, macro
 * list, basic function tree, Advance rows) over a `KeyAssignmentState` that holds the request.
 * `prepare()` fills the tree and macro list, opens the state, sets the focus and allows key
 * capture; it must run before the dialog is shown. Mouse clicks, focus-stop presses, Escape and
 * Enter all go through `click()`, which acts on the button hit, handles the Advance cells, then
 * shows the current page. The two fields take keys only from a `KeyCapture` started in them, one
 * key per capture.
 */
#include "dialogs/KeyAssignmentDialog.h"
#include "dialogs/KeyAssignmentLayout.h"

#include "dialogs/QtUserPrompts.h"

#include "controls/FunctionTree.h"
#include "keymap/BasicFunction.h"
#include "model/KeyTable.h"
#include "platform/KeyCapture.h"
#include "translation/Catalogue.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTreeWidgetItemIterator>

namespace quenlar::dialogs {

namespace {
using namespace keymap_layout;
// The look shared by the two fields and the macro list: grey background, white text, no border.
const QString kControlStyle = QStringLiteral("background: rgb(109,109,109); color: white; border: none;");
// The controls' focus, and a field capturing a key, in the skin's colours.
const QString kFocusStyle = QStringLiteral(":focus { border: 1px dotted rgb(242,242,242); }");
const QString kCapturingStyle = QStringLiteral("QLineEdit[capturing=\"true\"] { border: 1px solid rgb(255,59,63); }");
// The Advance page's radios and browse buttons as focus stops, after the image buttons' ids.
constexpr int kRadioStop = 100, kBrowseStop = 200;
} // namespace

KeyAssignmentDialog::KeyAssignmentDialog(const QString &programFolder, Language language, const KeyNameTable &names,
                                         UserPrompts &prompts, QWidget *parent)
    : SkinnedDialog(programFolder, language, controls::SkinWindow::KeyAssignment, parent), names_(names),
      prompts_(prompts), state_(names), capture_(new KeyCapture(this)) {
    setObjectName(QStringLiteral("KeyAssignmentDialog"));
    sizeToBackground(QStringLiteral("Custom_BK.png"));
    // Each key the capture reports reaches `onHookKey`, which assigns it and ends the capture.
    connect(capture_, &KeyCapture::keyCaptured, this, &KeyAssignmentDialog::onHookKey);

    tree_ = new controls::FunctionTree(this);
    // Assistive technology looks up this widget and the fields and list below by these object
    // names.
    tree_->setObjectName(QStringLiteral("functionTree"));
    tree_->setGeometry(10, 60, 295, 160);
    tree_->loadTreeBitmaps();
    tree_->setHeaderHidden(true);
    tree_->setFrameShape(QFrame::NoFrame);

    auto makeEdit = [this](const char *name, int y) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setGeometry(20, y, 280, 15);
        edit->setAlignment(Qt::AlignCenter);
        edit->setReadOnly(true); // keys come from the capture, never from typing
        edit->setFrame(false);
        edit->setStyleSheet(QStringLiteral("QLineEdit {") + kControlStyle + QStringLiteral("} QLineEdit") +
                            kFocusStyle + kCapturingStyle);
        // The filter lets the dialog see clicks, focus changes and Enter in both fields before the
        // fields handle them.
        edit->installEventFilter(this);
        return edit;
    };
    singleEdit_ = makeEdit("singleEdit", 89);
    combineEdit_ = makeEdit("combineEdit", 139);
    // The combine field gets its own context menu, with a single "Delete All" action that clears
    // the combination and refreshes both fields.
    combineEdit_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(combineEdit_, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        QAction *deleteAll = menu.addAction(tr("Delete All"));
        deleteAll->setObjectName(QStringLiteral("deleteAll"));
        connect(deleteAll, &QAction::triggered, this, [this] {
            state_.deleteAll();
            refreshEdits();
        });
        // `exec` runs the menu modally. The menu lives on the stack and goes away when the lambda
        // returns.
        menu.exec(combineEdit_->mapToGlobal(at));
    });

    macroList_ = new QListWidget(this);
    macroList_->setObjectName(QStringLiteral("macroList"));
    macroList_->setGeometry(20, 79, 280, 150);
    macroList_->setSelectionMode(QAbstractItemView::SingleSelection);
    macroList_->setFrameShape(QFrame::NoFrame);
    macroList_->setStyleSheet(
        QStringLiteral("QListWidget {") + kControlStyle +
        QStringLiteral("} QListWidget::item:selected { background: rgb(102,46,47); } QListWidget") + kFocusStyle);
}

KeyAssignmentDialog::~KeyAssignmentDialog() {
    removeHook();
}

void KeyAssignmentDialog::prepare(int keyIndex, const HostKeyRecord &record, bool keyEnabled,
                                  const MacroTable &macros) {
    keyName_ = tr("Current Key:") + fromUtf8(names_.name(keyAt(keyIndex).virtualKey));
    setHoveredButton(std::nullopt);
    browseHover_ = kNoRow;
    buildTree();
    macroList_->clear();
    for (const MacroRecord &macro : macros) {
        // The list stops at the first unnamed macro. List rows therefore match table indices only
        // for the leading named macros.
        if (!macro.named())
            break;
        const std::u16string_view name = macro.nameView();
        macroList_->addItem(QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size())));
    }
    // The state opens after the tree and list are filled, so its function and macro selection can
    // be applied to them.
    state_.open(record, keyEnabled);
    if (!state_.request().functionName.empty())
        selectTreeFunction(QString::fromStdString(state_.request().functionName));
    // A remembered macro row is selected only when the list has that many rows.
    if (const auto macro = state_.macroSelection(); macro && *macro < macroList_->count())
        macroList_->setCurrentRow(*macro);
    showCurrentPage();
    refreshEdits();
    if (state_.focusAtOpen() == AssignmentCategory::Single)
        singleEdit_->setFocus(Qt::OtherFocusReason);
    else if (state_.focusAtOpen() == AssignmentCategory::Combine)
        combineEdit_->setFocus(Qt::OtherFocusReason);
    else if (state_.page() == AssignmentPage::Macro)
        macroList_->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
    // Any capture left from an earlier opening is stopped first. Capture is only allowed here; it
    // starts when a field is clicked or gets Enter.
    removeHook();
    // Keys are captured where they are typed into the two assignment fields once capturing was
    // started there; the choosers and message boxes the dialog opens take typing, Enter and
    // Escape as usual.
    hookInstalled_ = true;
}

// Consecutive functions with the same group share one group item; functions with no group become
// top-level items. Groups A, A, B, A yield three group items, two of them named A.
void KeyAssignmentDialog::buildTree() {
    tree_->clear();
    QTreeWidgetItem *group = nullptr;
    QString groupName;
    // Each item shows its name in the interface language and keeps the English name, which the
    // assignment carries, as its data.
    auto item = [](const Text &name) {
        auto *made = new QTreeWidgetItem(QStringList{translated(name)});
        // The English name in `Qt::UserRole` is what `selectTreeFunction` and Save compare
        // against, whatever the displayed language.
        made->setData(0, Qt::UserRole, QString::fromUtf8(name.words()));
        return made;
    };
    for (const BasicFunction &function : basicFunctions()) {
        const QString inGroup = QString::fromUtf8(function.englishGroup);
        if (inGroup.isEmpty()) {
            tree_->addTopLevelItem(item(function.name()));
            continue;
        }
        if (!group || groupName != inGroup) {
            group = item(function.group());
            groupName = inGroup;
            tree_->addTopLevelItem(group);
        }
        group->addChild(item(function.name()));
    }
}

void KeyAssignmentDialog::selectTreeFunction(const QString &englishName) {
    QList<QTreeWidgetItem *> found;
    // Only leaves are matched, and the first match wins. Its parent is expanded so the selection
    // is visible.
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if ((*it)->childCount() == 0 && (*it)->data(0, Qt::UserRole).toString() == englishName)
            found.append(*it);
    if (found.isEmpty())
        return;
    if (found.first()->parent())
        found.first()->parent()->setExpanded(true);
    tree_->setCurrentItem(found.first());
}

void KeyAssignmentDialog::showCurrentPage() {
    const AssignmentPage page = state_.page();
    singleEdit_->setVisible(page == AssignmentPage::SingleCombine);
    combineEdit_->setVisible(page == AssignmentPage::SingleCombine);
    macroList_->setVisible(page == AssignmentPage::Macro);
    tree_->setVisible(page == AssignmentPage::Basic);
    update();
}

void KeyAssignmentDialog::refreshEdits() {
    QString single = QString::fromStdString(state_.singleText());
    QString combine = QString::fromStdString(state_.combineText());
    // A capturing field asks for the key: Single for the one that replaces its key, Combine for
    // the next key of the combination.
    const QString ask = tr("Press a key…");
    if (capturing_ == singleEdit_)
        single = ask;
    else if (capturing_ == combineEdit_)
        combine += combine.isEmpty() ? ask : QStringLiteral("+ ") + ask;
    for (auto [edit, text] : {std::pair{singleEdit_, single}, std::pair{combineEdit_, combine}}) {
        edit->setText(text);
        edit->setCursorPosition(text.size());
        // A changed dynamic property does not restyle the field by itself. Unpolish and polish
        // make the `capturing` selector apply, and this is done only when the value actually
        // changes.
        if (edit->property("capturing").toBool() != (capturing_ == edit)) {
            edit->setProperty("capturing", capturing_ == edit);
            edit->style()->unpolish(edit);
            edit->style()->polish(edit);
        }
    }
}

void KeyAssignmentDialog::onHookKey(int vk, bool release) {
    // Releases are ignored. Each press assigns one key and ends the capture, so each further key
    // of a combination needs a new capture.
    if (release)
        return;
    state_.hookKey(static_cast<uint8_t>(vk));
    endCapture();
}

void KeyAssignmentDialog::startCapture(QLineEdit *field) {
    // Nothing happens before `prepare` has allowed capture, or when this field is already
    // capturing.
    if (!hookInstalled_ || capturing_ == field)
        return;
    // Capturing in a field chooses its kind of assignment, as a click into it does (a field
    // reached with Tab has not chosen it yet); in the field already chosen it adds to what it
    // holds (the next key of a combination).
    const AssignmentCategory category = field == singleEdit_ ? AssignmentCategory::Single : AssignmentCategory::Combine;
    if (state_.request().category != category) {
        if (field == singleEdit_)
            state_.singleEditFocused();
        else
            state_.combineEditFocused();
    }
    // Any capture running in the other field is stopped before this one starts.
    capture_->stop();
    capturing_ = field;
    capture_->start({field}, KeyCapture::Mode::OnePerPress);
    refreshEdits();
}

void KeyAssignmentDialog::endCapture() {
    capture_->stop();
    capturing_ = nullptr;
    refreshEdits();
}

// Unlike `endCapture`, this does not refresh the fields. It also withdraws the permission to
// capture until the next `prepare`.
void KeyAssignmentDialog::removeHook() {
    if (hookInstalled_)
        capture_->stop();
    capturing_ = nullptr;
    hookInstalled_ = false;
}

// Capture ends whatever the result, before the dialog closes.
void KeyAssignmentDialog::done(int result) {
    removeHook();
    SkinnedDialog::done(result);
}

void KeyAssignmentDialog::showEvent(QShowEvent *event) {
    SkinnedDialog::showEvent(event);
    // The window is activated so it holds the keyboard focus once shown.
    activateWindow();
}

bool KeyAssignmentDialog::eventFilter(QObject *watched, QEvent *event) {
    auto *field = watched == singleEdit_ ? singleEdit_ : watched == combineEdit_ ? combineEdit_ : nullptr;
    // Losing the focus ends the capture, so keys meant for a window opened on top are never
    // assigned.
    if (field && event->type() == QEvent::FocusOut && capturing_ == field) {
        endCapture(); // a chooser or box opened over it, or the desktop took the focus
    } else if (field && event->type() == QEvent::MouseButtonPress) {
        startCapture(field);
    } else if (field && event->type() == QEvent::KeyPress) {
        // Not capturing (a capturing field's keys never reach here): Enter starts capturing, the
        // field's keys otherwise move the focus or reach the dialog.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            startCapture(field);
            // Consuming Enter keeps it from reaching the dialog, where it would act as Save
            // through `acceptByKey`.
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn && (watched == singleEdit_ || watched == combineEdit_)) {
        // Only a focus the user gives by a click counts; the window regaining the focus, or Tab
        // passing through, changes nothing.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::MouseFocusReason) {
            if (watched == singleEdit_)
                state_.singleEditFocused();
            else
                state_.combineEditFocused();
            refreshEdits();
        }
    }
    // Every event, handled here or not, is passed on to the base class.
    return SkinnedDialog::eventFilter(watched, event);
}

QRect KeyAssignmentDialog::buttonRect(Button button) {
    return buttons()[button].rect;
}

std::optional<KeyAssignmentDialog::Button> KeyAssignmentDialog::buttonAt(const QPoint &point) const {
    // The Disable box is hit in its rectangle enlarged by `kDisableMargin` on each side. It is
    // tested before the other buttons, so it wins where the enlarged area overlaps them.
    if (buttonRect(DisableBox)
            .adjusted(-kDisableMargin, -kDisableMargin, kDisableMargin, kDisableMargin)
            .contains(point))
        return DisableBox;
    if (const std::optional<int> b = SkinnedDialog::buttonAt(buttons(), point))
        return static_cast<Button>(*b);
    return std::nullopt;
}

bool KeyAssignmentDialog::onButton(const QPoint &point) const {
    if (buttonAt(point))
        return true;
    // The Advance page's radios and browse buttons are clicked, not dragged.
    if (state_.page() == AssignmentPage::Advance)
        for (int row = 0; row < kAdvanceRows; ++row)
            if (radioRect(row).contains(point) || browseRect(row).contains(point))
                return true;
    return false;
}

void KeyAssignmentDialog::mouseMoveEvent(QMouseEvent *event) {
    SkinnedDialog::mouseMoveEvent(event);
    const QPoint point = event->position().toPoint();
    std::optional<Button> over = buttonAt(point);
    // The Disable box and the strip get no hover image.
    if (over == DisableBox || over == Strip)
        over.reset();
    int browse = kNoRow;
    if (state_.page() == AssignmentPage::Advance)
        for (int row = 0; row < kAdvanceRows; ++row)
            if (browseRect(row).contains(point))
                browse = row;
    // A repaint happens only when the hovered browse row changes.
    if (browse != browseHover_) {
        browseHover_ = browse;
        update();
    }
    setHoveredButton(over ? std::optional<int>(*over) : std::nullopt);
}

void KeyAssignmentDialog::mouseReleaseEvent(QMouseEvent *event) {
    // `dragging()` is read before the base class handles the release, so it describes the gesture
    // being ended. A release that ends a drag is not a click.
    const bool wasDragging = dragging();
    SkinnedDialog::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && !wasDragging)
        click(event->position().toPoint());
}

void KeyAssignmentDialog::click(const QPoint &point) {
    // Accepting is left until after the page has been refreshed, for both Default and a successful
    // Save.
    bool closeOk = false;
    if (const std::optional<Button> button = buttonAt(point)) {
        switch (*button) {
        case Close:
            reject();
            return;
        case PageSingle:
            // Only when the state agrees to show the page are the fields refreshed and the single
            // field focused.
            if (state_.showPage(AssignmentPage::SingleCombine)) {
                showCurrentPage();
                refreshEdits();
                singleEdit_->setFocus(Qt::MouseFocusReason);
            }
            break;
        case PageMacro:
            state_.showPage(AssignmentPage::Macro);
            break;
        case PageBasic:
            // Switching to Basic selects the first top-level item, if the tree has any.
            if (state_.showPage(AssignmentPage::Basic) && tree_->topLevelItemCount() > 0)
                tree_->setCurrentItem(tree_->topLevelItem(0));
            break;
        case PageAdvance:
            state_.showPage(AssignmentPage::Advance);
            break;
        case Strip:
            break;
        case DisableBox:
            state_.toggleDisable();
            break;
        case Default:
            state_.chooseDefault();
            closeOk = true;
            break;
        case Cancel:
            state_.cancel();
            reject();
            return;
        case Save: {
            const QList<QListWidgetItem *> macros = macroList_->selectedItems();
            // -1 stands for no macro selected.
            const int macro = macros.isEmpty() ? -1 : macroList_->row(macros.first());
            std::optional<KeyAssignmentState::TreeChoice> choice;
            const QList<QTreeWidgetItem *> items = tree_->selectedItems();
            if (!items.isEmpty()) {
                const QString englishName = items.first()->data(0, Qt::UserRole).toString();
                // The selection is a group heading when its English name equals some function's
                // group name.
                bool group = false;
                for (const BasicFunction &function : basicFunctions())
                    group = group || englishName == QString::fromUtf8(function.englishGroup);
                choice = KeyAssignmentState::TreeChoice{englishName.toStdString(), group};
            }
            const KeyAssignmentState::SaveResult result = state_.save(macro, choice);
            // Any message from the save is shown before the outcome is checked, so the user sees
            // it even when the dialog stays open.
            if (!result.message.empty())
                prompts_.inform(untranslated(result.message), untranslated(applicationCaption()));
            closeOk = result.outcome == KeyAssignmentState::Outcome::Ok;
            break;
        }
        case ButtonCount:
            break;
        }
    }
    // On the Advance page every click also reaches the row cells, including a click that hit a
    // button.
    if (state_.page() == AssignmentPage::Advance)
        clickAdvanceCells(point);
    showCurrentPage();
    if (closeOk)
        accept();
}

std::vector<controls::FocusStop> KeyAssignmentDialog::focusButtons() const {
    std::vector<controls::FocusStop> stops;
    // Tab order is the buttons first, then each Advance row's radio and browse button, only while
    // that page shows.
    for (const Button button :
         {Close, PageSingle, PageMacro, PageBasic, PageAdvance, DisableBox, Default, Cancel, Save})
        stops.push_back({button, buttonRect(button)});
    if (state_.page() == AssignmentPage::Advance)
        for (int row = 0; row < kAdvanceRows; ++row) {
            stops.push_back({kRadioStop + row, radioRect(row)});
            stops.push_back({kBrowseStop + row, browseRect(row)});
        }
    return stops;
}

void KeyAssignmentDialog::pressButton(int id) {
    // The same as a click on the button.
    if (id >= kBrowseStop)
        click(browseRect(id - kBrowseStop).center());
    else if (id >= kRadioStop)
        click(radioRect(id - kRadioStop).center());
    else
        click(buttonRect(static_cast<Button>(id)).center());
}

void KeyAssignmentDialog::cancelByKey() {
    // Escape takes the Cancel button's path, so `state_.cancel()` runs before the dialog rejects.
    click(buttonRect(Cancel).center());
}

bool KeyAssignmentDialog::acceptByKey(QWidget *) {
    // Enter takes the Save button's path. The dialog therefore closes only when the save outcome
    // is Ok.
    click(buttonRect(Save).center());
    return true;
}

} // namespace quenlar::dialogs
