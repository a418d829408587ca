// The window as a user sees it, saved as PNG files beside the tests (screenshots/): English and
// Chinese, unfolded and folded, the painting view, an open effect list and no keyboard. Each
// picture is saved (so that a failure can be looked at) and checked for what it must show: the
// window's size, the lower buttons' labels on one line, the slider's label inside its panel,
// every painted key in its colour, a name in every row of the open effect list, and the skin.
#include "WindowFixture.h"

#include "model/KeyTable.h"

#include <QDir>
#include <QtTest>

#include <algorithm>
#include <map>

using namespace quenlar;
using namespace quenlar::testing;

namespace {
bool isLabelPixel(QColor c) {
    return c.red() > 200 && c.green() > 200 && c.blue() > 200;
}

// The window's rectangle of key `index` of the keyboard picture (the picture stands at 278, 107),
// right and bottom edges left out as the painting view fills it.
QRect keyArea(int index) {
    const KeyRect &r = keyAt(index).rect;
    return QRect(QPoint(r.left + 278, r.top + 107), QPoint(r.right + 277, r.bottom + 106));
}

// The colour most pixels of `area` have.
QRgb commonestColour(const QImage &shot, const QRect &area) {
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[shot.pixel(x, y)];
    return std::max_element(counts.begin(), counts.end(), [](auto a, auto b) { return a.second < b.second; })->first;
}

// The first row of `area` holding a pixel of white label text; -1 when there is none.
int firstLabelRow(const QImage &shot, const QRect &area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isLabelPixel(shot.pixelColor(x, y)))
                return y;
    return -1;
}
} // namespace

class WindowScreenshots : public QObject {
    Q_OBJECT
private slots:
    void screenshots_data();
    void screenshots();
};

void WindowScreenshots::screenshots_data() {
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("view");
    for (bool chinese : {false, true}) {
        const char *language = chinese ? "chinese" : "english";
        for (const char *view : {"unfolded", "folded", "painting", "effect-list", "no-keyboard"})
            QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(QLatin1String(language), QLatin1String(view))))
                << chinese << QString::fromLatin1(view);
    }
}

void WindowScreenshots::screenshots() {
    QFETCH(bool, chinese);
    QFETCH(QString, view);
    WindowFixture f(chinese ? Language::Chinese : Language::English);
    if (view == QLatin1String("no-keyboard")) {
        f.keyboard.unplug();
        f.window->initialise();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    } else {
        f.start();
    }
    // A few keys carry assignments, so that the picture shows its lit keys.
    for (int key : {1, 2, 3, 4, 43})
        f.app->keyChanged[key] = 1;
    std::map<int, QRgb> painted; // painting view: key -> the colour the custom layer gives it
    if (view == QLatin1String("folded")) {
        f.click(QPoint(100, 115));
        f.click(QPoint(100, f.window->layout().rect(PanelAction::FoldGame).top() + 5));
        f.click(QPoint(100, f.window->layout().rect(PanelAction::FoldReport).top() + 5));
    } else if (view == QLatin1String("painting")) {
        f.click(QPoint(100, 165));
        f.click(QPoint(100, 173 + 20 * 13 + 10)); // DIY1
        auto layer = f.working().customLayer(0);
        const uint8_t colours[][3] = {{0xFF, 0, 0}, {0, 0xFF, 0}, {0, 0, 0xFF}, {0xFF, 0xFF, 0}, {0, 0xFF, 0xFF}};
        for (int key = 0; key < 108; ++key) {
            if (!keyAt(key).onPicture() || key % 3 == 0)
                continue;
            const uint8_t *c = colours[key % 5];
            const int at = keyAt(key).ledOffset;
            layer[at + 1] = c[2], layer[at + 2] = c[1], layer[at + 3] = c[0];
            painted[key] = qRgb(c[0], c[1], c[2]);
        }
        f.move(WindowFixture::keyCentre(40));
    } else if (view == QLatin1String("effect-list")) {
        f.click(QPoint(100, 165));
        f.move(QPoint(100, 173 + 20 * 4 + 10));
    } else {
        f.move(QPoint(930, 620)); // Save under the pointer
    }
    const QImage shot = f.window->grab().toImage();
    QCOMPARE(shot.size(), QSize(1000, 644));
    // QUENLAR_SCREENSHOT_FOLDER keeps the shots of a run on another window system apart.
    const QString folder = qEnvironmentVariable("QUENLAR_SCREENSHOT_FOLDER", QCoreApplication::applicationDirPath() +
                                                                                 QStringLiteral("/screenshots"));
    QDir().mkpath(folder);
    const QString file =
        folder + QStringLiteral("/main-window-%1-%2.png").arg(QLatin1String(chinese ? "chinese" : "english"), view);
    QVERIFY(shot.save(file));
    qInfo("saved %s", qPrintable(file));
    // The lower buttons' labels stand on one line: Save's (保存's) top is that of Cancel's (取消's).
    const int cancelTop = firstLabelRow(shot, QRect(868, 606, 40, 30));
    QVERIFY(cancelTop > 0);
    QVERIFY2(std::abs(firstLabelRow(shot, QRect(930, 606, 44, 30)) - cancelTop) <= 1, "Save's label is off the line");
    if (view == QLatin1String("unfolded")) {
        // The label at the brightness slider's right end is drawn, and inside the panel (frame at 262).
        QVERIFY(firstLabelRow(shot, QRect(215, 272, 40, 18)) > 0);
        QCOMPARE(firstLabelRow(shot, QRect(256, 272, 7, 18)), -1);
    }
    if (view == QLatin1String("painting")) {
        // Every painted key shows its colour (the label on it and, on the hovered key, the
        // outline cover less than half of it); the Enter key's L shape is left out.
        for (const auto &[key, colour] : painted)
            if (key != 54 && key != 40)
                QVERIFY2(commonestColour(shot, keyArea(key)) == colour,
                         qPrintable(QStringLiteral("key %1 does not show its colour %2")
                                        .arg(key)
                                        .arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0'))));
    }
    if (view == QLatin1String("effect-list")) {
        // The open list shows a name in each of its eighteen rows.
        for (int row = 0; row < 18; ++row)
            QVERIFY2(firstLabelRow(shot, QRect(28, 173 + 20 * row, 200, 20)) > 0,
                     qPrintable(QStringLiteral("row %1 of the effect list is empty").arg(row)));
    }
    // The skin was found: the background is not the bare fallback colour everywhere.
    QVERIFY(shot.pixelColor(500, 300) != shot.pixelColor(5, 320) ||
            shot.pixelColor(640, 250) != shot.pixelColor(5, 320));
}

QTEST_MAIN(WindowScreenshots)
#include "tst_window_screenshots.moc"
