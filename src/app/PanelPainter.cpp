/*
 * Draws a panel's skin images and texts through the skin drawing functions, using the painter,
 * image cache and skin folder the struct holds. Every text, including the right-aligned and
 * centred ones, goes through text(), so an attached `drawn` list records each one. The two placing
 * helpers measure the text's width with skinTextAdvance before drawing it.
 */
#include "app/PanelPainter.h"

#include "controls/SkinDrawing.h"

#include <algorithm>

namespace quenlar {

void PanelPainter::image(const char *fileName, int x, int y) const {
    controls::drawSkinImage(cache, painter, folder, QString::fromLatin1(fileName), x, y);
}

void PanelPainter::items(const PanelItems &items, std::optional<PanelAction> hovered) const {
    for (const PanelItem &item : items) {
        // `hovered == item.action` is false when no item is hovered, so every item then gets its
        // normal image; an empty name draws nothing.
        const QString &name = item.imageFor(hovered == item.action);
        if (!name.isEmpty())
            controls::drawSkinImage(cache, painter, folder, name, item.rect.left(), item.rect.top());
    }
}

void PanelPainter::text(const QString &value, int x, int y, int height, QColor colour) const {
    if (drawn)
        drawn->append(value);
    controls::drawSkinText(painter, value, x, y, colour, height);
}

void PanelPainter::textEndingBy(const QString &value, int x, int y, int height, int right) const {
    const int width = controls::skinTextAdvance(value, height);
    // The text keeps x when it already ends by `right`: for x 100, right 180 and width 100, it
    // starts at 80.
    text(value, std::min(x, right - width), y, height);
}

void PanelPainter::textCentredIn(const QString &value, const QRect &area, int y, int height) const {
    const int width = controls::skinTextAdvance(value, height);
    // For an area with left 10 and width 100, and a text 41 wide, the text starts at 10 + 59 / 2 =
    // 39.
    text(value, area.left() + (area.width() - width) / 2, y, height);
}

} // namespace quenlar
