#pragma once
// Finding a painted label's ink: the window rendered twice, once as it is and once with that one
// text blanked through a translator installed over the catalogue; the pixels that differ are the
// label's. What the ink must be, for a label that has its room: inside its control's rectangle,
// and as wide and as tall as the text is at the skin's normal font (neither cut by what is drawn
// over it nor narrowed to fit).

#include "controls/SkinDrawing.h"
#include "controls/SkinFont.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QTranslator>
#include <QWidget>

#include <functional>

namespace quenlar::testing {

// Translates one source text, in any context, to a single space (a text that draws no ink);
// every other text is left to the catalogues installed before it.
class BlankingTranslator final : public QTranslator {
public:
    explicit BlankingTranslator(QString source) : source_(std::move(source)) {}
    QString translate(const char *, const char *sourceText, const char *, int) const override {
        return QString::fromUtf8(sourceText) == source_ ? QStringLiteral(" ") : QString();
    }
    bool isEmpty() const override { return false; }

private:
    QString source_;
};

// The bounding rectangle of the pixels in which two renders of the same size differ; a null
// rectangle where they agree.
inline QRect differingPixels(const QImage &a, const QImage &b) {
    const QImage left = a.convertToFormat(QImage::Format_RGB32), right = b.convertToFormat(QImage::Format_RGB32);
    int top = -1, bottom = -1, leftmost = left.width(), rightmost = -1;
    for (int y = 0; y < left.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(left.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x)
            if (p[x] != q[x]) {
                top = top < 0 ? y : top;
                bottom = y;
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    }
    return top < 0 ? QRect() : QRect(QPoint(leftmost, top), QPoint(rightmost, bottom));
}

// The ink of the text `source` (as the source code writes it) in `render()`'s picture: what
// changes when the text is blanked. The picture is rendered anew for each call.
struct LabelInk {
    QRect ink;         // null where the label drew nothing
    QColor background; // what lies under the label's middle without it
};
inline LabelInk labelInk(const QString &source, const std::function<QImage()> &render) {
    const QImage as = render();
    BlankingTranslator blank(source);
    QCoreApplication::installTranslator(&blank);
    const QImage without = render();
    QCoreApplication::removeTranslator(&blank);
    if (as.size() != without.size())
        return {QRect(QPoint(-1, -1), QSize(1, 1)), {}}; // not found where it should be: fails any check
    const QRect ink = differingPixels(as, without);
    return {ink, ink.isNull() ? QColor() : without.pixelColor(ink.center())};
}

// The size of the text's ink at the skin's normal font of that cell height, found the same way:
// the text drawn alone in white on `background`, against the background without it.
inline QSize normalInkSize(const QString &text, int cellHeight, const QColor &background) {
    const QSize room(controls::skinTextAdvance(text, cellHeight) + 40, cellHeight * 3);
    QImage without(room, QImage::Format_RGB32);
    without.fill(background);
    QImage with = without;
    QPainter painter(&with);
    controls::drawSkinText(painter, text, 20, cellHeight, Qt::white, cellHeight);
    painter.end();
    return differingPixels(with, without).size();
}

// A control's rectangle and a label's ink in words, for failure messages.
inline QString rectText(const QRect &r) {
    return QStringLiteral("(%1,%2)-(%3,%4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

// Empty when the ink is the whole text at the normal font and inside `control`; otherwise what is
// wrong, naming the label.
inline QString inkProblem(const QString &label, const QString &shown, const LabelInk &found, const QRect &control,
                          int cellHeight, bool normalSize = true) {
    const QRect &ink = found.ink;
    if (ink.isNull())
        return QStringLiteral("%1: no ink drawn").arg(label);
    if (!control.contains(ink))
        return QStringLiteral("%1: its ink %2 runs out of its control %3").arg(label, rectText(ink), rectText(control));
    if (!normalSize)
        return {};
    const QSize expected = normalInkSize(shown, cellHeight, found.background);
    // A faint anti-aliased edge may show against one background and not against another: a
    // pixel across, none down (a row cut off by what is drawn over the label shows).
    if (std::abs(ink.width() - expected.width()) > 1 || ink.height() != expected.height())
        return QStringLiteral("%1: its ink is %2 x %3 pixels, the text at its normal size %4 x %5 (cut or narrowed)")
            .arg(label)
            .arg(ink.width())
            .arg(ink.height())
            .arg(expected.width())
            .arg(expected.height());
    return {};
}

} // namespace quenlar::testing
