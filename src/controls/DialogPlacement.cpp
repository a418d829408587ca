#include "controls/DialogPlacement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <array>
#include <optional>

namespace quenlar::controls {

namespace {

// The rectangle moved the least to lie inside `area`; where it is wider or taller than the area,
// its left or top edge is the area's.
QRect clampedInto(QRect rect, const QRect &area) {
    rect.moveLeft(std::max(area.left(), std::min(rect.left(), area.right() + 1 - rect.width())));
    rect.moveTop(std::max(area.top(), std::min(rect.top(), area.bottom() + 1 - rect.height())));
    return rect;
}

// A rectangle on the screen, moved out of the caption strip (down below it, else up above it)
// where the screen has room for that; the screen wins where it has not.
QPoint settled(QRect rect, const QRect &caption, const QRect &screen) {
    rect = clampedInto(rect, screen);
    if (!rect.intersects(caption))
        return rect.topLeft();
    QRect below = rect;
    below.moveTop(caption.bottom() + 1);
    if (screen.contains(below))
        return below.topLeft();
    QRect above = rect;
    above.moveBottom(caption.top() - 1);
    if (screen.contains(above))
        return above.topLeft();
    return rect.topLeft();
}

// Next to the key: below it, above it, right of it, left of it, the first place that lies on the
// screen (sliding along the key's side as needed) and leaves the caption strip free.
std::optional<QRect> besideKey(const DialogPlacementRequest &r, const QRect &caption) {
    const QRect key = r.key;
    const int w = r.dialog.width(), h = r.dialog.height();
    const int centreX = key.center().x() - w / 2, centreY = key.center().y() - h / 2;
    const std::array<QRect, 4> candidates{
        QRect(centreX, key.bottom() + 1 + kKeyGap, w, h),
        QRect(centreX, key.top() - kKeyGap - h, w, h),
        QRect(key.right() + 1 + kKeyGap, centreY, w, h),
        QRect(key.left() - kKeyGap - w, centreY, w, h),
    };
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        QRect place = candidates[i];
        // Below and above slide sideways, right and left slide up and down.
        const QRect clamped = clampedInto(place, r.screen);
        if (i < 2)
            place.moveLeft(clamped.left());
        else
            place.moveTop(clamped.top());
        if (r.screen.contains(place) && !place.intersects(caption) && !place.intersects(key))
            return place;
    }
    return std::nullopt;
}

} // namespace

QRect captionStrip(const QRect &window, int captionHeight) {
    return QRect(window.left(), window.top(), window.width(), std::max(0, captionHeight));
}

QPoint dialogPosition(const DialogPlacementRequest &r) {
    const QRect caption = captionStrip(r.window, r.captionHeight);
    switch (r.anchor) {
    case DialogAnchor::NearKey:
        if (!r.key.isEmpty())
            if (const std::optional<QRect> place = besideKey(r, caption))
                return place->topLeft();
        break; // no room beside the key: centred on the window
    case DialogAnchor::LeftSheet:
        return settled(QRect(QPoint(r.window.left(), caption.bottom() + 1), r.dialog), caption, r.screen);
    case DialogAnchor::CentredOnWindow:
        break;
    }
    QRect centred(QPoint(0, 0), r.dialog);
    centred.moveCenter(r.window.center());
    return settled(centred, caption, r.screen);
}

int captionHeightOf(const QWidget &window) {
    return window.geometry().top() - window.frameGeometry().top() + kWindowCaptionHeight;
}

void placeDialog(QWidget &dialog, const QWidget *owner, DialogAnchor anchor, const QRect &key) {
    if (!owner)
        return;
    const QWidget *window = owner->window();
    const QRect frame = window->frameGeometry();
    const QScreen *screen = window->screen();
    DialogPlacementRequest request;
    request.dialog = dialog.frameGeometry().size();
    request.window = frame;
    request.captionHeight = captionHeightOf(*window);
    // Without a screen (none attached yet), nothing limits the place.
    request.screen = screen ? screen->availableGeometry() : QRect(-100000, -100000, 200000, 200000);
    request.anchor = anchor;
    request.key = key;
    dialog.move(dialogPosition(request));
}

PlacedMessageBox::PlacedMessageBox(QWidget *parent, Icon icon, const QString &caption, const QString &text,
                                   StandardButtons buttons, StandardButton defaultButton)
    : QMessageBox(icon, caption, text, buttons, parent) {
    if (defaultButton != NoButton)
        setDefaultButton(defaultButton);
}

QMessageBox::StandardButton PlacedMessageBox::ask() {
    if (exec() == -1)
        return Cancel;
    return standardButton(clickedButton());
}

void PlacedMessageBox::showEvent(QShowEvent *event) {
    QMessageBox::showEvent(event); // sizes the box for its text
    placeDialog(*this, parentWidget());
}

} // namespace quenlar::controls
