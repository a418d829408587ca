/*
 * Gives a QSlider a fixed geometry through a private proxy style, and leaves all drawing to the
 * slider's owner. BitSliderStyle defines the 15-pixel thumb and its rectangle, which thumbRect
 * reads. placement combines that rectangle with the thumb image's width and crossOffset.
 * drawImageSlider uses the result to split the two track strips at the thumb and to draw the skin
 * thumb over them. attachThumb and loadTrack must run before drawing; until then the track images
 * are empty and the thumb size is the default. Presses add a jump to the clicked value on top of
 * the platform's handling, and wheel events are swallowed.
 */
#include "controls/ImageSlider.h"

#include "controls/FocusRing.h"
#include "controls/ProgramBitmaps.h"
#include "controls/SkinDrawing.h"
#include "controls/SliderMath.h"

#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <algorithm>

namespace quenlar::controls {

namespace {

// The slider geometry the control works with, whatever the desktop style: the thumb is as wide
// as the thumb image and travels the whole control, so the thumb image's left edge runs from 0
// (minimum) to width - 15 (maximum), 0 to 205 on the 220-pixel track. A press on the track puts
// the thumb under the pointer and starts a drag.
class BitSliderStyle : public QProxyStyle {
public:
    // Fusion underneath means that metrics not overridden here do not depend on the desktop's own
    // style.
    BitSliderStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    static constexpr int kThumbLength = 15;

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override {
        if (metric == PM_SliderLength)
            return kThumbLength;
        // A tick offset of 0 keeps the handle at the control's top edge.
        if (metric == PM_SliderTickmarkOffset)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    // A left press sets the value directly instead of paging, and no button pages, so a press
    // never moves the thumb by a page step.
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override {
        if (hint == SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        if (hint == SH_Slider_PageSetButtons)
            return Qt::NoButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget) const override {
        // Only the groove and the handle get rectangles; every other slider part is empty, so a
        // press can only land on those two.
        if (control == CC_Slider) {
            if (const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
                const QRect r = slider->rect;
                if (sub == SC_SliderGroove)
                    return r;
                if (sub == SC_SliderHandle) {
                    // On a 220-pixel control the span is 205: the minimum puts the thumb at x 0
                    // and the maximum at x 205 (mirrored when upsideDown). std::max keeps the span
                    // from going negative on a control narrower than the thumb.
                    const int span = std::max(0, r.width() - kThumbLength);
                    const int x = sliderPositionFromValue(slider->minimum, slider->maximum, slider->sliderPosition,
                                                          span, slider->upsideDown);
                    return QRect(r.x() + x, r.y(), kThumbLength, r.height());
                }
                return {};
            }
        }
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }
};

} // namespace

ImageSlider::ImageSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent) {
    // setStyle does not take ownership of the style. Parenting the style to the slider deletes it
    // together with the slider.
    auto *style = new BitSliderStyle;
    style->setParent(this);
    setStyle(style);
    setTickPosition(QSlider::NoTicks);
    setMouseTracking(true); // moves over the slider, buttons or not, are the slider's, not the window's
    setAutoFillBackground(false);
    setAttribute(Qt::WA_NoSystemBackground, true); // erasing does nothing: the owner's pixels stay
    // StrongFocus lets both Tab and clicks give the slider the keyboard focus, which its arrow
    // keys need.
    setFocusPolicy(Qt::StrongFocus);
}

// Only the bitmap's size is used. The thumb that is drawn comes from the skin's Thumb.png.
void ImageSlider::attachThumb() {
    thumbSize_ = ProgramBitmaps::thumbBitmap().size();
}

void ImageSlider::loadTrack() {
    filledTrack_ = ProgramBitmaps::filledTrack();
    emptyTrack_ = ProgramBitmaps::emptyTrack();
    // The filled strip is 220 x 17, so the control takes that size. channelRight and the handle
    // span then follow from it.
    resize(filledTrack_.size());
}

QRect ImageSlider::thumbRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

// On a 220-pixel control the channel runs from 7 to 212.
int ImageSlider::channelLeft() const {
    return BitSliderStyle::kThumbLength / 2;
}

int ImageSlider::channelRight() const {
    return width() - 1 - BitSliderStyle::kThumbLength / 2;
}

ThumbPlacement ImageSlider::placement() const {
    const QRect thumb = thumbRect();
    // The thumb's right edge is passed as left + width, one pixel past its last column.
    return controls::placeThumb(thumb.left(), thumb.left() + thumb.width(), thumbSize_.width(), crossOffset_);
}

void ImageSlider::takePositionInto(uint8_t &field) const {
    // Example: with range 0..100, a field holding 150 keeps 150, whatever position the slider
    // shows.
    if (field >= minimum() && field <= maximum())
        field = static_cast<uint8_t>(value());
}

// With no background fill and WA_NoSystemBackground, painting nothing leaves the owner's drawing
// visible.
void ImageSlider::paintEvent(QPaintEvent *) {}

void ImageSlider::mousePressEvent(QMouseEvent *event) {
    // The platform handling runs first and starts the drag. The value it sets is then replaced by
    // one computed over the channel.
    QSlider::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const int x = static_cast<int>(event->position().x());
    int value = 0;
    // The pointer x is measured from the channel's left edge over a 205-pixel span on a 220-pixel
    // control, so x 7 maps to the minimum and x 212 to the maximum.
    if (clickToValue(x - channelLeft(), channelRight() - channelLeft(), minimum(), maximum(), value))
        setValue(value); // clamped to the range; valueChanged tells the owner
}

void ImageSlider::wheelEvent(QWheelEvent *event) {
    // Accepting the event stops it from reaching the parent, and since the base handler is never
    // called, the value stays where it is.
    event->accept();
}

void drawImageSlider(QPainter &surface, const QWidget &owner, const ImageSlider &slider, SkinImageCache &cache,
                     const QString &skinFolder) {
    // Every coordinate below is in the owner's coordinates, because the painter draws on the
    // owner.
    const QPoint topLeft = slider.mapTo(&owner, QPoint(0, 0));
    const int L = topLeft.x(), T = topLeft.y();
    const int R = L + slider.width(), B = T + slider.height();
    const ThumbPlacement placed = slider.placement();
    // Example: with the slider at owner x 40, 220 wide, and thumbX 102, filled-track columns
    // 0..101 go to x 40..141. Empty-track columns 102..219 go to x 142..259, so the two strips
    // meet at the thumb's left edge.
    const int thumbX = std::clamp(placed.thumbX, 0, std::max(0, R - L));
    copyOpaque(surface, QPoint(L, T), slider.filledTrack(), QRect(0, 0, thumbX, B - T));
    copyOpaque(surface, QPoint(L + thumbX, T), slider.emptyTrack(), QRect(thumbX, 0, R - (L + thumbX), B - T));
    drawSkinImagePart(cache, surface, skinFolder, QStringLiteral("Thumb.png"), QRect(QPoint(0, 0), slider.thumbSize()),
                      QPoint(L + thumbX, T + placed.thumbY + 1));
}

bool sliderShowsFocus(const ImageSlider &slider) {
    return slider.isVisible() && slider.hasFocus();
}

void drawImageSliderFocus(QPainter &surface, const QWidget &owner, const ImageSlider &slider) {
    // The mark surrounds the whole control rectangle, mapped into owner coordinates.
    if (sliderShowsFocus(slider))
        drawFocusMark(surface, QRect(slider.mapTo(&owner, QPoint(0, 0)), slider.size()));
}

} // namespace quenlar::controls
