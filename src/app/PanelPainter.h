#pragma once
// What a panel needs to draw itself into the main window's off-screen image.

#include "app/PanelItem.h"
#include "controls/SkinImageCache.h"
#include "model/Language.h"

#include <QColor>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace quenlar {

struct PanelPainter {
    QPainter &painter;
    controls::SkinImageCache &cache;
    const QString &folder; // the skin's folder for the interface language
    Language language;
    const QWidget &window;        // whose coordinates the painter uses (for the sliders)
    QStringList *drawn = nullptr; // where given: every text drawn, in the order drawn

    void image(const char *fileName, int x, int y) const;
    // Each item's image at its rectangle's top left, its "over" image for the item under the pointer.
    void items(const PanelItems &items, std::optional<PanelAction> hovered) const;
    // Texts come already translated (tr() of the panel drawing them).
    void text(const QString &text, int x, int y, int height, QColor colour = QColor(255, 255, 255)) const;
    // The same, moved left as far as needed for the text to end by `right` (a label at the right
    // end of a slider whose words are wider in this font than in the skin's design).
    void textEndingBy(const QString &text, int x, int y, int height, int right) const;
    // The same, centred across `area` by the text's width (a button's label).
    void textCentredIn(const QString &text, const QRect &area, int y, int height) const;
};

} // namespace quenlar
