/*
 * Makes a skinned window's painted controls reachable by assistive technology. The window's
 * DrawnControlsAccessible asks its source for the current DrawnControl list on every question, and
 * puts one registered DrawnControlAccessible per control id before the window's real child
 * widgets. Each child keeps only the window and its id and looks itself up again through the
 * window's interface, so it tells what is drawn now. announceChanges() compares what is offered
 * with what the last call saw, sends the matching events and keeps a bounded log of them. A static
 * map from window to interface lets a press queued for later find the interface again.
 */
#include "controls/DrawnAccessibility.h"

#include <QTimer>
#include <QWidget>

namespace quenlar::controls {

namespace {

// Runs `press` once the event loop is back: a press may open a modal dialog, and assistive
// technology waits for its answer to the press.
void pressLater(QObject *context, const std::function<void()> &press) {
    // With `context` as the timer's context object, Qt drops the call if that object is destroyed
    // before the loop comes round, so a press never reaches a window that is gone.
    QTimer::singleShot(0, context, press);
}

// One drawn control. It keeps only the window and the control's id and asks the window's
// interface for the control on every question, so it always tells what the window shows now;
// once the window no longer offers the control, the interface is no longer valid.
class DrawnControlAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // window_ is a QPointer, so it turns null once the widget is deleted; every method that reads
    // it checks for that first.
    DrawnControlAccessible(QWidget *window, int id) : window_(window), id_(id) {}

    // Valid only while the window's interface still lists this id; a control the window stops
    // offering leaves this object invalid, even if it is offered again later.
    bool isValid() const override { return current().has_value(); }
    // No QObject stands behind a drawn control; DrawnControlsAccessible::indexOfChild() relies on
    // this null to tell drawn children from real child widgets.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return owner() ? owner()->window() : nullptr; }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation = QAccessible::AllRelations) const override {
        return {};
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    // Null when the window has no interface, or when its interface is not a
    // DrawnControlsAccessible.
    QAccessibleInterface *parent() const override { return owner(); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override {
        const std::optional<DrawnControl> c = current();
        if (!c)
            return {};
        switch (t) {
        case QAccessible::Name:
            return c->name;
        case QAccessible::Description:
            // A `describe` function, when set, wins over the stored description, which is then not
            // read.
            return c->describe ? c->describe() : c->description;
        case QAccessible::Value:
            return c->value;
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override {
        const std::optional<DrawnControl> c = current();
        if (!c || !window_)
            return {};
        // Controls are stored in window coordinates, and accessible rectangles are global: a
        // control at (10, 20) in a window whose top left shows at (100, 200) on the screen reports
        // (110, 220).
        return QRect(window_->mapToGlobal(c->rect.topLeft()), c->rect.size());
    }
    QAccessible::Role role() const override {
        const std::optional<DrawnControl> c = current();
        return c ? c->role : QAccessible::NoRole;
    }
    // A missing control reports only `invalid`; otherwise a hidden or disabled window marks each
    // of its controls invisible or disabled as well.
    QAccessible::State state() const override {
        const std::optional<DrawnControl> c = current();
        QAccessible::State s;
        if (!c) {
            s.invalid = true;
            return s;
        }
        s = c->state;
        if (!window_)
            return s;
        if (!window_->isVisible())
            s.invisible = true;
        if (!window_->isEnabled())
            s.disabled = true;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    // Through state(), a disabled window also takes every action away. A checkable control offers
    // toggle too; both names run the same press.
    QStringList actionNames() const override {
        const std::optional<DrawnControl> c = current();
        if (!c || !c->press || state().disabled)
            return {};
        QStringList names{pressAction()};
        if (c->state.checkable)
            names << toggleAction();
        return names;
    }
    // Only the names offered at this moment are run; any other name is ignored.
    void doAction(const QString &action) override {
        if (!actionNames().contains(action))
            return;
        // The control is looked up again when the press comes round: the window may have
        // changed, or started work that takes no input, in the meantime.
        pressLater(window_, [window = window_, id = id_] {
            const DrawnControlsAccessible *owner = DrawnControlsAccessible::existing(window);
            // Checked again because the window can be disabled between the request and the press.
            if (!owner || !window->isEnabled())
                return;
            const std::optional<DrawnControl> c = owner->control(id);
            if (c && c->press && !c->state.disabled)
                c->press();
        });
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // queryAccessibleInterface() gives the interface Qt keeps for the widget; the cast is null
    // when that is some other kind of interface.
    DrawnControlsAccessible *owner() const {
        if (!window_)
            return nullptr;
        return dynamic_cast<DrawnControlsAccessible *>(QAccessible::queryAccessibleInterface(window_));
    }
    std::optional<DrawnControl> current() const {
        const DrawnControlsAccessible *o = owner();
        return o ? o->control(id_) : std::nullopt;
    }

    QPointer<QWidget> window_;
    // Identifies the control across calls; it is matched against DrawnControl::id on each lookup.
    int id_;
};

} // namespace

namespace {
// The windows' interfaces while they live. Never destroyed: Qt deletes the last interfaces
// after the program's own statics are gone.
std::map<const QWidget *, DrawnControlsAccessible *> &made() {
    static auto *interfaces = new std::map<const QWidget *, DrawnControlsAccessible *>;
    return *interfaces;
}
} // namespace

DrawnControlsAccessible::DrawnControlsAccessible(QWidget *window, QAccessible::Role role, Source controls)
    : QAccessibleWidget(window, role), window_(window), source_(std::move(controls)) {
    // A later interface for the same window replaces this entry; the destructor below keeps that
    // newer one.
    made()[window_] = this;
    announceChanges(); // nothing seen before: only what the window offers now is kept
}

DrawnControlsAccessible::~DrawnControlsAccessible() {
    // The entry is erased only while it still points to this object, so the interface that
    // replaced this one stays findable.
    if (const auto found = made().find(window_); found != made().end() && found->second == this)
        made().erase(found);
}

// Null until Qt has made the window's interface, which happens only once assistive technology asks
// for it.
DrawnControlsAccessible *DrawnControlsAccessible::existing(const QWidget *window) {
    const auto found = made().find(window);
    return found == made().end() ? nullptr : found->second;
}

// Runs the source again and returns the first control with that id; a duplicate id further on is
// never returned.
std::optional<DrawnControl> DrawnControlsAccessible::control(int id) const {
    for (DrawnControl &c : controls())
        if (c.id == id)
            return std::move(c);
    return std::nullopt;
}

// Qt owns registered interfaces and may delete them, so the stored Id is reused only while Qt
// still maps it to an interface; otherwise a new child is made and registered, and its new Id
// replaces the stale one.
QAccessibleInterface *DrawnControlsAccessible::childFor(int id) const {
    if (const auto found = children_.find(id); found != children_.end())
        if (QAccessibleInterface *known = QAccessible::accessibleInterface(found->second))
            return known;
    auto *child = new DrawnControlAccessible(widget(), id);
    children_[id] = QAccessible::registerAccessibleInterface(child);
    return child;
}

// Drawn controls come first, then the real children: with 5 drawn and 2 real, the count is 7 and
// index 6 is real child 1.
int DrawnControlsAccessible::childCount() const {
    return static_cast<int>(controls().size()) + QAccessibleWidget::childCount();
}

QAccessibleInterface *DrawnControlsAccessible::child(int index) const {
    if (index < 0)
        return nullptr;
    const std::vector<DrawnControl> drawn = controls();
    const int count = static_cast<int>(drawn.size());
    if (index < count)
        return childFor(drawn[static_cast<std::size_t>(index)].id);
    // Indices past the drawn controls are shifted down by their count into the real widgets' own
    // numbering.
    return QAccessibleWidget::child(index - count);
}

int DrawnControlsAccessible::indexOfChild(const QAccessibleInterface *child) const {
    if (!child)
        return -1;
    const std::vector<DrawnControl> drawn = controls();
    const int count = static_cast<int>(drawn.size());
    // A child without an object is a drawn control, found by comparing it with the interface
    // registered for each drawn id.
    if (!child->object()) {
        for (int i = 0; i < count; ++i)
            if (const auto found = children_.find(drawn[static_cast<std::size_t>(i)].id);
                found != children_.end() && QAccessible::accessibleInterface(found->second) == child)
                return i;
        return -1;
    }
    // A real child's position is moved up past the drawn controls, matching child().
    const int real = QAccessibleWidget::indexOfChild(child);
    return real < 0 ? -1 : real + count;
}

QAccessibleInterface *DrawnControlsAccessible::childAt(int x, int y) const {
    // The real child widgets lie over the drawing; then the drawn controls, the first that holds
    // the point as a click finds it.
    for (int i = 0; i < QAccessibleWidget::childCount(); ++i)
        if (QAccessibleInterface *real = QAccessibleWidget::child(i);
            real && !real->state().invisible && real->rect().contains(x, y))
            return real;
    // Drawn rectangles are in window coordinates, so the global point is mapped into the window
    // before testing.
    const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
    for (const DrawnControl &c : controls())
        if (c.rect.contains(at))
            return childFor(c.id);
    return nullptr;
}

// The first drawn control flagged as focused wins; Qt's own focus child is asked only when none
// is.
QAccessibleInterface *DrawnControlsAccessible::focusChild() const {
    for (const DrawnControl &c : controls())
        if (c.state.focused)
            return childFor(c.id);
    return QAccessibleWidget::focusChild();
}

// `mark` counts every announcement ever made, so one that fell out of the log is skipped: with 10
// dropped, 256 kept and mark 200, the last 66 are returned. A mark older than the log gives all
// that is kept; one at or past its end gives nothing.
std::vector<DrawnControlsAccessible::Announcement> DrawnControlsAccessible::announced(std::size_t mark) const {
    const std::size_t from = mark > announcedBefore_ ? mark - announcedBefore_ : 0;
    if (from >= announced_.size())
        return {};
    return {announced_.begin() + static_cast<std::ptrdiff_t>(from), announced_.end()};
}

void DrawnControlsAccessible::announceChanges() {
    // Trimming the log to kAnnouncementsKept also counts the dropped entries in announcedBefore_,
    // so announcementMark() keeps growing and older marks still point to the right place.
    const auto tell = [this](Announcement told) {
        announced_.push_back(told);
        if (announced_.size() > kAnnouncementsKept) {
            announced_.pop_front();
            ++announcedBefore_;
        }
    };
    const std::vector<DrawnControl> drawn = controls();
    std::vector<int> order;
    std::map<int, Seen> now;
    for (const DrawnControl &c : drawn) {
        order.push_back(c.id);
        now[c.id] = Seen{c.state, c.name, c.value, c.description};
    }
    // Any control added, removed or moved changes the id order; with no earlier order (the call
    // from the constructor) nothing is sent.
    if (order != seenOrder_ && !seenOrder_.empty()) {
        tell({kWindow, QAccessible::ObjectReorder, {}});
        QAccessibleEvent reorder(widget(), QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    }
    // Controls not seen at the last call are only recorded here; they send no events until they
    // change after that.
    for (const DrawnControl &c : drawn) {
        const auto before = seen_.find(c.id);
        if (before == seen_.end())
            continue;
        const Seen &was = before->second;
        // Only the flags that flipped are set in `changed`; focus is not compared here and sends
        // its own event below.
        QAccessible::State changed;
        changed.checked = was.state.checked != c.state.checked;
        changed.selected = was.state.selected != c.state.selected;
        changed.expanded = was.state.expanded != c.state.expanded;
        changed.collapsed = was.state.collapsed != c.state.collapsed;
        changed.disabled = was.state.disabled != c.state.disabled;
        if (changed.checked || changed.selected || changed.expanded || changed.collapsed || changed.disabled) {
            tell({c.id, QAccessible::StateChanged, changed});
            QAccessibleStateChangeEvent event(childFor(c.id), changed);
            QAccessible::updateAccessibility(&event);
        }
        if (c.state.focused && !was.state.focused) {
            // The keyboard's focus moved onto a drawn control: a screen reader reads it out.
            tell({c.id, QAccessible::Focus, {}});
            QAccessibleEvent event(childFor(c.id), QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
        if (was.value != c.value) {
            tell({c.id, QAccessible::ValueChanged, {}});
            QAccessibleValueChangeEvent event(childFor(c.id), c.value);
            QAccessible::updateAccessibility(&event);
        }
        if (was.name != c.name) {
            tell({c.id, QAccessible::NameChanged, {}});
            QAccessibleEvent event(childFor(c.id), QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
        if (was.description != c.description) {
            tell({c.id, QAccessible::DescriptionChanged, {}});
            QAccessibleEvent event(childFor(c.id), QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
    // Controls no longer offered are forgotten, so one that comes back is treated as new and sends
    // nothing at first.
    seen_ = std::move(now);
    seenOrder_ = std::move(order);
}

} // namespace quenlar::controls
