/*
 * Draws the painting view's brush row and its heading, and maps brush items to PaintBrush's swatch
 * numbers. items() and draw() share one gate, painting() with the Light section unfolded, so the
 * swatches can be clicked only while they are drawn. kSwatchActions is the one table between
 * swatch numbers and PanelActions, read in both directions by swatchOf and swatchAction. The
 * heading hides the skin's own text by first filling its area with a colour sampled from the
 * background image.
 */
#include "app/PaintingView.h"

#include "app/KeyboardPicture.h"
#include "app/PanelPainter.h"
#include "controls/SkinFont.h"
#include "controls/SkinPalette.h"
#include "model/LightingEffects.h"

#include <QConicalGradient>
#include <QFontMetrics>
#include <QImage>

namespace quenlar {

namespace palette = controls::palette;

namespace {
// The swatches: 21 x 20 pixels, one every 25, between the view switch and the section's rule
// under it (y 240).
constexpr int kSwatchLeft = 28, kSwatchStep = 25, kSwatchTop = 216, kSwatchWidth = 21, kSwatchHeight = 20;
// The index follows PaintBrush's numbering with the chooser last, and the array's size is
// kSwatchCount, so the enum and the count must change together.
constexpr PanelAction kSwatchActions[PaintBrush::kSwatchCount] = {
    PanelAction::BrushPreset1, PanelAction::BrushPreset2, PanelAction::BrushPreset3, PanelAction::BrushPreset4,
    PanelAction::BrushPreset5, PanelAction::BrushPreset6, PanelAction::BrushPreset7, PanelAction::BrushChooser};

// Where the skin writes the assignment view's heading and its line, and the spot of plain
// background beside them whose colour covers them.
const QRect kHeadingArea = corners(288, 42, 947, 84);
// A single pixel of this spot gives the colour that covers kHeadingArea.
const QPoint kHeadingBackground(284, 44);

QColor qColour(CellColour c) {
    return QColor(c.red, c.green, c.blue);
}

// A frame `width` pixels wide along the inside of `rect`.
void drawFrameOf(QPainter &painter, const QRect &rect, const QColor &colour, int width) {
    // Pen and brush are restored afterwards so later drawing is unaffected.
    painter.save();
    painter.setPen(QPen(colour, 1));
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < width; ++i)
        painter.drawRect(rect.adjusted(i, i, -i - 1, -i - 1));
    painter.restore();
}

// The chooser's face: the colour circle, with the colour last chosen in its middle while the
// brush holds it.
void drawChooserFace(QPainter &painter, const QRect &face, std::optional<CellColour> chosen) {
    // Starting at 90 degrees puts red at the top; the stops at 0 and 6/6 are both hue 0, so the
    // circle closes on red.
    QConicalGradient hues(QRectF(face).center(), 90);
    for (int i = 0; i <= 6; ++i)
        hues.setColorAt(i / 6.0, QColor::fromHsv((i * 60) % 360, 255, 255));
    painter.fillRect(face, hues);
    if (chosen) {
        // The middle is inset by 4 pixels, then a 1-pixel groove-coloured border surrounds the
        // chosen colour.
        const QRect middle = face.adjusted(4, 4, -4, -4);
        painter.fillRect(middle, QColor(palette::kGroove));
        painter.fillRect(middle.adjusted(1, 1, -1, -1), qColour(*chosen));
    }
}
} // namespace

bool PaintingView::painting(const KeyboardState &state, bool paintMode) {
    // The paint mode alone is not enough: the light effect must also be a custom one.
    return paintMode && isCustomEffect(state.lightEffect);
}

PanelItems PaintingView::items(const PanelFolding &folding, const KeyboardState &state, bool paintMode) {
    PanelItems items;
    if (folding.folded(PanelSection::Light) || !painting(state, paintMode))
        return items;
    // Swatch n starts at x 28 + 25n with a 4-pixel gap after it; the chooser (n = 7) spans x
    // 203..223.
    for (int swatch = 0; swatch < PaintBrush::kSwatchCount; ++swatch)
        items.push_back({kSwatchActions[swatch],
                         QRect(kSwatchLeft + kSwatchStep * swatch, kSwatchTop, kSwatchWidth, kSwatchHeight)});
    return items;
}

std::optional<int> PaintingView::swatchOf(PanelAction action) {
    for (int swatch = 0; swatch < PaintBrush::kSwatchCount; ++swatch)
        if (kSwatchActions[swatch] == action)
            return swatch;
    return std::nullopt;
}

// There is no range check: the caller must pass 0..kSwatchCount-1.
PanelAction PaintingView::swatchAction(int swatch) {
    return kSwatchActions[swatch];
}

void PaintingView::drawHeading(const PanelPainter &p, const QImage &background) {
    p.painter.fillRect(kHeadingArea, background.pixelColor(kHeadingBackground));
    QFont bold = controls::skinTextFont(18);
    bold.setWeight(QFont::Bold);
    p.painter.save();
    p.painter.setFont(bold);
    p.painter.setPen(QColor(0xE8, 0xE8, 0xEC));
    // The baseline is placed at 45 plus the ascent, so the top of the text sits at y 45.
    p.painter.drawText(QPoint(290, 45 + QFontMetrics(bold).ascent()), heading());
    p.painter.restore();
    // The heading is drawn with the painter directly rather than p.text, so it is added to p.drawn
    // by hand.
    if (p.drawn)
        p.drawn->append(heading());
    p.text(headingLine(), 290, 66, 15, QColor(0x90, 0x90, 0x98));
}

void PaintingView::draw(const PanelPainter &p, const QImage &background, const KeyboardState &state,
                        const PanelFolding &folding, const KeyboardPicture &picture,
                        std::optional<PanelAction> hovered) {
    if (!painting(state, picture.paintMode()))
        return;
    drawHeading(p, background);
    const PaintBrush &brush = picture.brush();
    const int marked = brush.markedSwatch(state);
    for (const PanelItem &item : items(folding, state, picture.paintMode())) {
        // Every item from items() carries one of kSwatchActions, so swatchOf has a value here.
        const int swatch = *swatchOf(item.action);
        // The face is inset by 2 pixels, which leaves room for the frame drawn around it.
        const QRect face = item.rect.adjusted(2, 2, -2, -2);
        if (swatch == PaintBrush::kChooserSwatch) {
            const bool chosen = marked == PaintBrush::kChooserSwatch;
            // The chosen colour fills the circle's middle only while the brush's swatch is the
            // chooser.
            drawChooserFace(p.painter, face, chosen ? std::optional(brush.colour(state)) : std::nullopt);
        } else {
            // A preset swatch shows its colour as presetCellColour gives it for the current state.
            p.painter.fillRect(face, qColour(presetCellColour(state, swatch)));
        }
        // The brush's swatch has a white frame, the one under the pointer a grey one.
        if (swatch == marked)
            drawFrameOf(p.painter, item.rect, QColor(255, 255, 255), 2);
        else
            drawFrameOf(p.painter, item.rect.adjusted(1, 1, -1, -1),
                        hovered == item.action ? QColor(palette::kTextDim) : QColor(palette::kGroove), 1);
    }
}

} // namespace quenlar
