/*
 * Puts skin images and single text lines onto a painter. The image functions fetch the decoded
 * image from a SkinImageCache and hand it, with the rectangle wanted, to copyOpaque. copyOpaque
 * cuts that rectangle to the image and writes its pixels over the target instead of blending them.
 * The text functions take their font from skinTextFont and place text by the top of its cell
 * rather than by its baseline.
 */
#include "controls/SkinDrawing.h"

#include "controls/SkinFont.h"

#include <QFontMetrics>

namespace quenlar::controls {

void copyOpaque(QPainter &target, const QPoint &destination, const QImage &image, const QRect &source) {
    // A source rectangle reaching past the image is cut first. For example, source (-5, 0, 20 x
    // 10) on a 10 x 10 image leaves part (0, 0, 10 x 10), and the destination shifts by (5, 0) so
    // each pixel still lands where the uncut rectangle would have put it.
    const QRect part = source.intersected(image.rect());
    if (part.isEmpty())
        return;
    // Source mode replaces the target's pixels instead of blending with them; the caller's mode is
    // put back afterwards.
    const QPainter::CompositionMode mode = target.compositionMode();
    target.setCompositionMode(QPainter::CompositionMode_Source);
    target.drawImage(destination + (part.topLeft() - source.topLeft()), image, part);
    target.setCompositionMode(mode);
}

void drawSkinImage(SkinImageCache &cache, QPainter &target, const QString &folder, const QString &fileName, int x,
                   int y) {
    if (const QImage *image = cache.image(folder, fileName))
        copyOpaque(target, QPoint(x, y), *image, image->rect());
}

void drawSkinImagePart(SkinImageCache &cache, QPainter &target, const QString &folder, const QString &fileName,
                       const QRect &source, const QPoint &destination) {
    if (const QImage *image = cache.image(folder, fileName))
        copyOpaque(target, destination, *image, source);
}

void drawSkinText(QPainter &target, const QString &text, int x, int y, const QColor &colour, int height) {
    const QFont font = skinTextFont(height);
    target.save();
    target.setFont(font);
    target.setPen(colour);
    target.setBackgroundMode(Qt::TransparentMode);
    // drawText takes a baseline, so adding the ascent turns the cell's top y into that baseline.
    target.drawText(QPoint(x, y + QFontMetrics(font).ascent()), text);
    target.restore();
}

int skinTextAdvance(const QString &text, int height) {
    return QFontMetrics(skinTextFont(height)).horizontalAdvance(text);
}

QSize loadSkinImageSize(SkinImageCache &cache, const QString &folder, const QString &fileName) {
    if (const QImage *image = cache.image(folder, fileName))
        return image->size();
    return QSize(0, 0);
}

} // namespace quenlar::controls
