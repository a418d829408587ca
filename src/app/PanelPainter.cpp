#include "app/PanelPainter.h"

#include "app/Texts.h"
#include "controls/SkinDrawing.h"

#include <algorithm>

namespace quenlar {

void PanelPainter::image(const char *fileName, int x, int y) const {
    controls::drawSkinImage(cache, painter, folder, QString::fromLatin1(fileName), x, y);
}

void PanelPainter::items(const PanelItems &items, std::optional<PanelAction> hovered) const {
    for (const PanelItem &item : items) {
        const QString &name = item.imageFor(hovered == item.action);
        if (!name.isEmpty())
            controls::drawSkinImage(cache, painter, folder, name, item.rect.left(), item.rect.top());
    }
}

void PanelPainter::text(const QString &value, int x, int y, int height) const {
    controls::drawSkinText(painter, value, x, y, QColor(255, 255, 255), height);
}

void PanelPainter::text(const char *english, const char *chinese, int x, int y, int height) const {
    text(pick(language, english, chinese), x, y, height);
}

void PanelPainter::textEndingBy(const char *english, const char *chinese, int x, int y, int height, int right) const {
    const QString value = pick(language, english, chinese);
    const int width = controls::skinTextAdvance(value, height);
    text(value, std::min(x, right - width), y, height);
}

} // namespace quenlar
