#pragma once
// FocusRing: the keyboard focus among a window's stops — drawn buttons, the areas a window
// paints itself and its child controls — each a rectangle with an id the window gives it. The
// stops are visited in reading order (by group, then top to bottom, then left to right); Tab and
// Shift+Tab move forward and back and wrap around. The window keeps its stops current (they
// come and go with folded sections and dialog pages); the ring keeps the focused stop by its id,
// and when that stop goes away, the focus moves to the stop that followed it.
//
// Whether the focus is shown is the ring's too: a mark is drawn after keyboard use only (Tab,
// Enter), never after a mouse click, as platform styles do; a key that would change something
// acts only while the mark is shown.

#include <QRect>

class QPainter;

#include <optional>
#include <vector>

namespace quenlar::controls {

struct FocusStop {
    int id = 0;
    QRect rect;    // where the focus mark goes
    int group = 0; // reading order: lower groups first (a window's parts: caption, panels, bar)
};

class FocusRing {
public:
    // `stops` sorted into reading order.
    static std::vector<FocusStop> inReadingOrder(std::vector<FocusStop> stops);

    // The stops on offer now, in any order. A focused stop that is no longer offered hands the
    // focus to the stop that followed it in the previous order (none when no stop is left).
    void setStops(std::vector<FocusStop> stops);
    const std::vector<FocusStop> &stops() const { return stops_; }

    std::optional<int> current() const { return current_; }
    const FocusStop *currentStop() const;
    // The stop a click or a control's own focus gave; nullopt: none. An id not offered is
    // taken as none.
    void setCurrent(std::optional<int> id);
    // Tab (forward) or Shift+Tab: the next or previous stop, wrapping around; from none the
    // first or last. Shows the mark. Returns the new stop's id (nullopt when there is none).
    std::optional<int> move(bool forward);

    bool markShown() const { return markShown_; }
    // Keyboard use shows the mark; a mouse click hides it until the next Tab.
    void showMark(bool shown) { markShown_ = shown; }

private:
    std::vector<FocusStop> stops_;
    std::optional<int> current_;
    bool markShown_ = false;
};

// Arrow keys between rectangles (the keys of a keyboard picture): from the centre of
// `rects[from]`, the rectangle whose centre lies furthest along `dx`/`dy` (one of them -1 or 1,
// the other 0) by the smallest distance, a sideways step counting three times as much as a step
// along. `from` itself when none lies that way. Empty rectangles are never chosen.
int nearestInDirection(const std::vector<QRect> &rects, int from, int dx, int dy);

// The skin's focus mark: a light dotted outline two pixels outside `around`.
void drawFocusMark(QPainter &painter, const QRect &around);

} // namespace quenlar::controls
