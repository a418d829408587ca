/*
 * Implements the profile manager window: a sorted, renamable list of the ProfileStore's profiles,
 * painted close, New and Delete areas, and a right-click menu. The New and Delete areas, like the
 * list's height, move with the window's height. Each change to the profiles runs through
 * underDataFolderLock, which takes the data folder lock on a worker, reloads the store and then
 * runs the command. runOnSelected adds tracking of the selection by name: it finds the index in
 * the reloaded store, rebuilds the list and restores the selection afterwards. listed_ holds the
 * list's texts as last filled, so a committed rename can be traced to the profile it started from
 * even when sorting has moved its row.
 */
#include "dialogs/ProfileManagerDialog.h"

#include "model/DataFolderLock.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace quenlar::dialogs {

ProfileManagerDialog::ProfileManagerDialog(const QString &programFolder, Language language,
                                           const std::filesystem::path &profileFolder, UserPrompts &prompts,
                                           KeyboardState &working, HostKeyRecords &records,
                                           const KeyboardState &keyboard, QWidget *parent)
    : SkinnedDialog(programFolder, language, controls::SkinWindow::ProfileManager, parent),
      store_(profileFolder, prompts, working, records, keyboard), prompts_(prompts) {
    setObjectName(QStringLiteral("ProfileManagerDialog"));
    sizeToBackground(QStringLiteral("Config.png"));
    list_ = new controls::TransparentListBox(this);
    list_->setObjectName(QStringLiteral("profileList"));
    list_->setGeometry(1, 34, 260, 540);
    list_->setSorted(true);
    list_->setNotify(true);
    list_->setAppearance(Qt::black, 2, 15, QStringLiteral("Arial"), Qt::white, QColor(0, 255, 255), true);
    list_->setEditMode(controls::ListEditMode::RenameReported);
    list_->viewport()->installEventFilter(this);
    // A committed rename: (index when the edit began, index after it).
    connect(list_, &controls::TransparentListBox::renameFinished, this, [this](int before, int after) {
        if (before < 0 || before >= listed_.size() || after < 0 || after >= list_->count())
            return;
        const QString name = listed_[before];
        const std::string newName = list_->item(after)->text().toStdString();
        // The profile is found by its old name after the reload under the lock. A name no longer
        // present gives kNoSelection, and only an index of 0 or more is renamed.
        underDataFolderLock([&] {
            if (const int index = storeIndexOf(name); index >= 0)
                store_.renameProfile(index, newName);
        });
        // The list is rebuilt in every case, so a refused or lost rename shows the store's names
        // again.
        refreshList();
    });
}

void ProfileManagerDialog::done(int result) {
    list_->endEdit(true); // a rename still being typed is kept
    SkinnedDialog::done(result);
}

void ProfileManagerDialog::setHeight(int height) {
    // Example: a requested 100 becomes 160. heightChange_ is the difference from kSkinHeight,
    // negative when smaller, and the list's height and the foot areas shift by it.
    height = std::max(height, 160); // room for the caption, a few rows and the buttons
    heightChange_ = height - kSkinHeight;
    setFixedSize(width(), height);
    list_->setGeometry(1, 34, 260, 540 + heightChange_);
}

void ProfileManagerDialog::prepare(const QPoint &mainWindowTopLeft) {
    move(mainWindowTopLeft - QPoint(1, 1));
    // The store is read again on each opening, before the list shows it.
    store_.reload();
    refreshList();
    list_->setFocus();
}

void ProfileManagerDialog::refreshList() {
    // endEdit(false) drops a rename in progress, since its row is about to be removed.
    list_->endEdit(false);
    list_->clear();
    listed_.clear();
    for (const ProfileEntry &entry : store_.profiles())
        list_->addItem(QString::fromStdString(entry.name));
    // listed_ is read back from the sorted list rather than from the store, so listed_[i] is the
    // text at row i.
    for (int i = 0; i < list_->count(); ++i)
        listed_ << list_->item(i)->text();
    list_->viewport()->update();
}

int ProfileManagerDialog::storeIndexOf(const QString &name) const {
    const std::string wanted = name.toStdString();
    const auto &profiles = store_.profiles();
    for (std::size_t i = 0; i < profiles.size(); ++i)
        if (profiles[i].name == wanted)
            return static_cast<int>(i);
    // No profile has that name.
    return ProfileStore::kNoSelection;
}

// quenlar-ctl may change the profiles while the manager is open: each command runs under the
// data folder's lock on the profiles as they are then, the list read again and the selection
// found again by its name. Another program may hold the folder for seconds: the lock is waited
// for on the dialog's worker, which says whom it waits for and can be cancelled; the command
// itself (a profile file read or written) is short and runs here.
void ProfileManagerDialog::underDataFolderLock(const std::function<void()> &command) {
    // The lock is taken on the profile folder's parent directory.
    DataFolderLock lock(store_.folder().parent_path(), "quenlar-uk");
    Result taken = Result::success();
    const bool shown = isVisible();
    // run must not return before the worker is done, since the worker writes the local `taken` by
    // reference.
    work_.run(this, tr("Waiting for the data folder…"), [&](WaitControl &waits) { taken = lock.acquire(&waits); });
    if (shown && !isVisible()) // closed by the desktop meanwhile
        return;
    // A failed or cancelled wait is reported under the window's title, and the command does not
    // run.
    if (!taken) {
        prompts_.inform(taken.message(), untranslated(windowTitle().toStdString()));
        return;
    }
    // Reloading under the lock gives the command the profile files as they are now.
    store_.reload();
    command();
}

void ProfileManagerDialog::runOnSelected(const std::function<void(int selection)> &command) {
    const QList<QListWidgetItem *> selected = list_->selectedItems();
    // The first selected row's text. An empty name means no selection, and the command gets
    // kNoSelection.
    const QString keep = selected.isEmpty() ? QString() : selected.first()->text();
    // storeIndexOf runs inside the lock, after the reload, so the index matches the store the
    // command acts on.
    underDataFolderLock([&] { command(keep.isEmpty() ? ProfileStore::kNoSelection : storeIndexOf(keep)); });
    // Keep the selection on the same profile where it still exists.
    refreshList();
    // If the profile was deleted or renamed, nothing is found and no row is made current.
    if (!keep.isEmpty())
        if (const auto found = list_->findItems(keep, Qt::MatchExactly); !found.isEmpty())
            list_->setCurrentItem(found.first());
}

// CloseArea stays at the top right. New and Delete shift vertically by heightChange, upward when
// it is negative. AreaCount gives an empty rectangle.
QRect ProfileManagerDialog::areaRect(Area area, int heightChange) {
    switch (area) {
    case CloseArea:
        return inclusive(248, 11, 262, 24);
    case NewArea:
        return inclusive(14, 576, 79, 624).translated(0, heightChange);
    case DeleteArea:
        return inclusive(184, 576, 249, 624).translated(0, heightChange);
    case AreaCount:
        break;
    }
    return {};
}

bool ProfileManagerDialog::onButton(const QPoint &point) const {
    for (int a = 0; a < AreaCount; ++a)
        if (areaRect(static_cast<Area>(a), heightChange_).contains(point))
            return true;
    return false;
}

void ProfileManagerDialog::mouseReleaseEvent(QMouseEvent *event) {
    const bool wasDragging = dragging();
    SkinnedDialog::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || wasDragging)
        return;
    clickArea(event->position().toPoint());
}

void ProfileManagerDialog::clickArea(const QPoint &point) {
    // Close accepts the dialog. New and Delete run under the lock with the selection. A point
    // outside all three areas does nothing.
    if (areaRect(CloseArea, heightChange_).contains(point))
        accept();
    else if (areaRect(NewArea, heightChange_).contains(point))
        runOnSelected([this](int) { store_.newProfile(); });
    else if (areaRect(DeleteArea, heightChange_).contains(point))
        runOnSelected([this](int selection) { store_.deleteProfile(selection); });
}

bool ProfileManagerDialog::eventFilter(QObject *watched, QEvent *event) {
    // Only the press is taken here, so the menu opens on the press itself. Without a row under the
    // pointer, the selection stays as it was.
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            // The menu acts on the row under the pointer, selected first.
            if (QListWidgetItem *row = list_->itemAt(mouse->position().toPoint()))
                list_->setCurrentItem(row);
            showMenu(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return SkinnedDialog::eventFilter(watched, event);
}

void ProfileManagerDialog::showMenu(const QPoint &globalPos) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("profileMenu"));
    // Each entry's name becomes its action's object name. Its command gets the selection's index
    // in the reloaded store.
    const struct {
        const char *name;
        QString text;
        std::function<void(int selection)> run;
    } items[] = {{"newProfile", tr("New"), [this](int) { store_.newProfile(); }},
                 {"copyProfile", tr("Copy"), [this](int selection) { store_.copyProfile(selection); }},
                 {"saveProfile", tr("Save"),
                  [this](int selection) {
                      // The notice appears only when the store reports success.
                      if (store_.saveProfile(selection))
                          controls::showPassingNotice(this, tr("Profile saved."));
                  }},
                 {"loadProfile", tr("Load"),
                  [this](int selection) {
                      if (store_.loadProfile(selection))
                          controls::showPassingNotice(this, tr("Profile loaded: Save sends it to the keyboard."));
                  }},
                 {"deleteProfile", tr("Delete"), [this](int selection) { store_.deleteProfile(selection); }}};
    for (const auto &item : items) {
        QAction *action = menu.addAction(item.text);
        action->setObjectName(QLatin1String(item.name));
        // The slot goes through runOnSelected, so menu commands get the same locking, reloading
        // and reselection as the buttons.
        connect(action, &QAction::triggered, this, [this, run = item.run] { runOnSelected(run); });
    }
    menu.exec(globalPos);
}

void ProfileManagerDialog::compose(QPainter &p) {
    // The background at another height: rows of the list's plain body are left out, or its first
    // row repeated, at kBand; what lies below keeps its place above the foot.
    constexpr int kBand = 200;
    const QString background = QStringLiteral("Config.png");
    const int w = width(), d = heightChange_;
    // Example with kBand 200 and d = 30: rows 0 to 199 are drawn as they are, and row 200 is
    // repeated at y 200 to 229. With d = -30 nothing is repeated.
    imagePart(p, background, QRect(0, 0, w, kBand), QPoint(0, 0));
    for (int row = 0; row < d; ++row)
        imagePart(p, background, QRect(0, kBand, w, 1), QPoint(0, kBand + row));
    const int from = kBand - std::min(d, 0);
    // For d = 30, from is 200 and the rest of the skin is drawn from y 230. For d = -30, from is
    // 230 and rows 230 onward are drawn from y 200, dropping rows 200 to 229.
    imagePart(p, background, QRect(0, from, w, kSkinHeight - from), QPoint(0, kBand + std::max(d, 0)));
    text(p, tr("Profile"), 10, 10, 15);
    image(p, QStringLiteral("button-close-normal.png"), 247, 10);
    // The foot images and labels shift by d along with their click areas.
    image(p, QStringLiteral("New.png"), 13, 575 + d);
    text(p, tr("New"), 30, 578 + d, 16);
    image(p, QStringLiteral("Delete.png"), 183, 575 + d);
    text(p, tr("Delete"), 200, 578 + d, 16);
}

std::vector<controls::FocusStop> ProfileManagerDialog::focusButtons() const {
    std::vector<controls::FocusStop> stops;
    for (int area = 0; area < AreaCount; ++area)
        stops.push_back({area, areaRect(static_cast<Area>(area), heightChange_)});
    return stops;
}

void ProfileManagerDialog::pressButton(int id) {
    if (id >= 0 && id < AreaCount)
        clickArea(areaRect(static_cast<Area>(id), heightChange_).center());
}

bool ProfileManagerDialog::menuByKey(QWidget *focus) {
    // Only when the list or a widget inside it has focus. With no current row, the menu opens at
    // (10, 10) in the viewport.
    if (!focus || (focus != list_ && !list_->isAncestorOf(focus)))
        return false;
    // The right-click menu for the selected profile, at the current row.
    const QListWidgetItem *row = list_->currentItem();
    const QPoint at = row ? list_->visualItemRect(row).center() : QPoint(10, 10);
    showMenu(list_->viewport()->mapToGlobal(at));
    return true;
}

} // namespace quenlar::dialogs
