/*
 * Maps pointer positions to keys through the key table's rectangles, which are relative to the
 * picture's origin (278, 107), and paints the picture in one of two views. In the assignment view
 * draw() copies parts of the lit image over the unlit one for the hovered key and each changed
 * key, then marks disabled keys. In the painting view it fills each key with its cell colour from
 * the effect's custom layer. hoverKey_ is shared: onPointerMoved and onKeyClicked set it, and both
 * views draw it.
 */
#include "app/KeyboardPicture.h"

#include "controls/SkinDrawing.h"
#include "model/KeyTable.h"
#include "model/LightingEffects.h"

#include <QPainter>
#include <QPolygon>

namespace quenlar {

using controls::drawSkinImage;
using controls::drawSkinImagePart;

namespace {
const QString kUnlit = QStringLiteral("kb_BK.png");
const QString kLit = QStringLiteral("kb_hl.png");

// The text over a key takes the colour labelColourOver picks for that key's fill.
QColor labelColour(CellColour fill) {
    const CellColour label = labelColourOver(fill);
    return QColor(label.red, label.green, label.blue);
}

// Example: a key rect with left 10, top 20, right 40, bottom 50 becomes the QRect from (288, 127)
// to (317, 156).
QRect windowRect(const KeyRect &r) {
    // Right and bottom edges excluded, as the fills of the painting view want them.
    return QRect(QPoint(r.left + KeyboardPicture::kOriginX, r.top + KeyboardPicture::kOriginY),
                 QPoint(r.right + KeyboardPicture::kOriginX - 1, r.bottom + KeyboardPicture::kOriginY - 1));
}
} // namespace

// Keys are scanned in table order and the first match wins, so where rectangles overlap the lower
// index is chosen; empty rectangles are keys not on the picture.
uint8_t KeyboardPicture::hitTestKey(int x, int y) const {
    for (int i = 0; i < kKeyCount; ++i) {
        const KeyRect &r = keyAt(i).rect;
        if (r.empty())
            continue;
        if (r.contains(x - kOriginX, y - kOriginY)) {
            // A hit on Windows or Fn in the assignment view ends the search with kNoKey instead of
            // trying later keys.
            if (!paintMode_ && (i == kWindowsKey || i == kFnKey))
                return kNoKey;
            return static_cast<uint8_t>(i);
        }
    }
    return kNoKey;
}

bool KeyboardPicture::onPointerMoved(int x, int y) {
    const uint8_t key = hitTestKey(x, y);
    // Returning false for moves within one key, or between spots outside all keys, spares a
    // repaint.
    if (key == hoverKey_)
        return false;
    hoverKey_ = key;
    return true;
}

std::optional<int> KeyboardPicture::shownLayer(uint8_t lightEffect) {
    return effectCustomLayer(lightEffect);
}

void KeyboardPicture::paintCell(KeyboardState &state, int layer, int key, const PaintBrush &brush) {
    auto cells = state.customLayer(layer);
    const int offset = keyAt(key).ledOffset;
    // offset + 3 is the last byte of the four-byte cell; a cell that would reach past the layer is
    // left alone.
    if (offset + 3 >= kCustomLayerSize)
        return;
    brush.paint(cells.subspan(offset).first<4>(), state);
}

KeyboardPicture::Click KeyboardPicture::onKeyClicked(int x, int y, KeyboardState &state) {
    // The click moves the hover to the clicked key first, so a click outside all keys also clears
    // the hover.
    hoverKey_ = hitTestKey(x, y);
    if (hoverKey_ == kNoKey)
        return Click::Nothing;
    if (!paintMode_)
        return Click::AssignKey;
    // A painting view without a layer (the effect changed under it) has nothing to paint.
    const auto layer = shownLayer(state.lightEffect);
    if (!layer || hoverKey_ >= kFirstUnpaintedKey)
        return Click::Nothing;
    paintCell(state, *layer, hoverKey_, brush_);
    return Click::CellToggled;
}

void KeyboardPicture::drawLitKey(QPainter &painter, controls::SkinImageCache &cache, const QString &folder,
                                 int key) const {
    const KeyRect &r = keyAt(key).rect;
    if (r.empty())
        return;
    // Enter is L-shaped: its top bar comes from its own rect at 57 x 33, and its lower part is a
    // fixed 44 x 38 piece of the lit image at (504, 224), drawn at (782, 331), the same origin
    // offset as every key.
    if (key == kEnterKey) {
        drawSkinImagePart(cache, painter, folder, kLit, QRect(r.left, r.top, 57, 33),
                          QPoint(r.left + kOriginX, r.top + kOriginY));
        drawSkinImagePart(cache, painter, folder, kLit, QRect(504, 224, 44, 38), QPoint(782, 331));
        return;
    }
    // Other keys copy their own rectangle out of the lit image to the same place plus the origin,
    // so the lit image uses the picture's own coordinates.
    drawSkinImagePart(cache, painter, folder, kLit, QRect(r.left, r.top, r.right - r.left, r.bottom - r.top),
                      QPoint(r.left + kOriginX, r.top + kOriginY));
}

void KeyboardPicture::drawDisabledMark(QPainter &painter, int key) {
    // A disabled key is lit as every changed key is; darkened and struck through, it does not
    // read as one that was given another function.
    const QRect r = windowRect(keyAt(key).rect);
    // Enter's mark covers only its top bar, (771, 300) to (823, 331).
    const QRect face = key == kEnterKey ? QRect(QPoint(771, 300), QPoint(823, 331)) : r;
    painter.save();
    // Alpha 150 of 255 darkens the lit face beneath; save() and restore() keep the pen and
    // antialiasing from carrying into later drawing.
    painter.fillRect(face, QColor(0, 0, 0, 150));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(230, 40, 50), 2));
    // The stroke runs from bottom-left to top-right, inset 4 pixels at both ends.
    painter.drawLine(face.bottomLeft() + QPoint(4, -4), face.topRight() + QPoint(-4, 4));
    painter.restore();
}

void KeyboardPicture::drawLayer(QPainter &painter, const KeyboardState &state, int layer) const {
    const auto cells = state.customLayer(layer);
    for (int i = 0; i < kFirstUnpaintedKey; ++i) {
        const KeyTableEntry &key = keyAt(i);
        // Skips keys not on the picture and keys whose cell would run past the layer, the same
        // bound paintCell keeps.
        if (!key.onPicture() || key.ledOffset + 3 >= kCustomLayerSize)
            continue;
        const CellColour fill = cellColour(cells.subspan(key.ledOffset).first<4>());
        // Dark cells are not filled, so the unlit picture shows through and the key gets no label.
        if (fill.dark())
            continue;
        const QColor colour(fill.red, fill.green, fill.blue);
        if (i == kEnterKey) {
            // Enter is filled as two rectangles, its top bar and its lower part from x 782,
            // overlapping on row 330 to 331.
            painter.fillRect(QRect(QPoint(771, 300), QPoint(823, 331)), colour);
            painter.fillRect(QRect(QPoint(782, 330), QPoint(823, 366)), colour);
        } else {
            painter.fillRect(windowRect(key.rect), colour);
        }
        // Labels are placed at the table's label point plus (273, 102), five pixels short of the
        // origin on each axis.
        controls::drawSkinText(painter, QString::fromUtf8(key.label.data(), static_cast<int>(key.label.size())),
                               key.labelAt.x + 273, key.labelAt.y + 102, labelColour(fill), 10);
    }
    if (hoverKey_ == kNoKey)
        return;
    painter.save();
    painter.setPen(QPen(QColor(255, 255, 255), 1));
    painter.setBrush(Qt::NoBrush);
    if (hoverKey_ == kEnterKey) {
        // Enter's outline follows its L shape, one pixel outside its filled area on the right and
        // bottom.
        const QPolygon outline({QPoint(771, 300), QPoint(824, 300), QPoint(824, 367), QPoint(782, 367),
                                QPoint(782, 332), QPoint(771, 332)});
        painter.drawPolygon(outline);
    } else {
        const KeyRect &r = keyAt(hoverKey_).rect;
        // The outline sits 2 pixels outside the key on the left and top (276 = 278 - 2, 105 = 107
        // - 2) and 1 pixel outside on the right and bottom (279, 108).
        const QPoint a(r.left + 276, r.top + 105), b(r.left + 276, r.bottom + 108);
        const QPoint c(r.right + 279, r.bottom + 108), d(r.right + 279, r.top + 105);
        painter.drawPolygon(QPolygon({a, b, c, d}));
    }
    painter.restore();
}

void KeyboardPicture::draw(QPainter &painter, controls::SkinImageCache &cache, const QString &folder,
                           const KeyboardState &state, const KeyChangedFlags &changed) const {
    drawSkinImage(cache, painter, folder, kUnlit, kOriginX, kOriginY);
    // Order matters: hover, then changed keys, then disabled marks, so a mark darkens a lit key
    // instead of being covered by it.
    if (!paintMode_) {
        if (hoverKey_ != kNoKey)
            drawLitKey(painter, cache, folder, hoverKey_);
        // Only a flag equal to 1 lights a key; any other value leaves it unlit.
        for (int i = 0; i < kKeyCount; ++i)
            if (changed[i] == 1 && i != kWindowsKey)
                drawLitKey(painter, cache, folder, i);
        // Every key on the picture with its enable bit clear gets the mark, including keys the hit
        // test will not select.
        for (int i = 0; i < kKeyCount; ++i)
            if (keyAt(i).onPicture() && !state.enableBit(keyAt(i).enableBit))
                drawDisabledMark(painter, i);
        return;
    }
    // When the effect has no custom layer, the painting view shows only the unlit picture.
    if (const auto layer = shownLayer(state.lightEffect))
        drawLayer(painter, state, *layer);
}

} // namespace quenlar
