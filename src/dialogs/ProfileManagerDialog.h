#pragma once
// ProfileManagerDialog: the profile manager window. A list of up to six profile names (renamed in
// place), New, Delete and close, and a right-click menu with New, Copy, Save, Load and Delete.
// Every command is ProfileStore's; this class draws, keeps the list in step and forwards.

#include "controls/BackgroundWork.h"
#include "controls/TransparentListBox.h"
#include "dialogs/SkinnedDialog.h"
#include "profile/ProfileStore.h"

#include <functional>

#include <QStringList>

#include <memory>

namespace quenlar::dialogs {

class ProfileManagerDialog : public SkinnedDialog {
    Q_OBJECT
public:
    enum Area { CloseArea, NewArea, DeleteArea, AreaCount };

    // working and records are the configuration that New and Save store and Load replaces;
    // keyboard is what the keyboard was last known to hold (see ProfileStore).
    ProfileManagerDialog(const QString &programFolder, Language language, const std::filesystem::path &profileFolder,
                         UserPrompts &prompts, KeyboardState &working, HostKeyRecords &records,
                         const KeyboardState &keyboard, QWidget *parent = nullptr);

    // Opening: places the window one pixel up and left of mainWindowTopLeft and lists the profiles.
    void prepare(const QPoint &mainWindowTopLeft);
    ProfileStore &store() { return store_; }
    // An area at the skin's own height, or with the window taller by `heightChange` pixels (the
    // buttons keep their place above the foot).
    static QRect areaRect(Area area, int heightChange = 0);
    // Makes the window `height` pixels tall: its list grows or shrinks, its buttons stay at its foot.
    void setHeight(int height);
    // Runs a command of the right-click menu (or of the New and Delete buttons) on the selected
    // profile's index in the store, under the data folder's lock; the selection stays on the
    // same profile where it still exists.
    void runOnSelected(const std::function<void(int selection)> &command);
    // The wait for the data folder's lock, on the dialog's worker.
    controls::BackgroundWork &work() { return work_; }
    std::vector<controls::DrawnControl> drawnControls() override;

protected:
    void compose(QPainter &painter) override;
    bool onButton(const QPoint &point) const override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;
    std::vector<controls::FocusStop> focusButtons() const override;
    void pressButton(int id) override;
    bool menuByKey(QWidget *focus) override;

private:
    // A click on one of the areas at `point`.
    void clickArea(const QPoint &point);
    void refreshList();
    int storeIndexOf(const QString &name) const;
    void showMenu(const QPoint &globalPos);
    void underDataFolderLock(const std::function<void()> &command);

    static constexpr int kSkinHeight = 628; // Config.png
    int heightChange_ = 0;
    ProfileStore store_;
    controls::TransparentListBox *list_;
    QStringList listed_; // the list's texts as last filled, for the rename message's indexes
    UserPrompts &prompts_;
    controls::BackgroundWork work_;
};

} // namespace quenlar::dialogs
