#pragma once
// ImageSlider: a horizontal slider that keeps the platform slider's range, position, keyboard
// and dragging, but draws nothing itself: its owner draws the track and thumb into its own
// surface at the slider's rectangle with drawImageSlider, from the slider's value. The owner
// listens to valueChanged(int) and repaints that rectangle.
// A click anywhere on the track moves the thumb straight to the clicked value; the wheel does
// nothing.

#include "controls/SkinImageCache.h"
#include "controls/SliderMath.h"

#include <QImage>
#include <QSlider>
#include <QString>
#include <cstdint>

class QPainter;

namespace quenlar::controls {

class ImageSlider : public QSlider {
    Q_OBJECT
public:
    explicit ImageSlider(QWidget *parent = nullptr);

    // Take the thumb size from the program's thumb bitmap.
    void attachThumb();
    // Load the two track strips and resize the control (not moving it) to the filled track.
    void loadTrack();

    int crossOffset() const { return crossOffset_; }
    void setCrossOffset(int offset) { crossOffset_ = offset; }
    QSize thumbSize() const { return thumbSize_; }
    const QImage &filledTrack() const { return filledTrack_; }
    const QImage &emptyTrack() const { return emptyTrack_; }

    // The slider's channel: the span its thumb's centre travels, in control pixels (left, right).
    int channelLeft() const;
    int channelRight() const;

    // The position into `field`, which the slider shows; a value the slider cannot show (a
    // keyboard's own value outside the slider's range) stays as it is until the user moves it.
    void takePositionInto(uint8_t &field) const;

    // Where the thumb image goes for the slider's present position and size.
    ThumbPlacement placement() const;

protected:
    // Draws nothing: the owner's pixels under the slider stay.
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QRect thumbRect() const;

    QSize thumbSize_{15, 14};
    QImage filledTrack_;
    QImage emptyTrack_;
    int crossOffset_ = 0;
};

// The owner's drawing of a slider into its surface: the filled track up to the thumb, the empty
// track after it, and the skin's "Thumb.png" (15 x 14) at the thumb, placed for the slider's present
// position (placement()). `owner` is the widget whose coordinates the painter uses. A negative
// thumb x is drawn as 0.
void drawImageSlider(QPainter &surface, const QWidget &owner, const ImageSlider &slider, SkinImageCache &cache,
                     const QString &skinFolder);
// The slider's focus mark around its rectangle, drawn by its owner after the slider, while the
// slider has the keyboard focus (its arrow keys then move it): where the keys go is always seen.
bool sliderShowsFocus(const ImageSlider &slider);
void drawImageSliderFocus(QPainter &surface, const QWidget &owner, const ImageSlider &slider);

} // namespace quenlar::controls
