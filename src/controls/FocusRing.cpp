/*
 * Keeps the keyboard's focus among a window's drawn controls. FocusRing holds the offered stops in
 * reading order along with the id of the focused one; setStops() replaces the list, keeping the
 * focus or passing it on, and move() steps forward or back around the ring. nearestInDirection()
 * chooses the rectangle an arrow key leads to, and drawFocusMark() paints the dotted mark around
 * the focused control.
 */
#include "controls/FocusRing.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <tuple>

namespace quenlar::controls {

namespace {
// Light on the skin's dark panels and red buttons alike.
constexpr QRgb kFocusMark = 0xFFF2F2F2;
// Tops closer than this are one row of the reading order.
constexpr int kRowTolerance = 8;
} // namespace

// Sorted by group, then top, then left, before rows are joined. Tops 100 and 106 with lefts 50 and
// 20 first come out as (100, 50), (106, 20), then the row pass puts (106, 20) first. A row is
// measured from its first stop, so tops 100, 106 and 112 make two rows: 112 is 12 below 100.
std::vector<FocusStop> FocusRing::inReadingOrder(std::vector<FocusStop> stops) {
    std::stable_sort(stops.begin(), stops.end(), [](const FocusStop &a, const FocusStop &b) {
        return std::tuple(a.group, a.rect.top(), a.rect.left()) < std::tuple(b.group, b.rect.top(), b.rect.left());
    });
    // Stops whose tops lie a few pixels apart (a box beside buttons, a button a little higher
    // than its neighbours) are read as one row, left to right.
    for (auto row = stops.begin(); row != stops.end();) {
        auto end = std::next(row);
        while (end != stops.end() && end->group == row->group && end->rect.top() - row->rect.top() <= kRowTolerance)
            ++end;
        std::stable_sort(row, end,
                         [](const FocusStop &a, const FocusStop &b) { return a.rect.left() < b.rect.left(); });
        row = end;
    }
    return stops;
}

void FocusRing::setStops(std::vector<FocusStop> stops) {
    std::vector<FocusStop> ordered = inReadingOrder(std::move(stops));
    if (current_) {
        const auto still =
            std::find_if(ordered.begin(), ordered.end(), [&](const FocusStop &stop) { return stop.id == *current_; });
        // When the focused stop is gone, focus passes to the first stop that followed it in the
        // old order and is still offered, else to the first stop now offered, else to none.
        if (still == ordered.end()) {
            // The stop that followed the focused one before, if it is still offered.
            std::optional<int> next;
            const auto was =
                std::find_if(stops_.begin(), stops_.end(), [&](const FocusStop &stop) { return stop.id == *current_; });
            if (was != stops_.end())
                for (auto after = std::next(was); after != stops_.end() && !next; ++after)
                    if (std::any_of(ordered.begin(), ordered.end(),
                                    [&](const FocusStop &stop) { return stop.id == after->id; }))
                        next = after->id;
            if (!next && !ordered.empty())
                next = ordered.front().id;
            current_ = next;
        }
    }
    stops_ = std::move(ordered);
}

const FocusStop *FocusRing::currentStop() const {
    if (!current_)
        return nullptr;
    for (const FocusStop &stop : stops_)
        if (stop.id == *current_)
            return &stop;
    return nullptr;
}

// An id that is not among the stops clears the focus instead of keeping it.
void FocusRing::setCurrent(std::optional<int> id) {
    current_.reset();
    if (id)
        for (const FocusStop &stop : stops_)
            if (stop.id == *id)
                current_ = id;
}

std::optional<int> FocusRing::move(bool forward) {
    markShown_ = true;
    if (stops_.empty()) {
        current_.reset();
        return current_;
    }
    const int count = static_cast<int>(stops_.size());
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (current_ && stops_[i].id == *current_)
            at = i;
    // With nothing focused, forward starts at the first stop and back at the last; adding count -
    // 1 steps back one around the ring: with 4 stops, back from 0 gives (0 + 3) % 4 = 3.
    if (at < 0)
        at = forward ? 0 : count - 1;
    else
        at = (at + (forward ? 1 : count - 1)) % count;
    current_ = stops_[at].id;
    return current_;
}

// An out-of-range `from` comes back unchanged, as it does when nothing lies ahead. Only centres
// ahead in the direction count, and each costs its distance ahead plus three times its distance
// sideways. Going right, a centre 40 ahead and 10 down costs 70, so one 60 ahead in line (cost 60)
// is chosen.
int nearestInDirection(const std::vector<QRect> &rects, int from, int dx, int dy) {
    if (from < 0 || from >= static_cast<int>(rects.size()))
        return from;
    const QPoint start = rects[from].center();
    int best = from;
    long bestCost = std::numeric_limits<long>::max();
    for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
        if (i == from || rects[i].isEmpty())
            continue;
        const QPoint to = rects[i].center() - start;
        const long along = static_cast<long>(to.x()) * dx + static_cast<long>(to.y()) * dy;
        if (along <= 0)
            continue;
        const long sideways = std::labs(static_cast<long>(dx != 0 ? to.y() : to.x()));
        const long cost = along + 3 * sideways;
        if (cost < bestCost) {
            bestCost = cost;
            best = i;
        }
    }
    return best;
}

// save() and restore() leave the painter's pen, brush and hints as the caller set them; the
// outline is drawn around a rectangle grown past the control's edge, so the control's own pixels
// stay uncovered.
void drawFocusMark(QPainter &painter, const QRect &around) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(kFocusMark), 1, Qt::DotLine));
    painter.drawRect(around.adjusted(-2, -2, 1, 1));
    painter.restore();
}

} // namespace quenlar::controls
