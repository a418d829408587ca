// The image slider: click to value with its rounding rule, the wheel swallowed, the owner told
// of every change of value (and of nothing else), painting that draws nothing and changes
// nothing, and the owner's drawing of track and thumb.
#include "controls/ImageSlider.h"
#include "controls/SkinDrawing.h"
#include "controls/SliderMath.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace quenlar::controls;

namespace {

// An owner like the main window: one slider set up in the owner's order.
struct SliderFixture {
    QWidget owner;
    ImageSlider *slider;
    // Mirrors the owner's setup order. Single and page steps of 1 are why one Right key moves the
    // value by exactly one in keyboardStillMovesTheSlider.
    explicit SliderFixture(int max) {
        owner.resize(300, 60);
        slider = new ImageSlider(&owner);
        slider->move(28, 20);
        slider->attachThumb();
        slider->loadTrack();
        slider->setRange(0, max);
        slider->setSingleStep(1);
        slider->setPageStep(1);
        owner.show();
    }
};

} // namespace

class BitSliderTest : public QObject {
    Q_OBJECT
private slots:
    // Each row traces d * max / w, rounded half up for non-negative results: 110*9/200 = 4.95
    // gives 5, 100*9/200 = 4.5 gives 5, 99*9/200 = 4.455 gives 4. Past the end, 260 gives 11.7, so
    // 12 is returned unclamped. Negative results are truncated toward zero: -0.225 gives 0 and
    // -6.75 gives -6. The last row: 100*3/205 = 1.46 gives 1.
    void clickRounding_data() {
        QTest::addColumn<int>("d");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("expected");
        QTest::newRow("channel start") << 0 << 200 << 9 << 0;
        QTest::newRow("channel end") << 200 << 200 << 9 << 9;
        QTest::newRow("4.95 rounds up") << 110 << 200 << 9 << 5;
        QTest::newRow("4.5 rounds up") << 100 << 200 << 9 << 5;
        QTest::newRow("4.455 rounds down") << 99 << 200 << 9 << 4;
        QTest::newRow("beyond the end, clamped by the slider") << 260 << 200 << 9 << 12;
        QTest::newRow("before the start truncates to 0") << -5 << 200 << 9 << 0;
        QTest::newRow("far before the start, truncated towards zero") << -150 << 200 << 9 << -6;
        QTest::newRow("report rate 0..3 midway") << 100 << 205 << 3 << 1;
    }
    void clickRounding() {
        QFETCH(int, d);
        QFETCH(int, w);
        QFETCH(int, max);
        QFETCH(int, expected);
        // The value is preset to -999 so a call that returns true without writing would fail the
        // comparison.
        int value = -999;
        QVERIFY(clickToValue(d, w, 0, max, value));
        QCOMPARE(value, expected);
    }

    // A zero-width channel makes clickToValue return false and leave the value as it was, here 42.
    void channelWithoutWidthGivesNoValue() {
        int value = 42;
        QVERIFY(!clickToValue(10, 0, 0, 9, value));
        QCOMPARE(value, 42);
    }

    // Each row matches left + (15 - (right - left)) halved toward zero: 40 + 0 = 40, 40 + 4/2 =
    // 42, and 40 + (-3)/2 = 40 - 1 = 39. The 15 is the thumb width that trackSetsTheControlSize
    // expects.
    void placementCentresTheImageOnTheThumb_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("thumbX");
        QTest::newRow("same width") << 40 << 55 << 40;
        QTest::newRow("narrower thumb") << 40 << 51 << 42;
        QTest::newRow("wider thumb, truncated towards zero") << 40 << 58 << 39;
    }
    void placementCentresTheImageOnTheThumb() {
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(int, thumbX);
        const ThumbPlacement placement = placeThumb(left, right, 15, 0);
        QCOMPARE(placement.thumbX, thumbX);
        QCOMPARE(placement.thumbY, 0);
    }

    // Loading the track sizes the control to 220 x 17 without moving it from (28, 20). The thumb
    // measures 15 x 14.
    void trackSetsTheControlSize() {
        SliderFixture f(9);
        QCOMPARE(f.slider->size(), QSize(220, 17));
        QCOMPARE(f.slider->pos(), QPoint(28, 20));
        QCOMPARE(f.slider->thumbSize(), QSize(15, 14));
    }

    // A click anywhere on the track moves the thumb straight to the clicked value.
    void clickOnTheControl_data() {
        // Offsets are relative to channelLeft. The "left edge" row at -7 places channelLeft 7
        // pixels into the control, and 7 + 212 is its last column, 219. With a 205-wide channel:
        // 102*9/205 = 4.48 gives 4, 103*9/205 = 4.52 gives 5, 123*50/205 = 30 and 70*3/205 = 1.02
        // gives 1.
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("offset"); // from the channel's start
        QTest::addColumn<int>("expected");
        QTest::newRow("channel start") << 9 << 0 << 0;
        QTest::newRow("channel end") << 9 << 205 << 9;
        QTest::newRow("left edge of the control") << 9 << -7 << 0;
        QTest::newRow("right edge of the control") << 9 << 212 << 9;
        QTest::newRow("4.48 rounds down") << 9 << 102 << 4; // 102 * 9 / 205
        QTest::newRow("4.52 rounds up") << 9 << 103 << 5;
        QTest::newRow("brightness 0..50") << 50 << 123 << 30;
        QTest::newRow("report rate, second step") << 3 << 70 << 1;
    }
    void clickOnTheControl() {
        QFETCH(int, max);
        QFETCH(int, offset);
        QFETCH(int, expected);
        SliderFixture f(max);
        // The slider starts at the opposite end from the expected value, so the click must always
        // change the value and a click that did nothing would fail.
        f.slider->setValue(expected == max ? 0 : max);
        // y 8 lies inside the 17-pixel-high control.
        QTest::mouseClick(f.slider, Qt::LeftButton, {}, QPoint(f.slider->channelLeft() + offset, 8));
        QCOMPARE(f.slider->value(), expected);
    }

    void wheelChangesNothing() {
        SliderFixture f(9);
        f.slider->setValue(4);
        // One notch up (120 units) and three notches down are sent directly. The slider must
        // swallow both and keep its value at 4.
        QWheelEvent up(QPointF(100, 8), QPointF(100, 8), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QWheelEvent down(QPointF(100, 8), QPointF(100, 8), QPoint(), QPoint(0, -360), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.slider, &up);
        QApplication::sendEvent(f.slider, &down);
        QCOMPARE(f.slider->value(), 4);
    }

    void keyboardStillMovesTheSlider() {
        SliderFixture f(9);
        f.slider->setValue(4);
        // Right adds the single step of 1; Home goes to the minimum.
        QTest::keyClick(f.slider, Qt::Key_Right);
        QCOMPARE(f.slider->value(), 5);
        QTest::keyClick(f.slider, Qt::Key_Home);
        QCOMPARE(f.slider->value(), 0);
    }

    // The thumb image's left edge runs from 0 to 205 over the range.
    void thumbTravelsTheTrack() {
        // Stepping the value from 0 to 9 must move thumbX strictly upward from 0 to 205, about
        // 22.8 pixels per step. Only nine signals arrive because the range starts at 0, so
        // setValue(0) is no change.
        SliderFixture f(9);
        QSignalSpy spy(f.slider, &ImageSlider::valueChanged);
        QList<int> xs;
        for (int v = 0; v <= 9; ++v) {
            f.slider->setValue(v);
            xs << f.slider->placement().thumbX;
        }
        QCOMPARE(xs.first(), 0);
        QCOMPARE(xs.last(), 205);
        for (int i = 1; i < xs.size(); ++i)
            QVERIFY(xs[i] > xs[i - 1]);
        QCOMPARE(spy.count(), 9); // 0 was the value already
        QCOMPARE(spy.last().first().toInt(), 9);
    }

    // Moves without a button and repaints tell the owner nothing and change nothing; a drag
    // follows the pointer and tells the owner each new value.
    void onlyChangesOfValueNotifyTheOwner() {
        // Hover moves without a button, a repaint and a grab of the owner must emit nothing and
        // leave the value and thumb where they were. The press at the channel start then sets the
        // value to 0, and the drag follows in 41-pixel steps.
        SliderFixture f(9);
        f.slider->setValue(4);
        QSignalSpy spy(f.slider, &ImageSlider::valueChanged);
        const ThumbPlacement placed = f.slider->placement();
        QTest::mouseMove(f.slider, QPoint(50, 8));
        QTest::mouseMove(f.slider, QPoint(60, 8));
        f.slider->repaint();
        (void)f.owner.grab();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(f.slider->value(), 4);
        QCOMPARE(f.slider->placement().thumbX, placed.thumbX);
        const int start = f.slider->channelLeft();
        QTest::mousePress(f.slider, Qt::LeftButton, {}, QPoint(start, 8));
        QCOMPARE(f.slider->value(), 0);
        for (int x = start; x <= f.slider->channelRight(); x += 41) {
            // Built by hand so the move carries LeftButton in its buttons state, as a drag does.
            QMouseEvent move(QEvent::MouseMove, QPointF(x, 8), f.slider->mapToGlobal(QPointF(x, 8)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(f.slider, &move);
        }
        QTest::mouseRelease(f.slider, Qt::LeftButton, {}, QPoint(f.slider->channelRight(), 8));
        // The drag must pass through several values, giving at least five signals, and end at 8 or
        // more. The last signal must carry the final value.
        QVERIFY(spy.count() >= 5);
        QVERIFY(f.slider->value() >= 8);
        QCOMPARE(spy.last().first().toInt(), f.slider->value());
    }

    // The owner's drawing: filled track up to thumbX, empty track after it, Thumb.png at the thumb.
    void ownerDrawsTrackAndThumb() {
        // A 15 x 14 green Thumb.png is written into a temporary directory, whose path plus "/" is
        // given as the image folder. The surface is filled with (1, 1, 1) so any pixel the drawing
        // leaves untouched can be seen.
        QTemporaryDir dir;
        QImage thumb(15, 14, QImage::Format_RGB32);
        thumb.fill(qRgb(0, 200, 0));
        QVERIFY(thumb.save(dir.path() + "/Thumb.png"));
        SliderFixture f(9);
        f.slider->setValue(5);
        const int tx = f.slider->placement().thumbX;
        QImage surface(300, 60, QImage::Format_RGB32);
        surface.fill(qRgb(1, 1, 1));
        SkinImageCache cache;
        QPainter p(&surface);
        // The slider sits at (28, 20) in the owner, so slider pixel (x, y) lands on surface pixel
        // (28 + x, 20 + y).
        drawImageSlider(p, f.owner, *f.slider, cache, dir.path() + "/");
        p.end();
        const QImage filled = f.slider->filledTrack(), empty = f.slider->emptyTrack();
        // Pixels left of thumbX come from the filled track; pixels from thumbX + 15 up to column
        // 219 come from the empty track. The thumb covers rows 1 to 14, and row 0 above it shows
        // the empty track. Columns 27 and 248, just outside the 220-wide control, stay untouched.
        QCOMPARE(surface.pixel(28 + tx - 1, 20 + 8), filled.pixel(tx - 1, 8));
        QCOMPARE(surface.pixel(28 + 2, 20 + 8), filled.pixel(2, 8));
        QCOMPARE(surface.pixel(28 + tx + 15, 20 + 8), empty.pixel(tx + 15, 8));
        QCOMPARE(surface.pixel(28 + 219, 20 + 8), empty.pixel(219, 8));
        QCOMPARE(surface.pixel(28 + tx, 20 + 1), qRgb(0, 200, 0)); // thumb from thumbY + 1
        QCOMPARE(surface.pixel(28 + tx + 14, 20 + 14), qRgb(0, 200, 0));
        QCOMPARE(surface.pixel(28 + tx, 20), empty.pixel(tx, 0)); // row 0 above the thumb: the empty track
        QCOMPARE(surface.pixel(27, 28), qRgb(1, 1, 1));
        QCOMPARE(surface.pixel(248, 28), qRgb(1, 1, 1));
        // Without this check, the filled and empty comparisons above could pass even if the wrong
        // track were drawn.
        QVERIFY(filled.pixel(100, 8) != empty.pixel(100, 8)); // red and grey bars really differ
    }
};

QTEST_MAIN(BitSliderTest)
#include "tst_image_slider.moc"
