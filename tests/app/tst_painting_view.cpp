// The painting view's brush on a virtual keyboard: a preset swatch or the colour chooser sets the
// colour a click paints a key with (the cell bytes checked), a second click on a key of that
// colour makes it dark, the brush's swatch is marked, lit keys show their own colour, and the
// heading over the picture says that the view paints, in both languages.
#include "WindowFixture.h"

#include "app/PaintingView.h"
#include "model/KeyTable.h"
#include "translation/Catalogue.h"

#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <QtTest>
#include <functional>
#include <memory>

using namespace quenlar;
using namespace quenlar::testing;

namespace {
constexpr int kKeyOne = 21; // the "1" key
constexpr int kDiy1Row = 13;
using Cell = std::array<uint8_t, 4>; // 0, blue, green, red

Cell cellOf(WindowFixture &f, int key) {
    const auto layer = f.working().customLayer(0);
    const int at = keyAt(key).ledOffset;
    return {layer[at], layer[at + 1], layer[at + 2], layer[at + 3]};
}

// A pixel of the key's face away from its label.
QColor keyFace(WindowFixture &f, int key) {
    return f.window->composeFrame().pixelColor(WindowFixture::keyCentre(key) + QPoint(12, 10));
}

QPoint swatch(WindowFixture &f, int index) {
    return f.window->layout().rect(PaintingView::swatchAction(index)).center();
}

// Which swatch wears the white frame; -1 for none, -2 for more than one.
int markedSwatch(WindowFixture &f) {
    const QImage frame = f.window->composeFrame();
    int marked = -1;
    for (int i = 0; i < PaintBrush::kSwatchCount; ++i) {
        const QRect r = f.window->layout().rect(PaintingView::swatchAction(i));
        if (frame.pixelColor(r.topLeft()) == QColor(255, 255, 255) &&
            frame.pixelColor(r.bottomRight()) == QColor(255, 255, 255))
            marked = marked == -1 ? i : -2;
    }
    return marked;
}

// Drives the colour chooser once it is open; `missed` is set when it did not open within 5 s
// (the watch then stops, and the test's check of what the chooser should have done fails).
void whenChooserOpens(std::function<void(QColorDialog &)> drive, bool &missed) {
    missed = false;
    auto *timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, drive, &missed] {
        if (auto *chooser = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
            chooser && chooser->isVisible()) {
            timer->stop();
            timer->deleteLater();
            QTimer::singleShot(0, chooser, [drive, chooser] { drive(*chooser); });
        } else if (clock->hasExpired(5000)) {
            missed = true;
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(20);
}

void startPainting(WindowFixture &f) {
    f.start();
    f.chooseEffect(kDiy1Row);
    QVERIFY(f.window->picture().paintMode());
}
} // namespace

class PaintingViewTest : public QObject {
    Q_OBJECT
private slots:
    void presetSwatchPaintsAndASecondClickDarkens_data();
    void presetSwatchPaintsAndASecondClickDarkens();
    void colourChooserGivesTheBrushItsColour();
    void brushRowOnlyInThePaintingView();
    void headingSaysTheViewPaints_data();
    void headingSaysTheViewPaints();
};

void PaintingViewTest::presetSwatchPaintsAndASecondClickDarkens_data() {
    QTest::addColumn<int>("preset");
    QTest::addColumn<QColor>("colour"); // the virtual keyboard's factory presets
    QTest::newRow("preset 1, red") << 0 << QColor(255, 0, 0);
    QTest::newRow("preset 4, yellow") << 3 << QColor(255, 255, 0);
    QTest::newRow("preset 7, white") << 6 << QColor(255, 255, 255);
}

void PaintingViewTest::presetSwatchPaintsAndASecondClickDarkens() {
    QFETCH(int, preset);
    QFETCH(QColor, colour);
    WindowFixture f;
    startPainting(f);
    QCOMPARE(markedSwatch(f), 2); // the default brush, lit blue, is the factory's third preset
    const auto presetBytes = f.working().presetColour(preset);
    QCOMPARE(QColor(presetBytes[0], presetBytes[1], presetBytes[2]), colour);

    f.click(swatch(f, preset));
    QCOMPARE(markedSwatch(f), preset);
    const Cell painted{0, uint8_t(colour.blue()), uint8_t(colour.green()), uint8_t(colour.red())};
    f.click(WindowFixture::keyCentre(kKeyOne));
    QCOMPARE(cellOf(f, kKeyOne), painted);
    QCOMPARE(keyFace(f, kKeyOne), colour);
    // Exactly that colour again: dark.
    f.click(WindowFixture::keyCentre(kKeyOne));
    QCOMPARE(cellOf(f, kKeyOne), (Cell{0, 0, 0, 0}));
    // A lit blue key is painted over, not darkened, by another colour.
    f.working().customLayer(0)[keyAt(kKeyOne).ledOffset + 1] = 0xFF;
    f.click(WindowFixture::keyCentre(kKeyOne));
    QCOMPARE(cellOf(f, kKeyOne), painted);
    // Back to the blue swatch: the toggle of the default brush, which darkens a cell with any blue in it.
    f.click(swatch(f, 2));
    f.click(WindowFixture::keyCentre(kKeyOne));
    QCOMPARE(cellOf(f, kKeyOne), colour.blue() ? (Cell{0, 0, 0, 0}) : (Cell{0, 0xFF, 0, 0}));
    // Nothing went to the keyboard before Save.
    QCOMPARE(f.keyboard.memory().customLayers[keyAt(kKeyOne).ledOffset + 3], uint8_t(0));
    f.click(f.window->layout().rect(PanelAction::Apply).center());
    QCOMPARE(f.keyboard.memory().customLayers, f.working().customLayers);
}

void PaintingViewTest::colourChooserGivesTheBrushItsColour() {
    WindowFixture f;
    startPainting(f);
    const QColor chosen(0x12, 0x34, 0x56);
    // The real chooser, opened on the brush's colour.
    QColor offered;
    bool missed = false;
    whenChooserOpens(
        [&](QColorDialog &chooser) {
            offered = chooser.currentColor();
            chooser.setCurrentColor(chosen);
            chooser.accept();
        },
        missed);
    f.click(swatch(f, PaintBrush::kChooserSwatch));
    QVERIFY2(!missed, "the colour chooser did not open within 5 s");
    QCOMPARE(offered, QColor(0, 0, 255));
    QCOMPARE(markedSwatch(f), int(PaintBrush::kChooserSwatch));
    f.click(WindowFixture::keyCentre(kKeyOne));
    QCOMPARE(cellOf(f, kKeyOne), (Cell{0, 0x56, 0x34, 0x12}));
    QCOMPARE(keyFace(f, kKeyOne), chosen);
    // Cancel keeps the brush.
    whenChooserOpens([](QColorDialog &chooser) { chooser.reject(); }, missed);
    f.click(swatch(f, PaintBrush::kChooserSwatch));
    QVERIFY2(!missed, "the colour chooser did not open within 5 s");
    QCOMPARE(f.window->picture().brush(), PaintBrush::chosen({0x12, 0x34, 0x56}));
    // A chooser put in by the caller answers in its place.
    f.window->useColourChooser([](QWidget *, QColor) { return std::optional(QColor(200, 100, 50)); });
    f.click(swatch(f, PaintBrush::kChooserSwatch));
    f.click(WindowFixture::keyCentre(kKeyOne));
    QCOMPARE(cellOf(f, kKeyOne), (Cell{0, 50, 100, 200}));
}

void PaintingViewTest::brushRowOnlyInThePaintingView() {
    WindowFixture f;
    f.start();
    QVERIFY(f.window->layout().rect(PanelAction::BrushPreset1).isEmpty()); // a built-in effect
    f.chooseEffect(kDiy1Row);
    const QRect first = f.window->layout().rect(PanelAction::BrushPreset1);
    QVERIFY(!first.isEmpty());
    f.click(f.window->layout().rect(PanelAction::KeymapView).center());
    QVERIFY(f.window->layout().rect(PanelAction::BrushPreset1).isEmpty());
    // Where the swatch was, a click changes no brush and no key.
    const KeyboardState before = f.working();
    f.click(first.center());
    QCOMPARE(f.window->picture().brush(), PaintBrush());
    QVERIFY(f.working() == before);
    // A folded Light section has no row either.
    f.click(f.window->layout().rect(PanelAction::PaintView).center());
    f.click(f.window->layout().rect(PanelAction::FoldLight).center());
    QVERIFY(f.window->layout().rect(PanelAction::BrushChooser).isEmpty());
}

void PaintingViewTest::headingSaysTheViewPaints_data() {
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("line");
    QTest::newRow("English") << Language::English << QStringLiteral("PAINT KEYS")
                             << QStringLiteral(
                                    "Click a key to paint it in the brush colour; click it again to make it dark.");
    QTest::newRow("Chinese") << Language::Chinese << QString() << QString();
}

void PaintingViewTest::headingSaysTheViewPaints() {
    QFETCH(Language, language);
    QFETCH(QString, heading);
    QFETCH(QString, line);
    WindowFixture f(language);
    f.start();
    if (heading.isEmpty()) {
        heading = PaintingView::heading();
        line = PaintingView::headingLine();
        QVERIFY2(heading != QStringLiteral("PAINT KEYS"), "the heading is translated");
        QVERIFY2(!line.startsWith(QStringLiteral("Click")), "the line is translated");
    }
    const QImage assignment = f.window->composeFrame();
    QVERIFY(!f.window->drawnTexts().contains(heading));
    f.chooseEffect(kDiy1Row);
    const QStringList texts = f.window->drawnTexts();
    QVERIFY(texts.contains(heading));
    QVERIFY(texts.contains(line));
    const QRect headingArea(288, 42, 660, 43);
    QVERIFY(f.window->composeFrame().copy(headingArea) != assignment.copy(headingArea));
    // Back to the assignment view: the skin's heading again.
    f.click(f.window->layout().rect(PanelAction::KeymapView).center());
    QVERIFY(!f.window->drawnTexts().contains(heading));
    QCOMPARE(f.window->composeFrame().copy(headingArea), assignment.copy(headingArea));
}

QTEST_MAIN(PaintingViewTest)
#include "tst_painting_view.moc"
