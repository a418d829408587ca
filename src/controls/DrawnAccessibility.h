#pragma once
// The drawn controls of a skinned window as assistive technology (a screen reader) sees them.
// A skinned window paints its buttons, switches, lists and keys itself, so Qt knows nothing of
// them; the window describes each one it offers as a DrawnControl, and DrawnControlsAccessible
// turns that description into accessible children of the window: role, name, state, value,
// the rectangle on screen, and the press that runs what a click there runs.
//
// The window's real child widgets (sliders, lists, fields) keep Qt's own interfaces and follow
// the drawn controls among the window's children.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QRect>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace quenlar::controls {

struct DrawnControl {
    int id = 0; // the same for the same control as long as the window offers it
    QRect rect; // in the window's coordinates
    QAccessible::Role role = QAccessible::Button;
    QString name;                      // in the interface language
    QString description;               // what it does now, where the name does not say it
    std::function<QString()> describe; // instead of description: worked out only when read
    QString value;                     // a selector's current choice
    QAccessible::State state;
    std::function<void()> press; // what a click on it does; none for a control that takes no click
};

class DrawnControlsAccessible : public QAccessibleWidget {
public:
    using Source = std::function<std::vector<DrawnControl>()>;

    DrawnControlsAccessible(QWidget *window, QAccessible::Role role, Source controls);
    ~DrawnControlsAccessible() override;

    // The interface of `window` if assistive technology asked for it already; none otherwise,
    // and then nobody listens for the window's changes.
    static DrawnControlsAccessible *existing(const QWidget *window);

    // The controls the window offers now, in the order a click finds them.
    std::vector<DrawnControl> controls() const { return source_(); }
    std::optional<DrawnControl> control(int id) const;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    // The drawn control that holds the keyboard's focus, else the real child widget that does.
    QAccessibleInterface *focusChild() const override;

    // After the window changed what it shows: the state, value and name changes of its drawn
    // controls since the last call are sent to assistive technology, and a change in which
    // controls are offered is sent as a reorder of the window's children.
    void announceChanges();
    // What announceChanges() told, in order: the control's id (kWindow for the window itself)
    // and the event, with the states that changed for a StateChanged. The latest
    // kAnnouncementsKept are kept; announced(mark) gives those told since announcementMark()
    // returned `mark`.
    static constexpr int kWindow = -1;
    static constexpr std::size_t kAnnouncementsKept = 256;
    struct Announcement {
        int id;
        QAccessible::Event event;
        QAccessible::State changed;
    };
    std::size_t announcementMark() const { return announcedBefore_ + announced_.size(); }
    std::vector<Announcement> announced(std::size_t mark) const;

private:
    QAccessibleInterface *childFor(int id) const;

    const QWidget *window_;
    Source source_;
    mutable std::map<int, QAccessible::Id> children_;
    struct Seen {
        QAccessible::State state;
        QString name, value, description;
    };
    std::map<int, Seen> seen_;
    std::vector<int> seenOrder_;
    std::deque<Announcement> announced_;
    std::size_t announcedBefore_ = 0; // told and no longer kept
};

} // namespace quenlar::controls
