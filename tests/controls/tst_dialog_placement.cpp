// Where dialogs open: the placement rules on a table of screens, windows and keys (the key at
// the screen's edges, small screens, the window partly off the screen), each row checked for
// the place expected and for the rules every place keeps: on the screen, clear of the window's
// caption, and beside the key without covering it.
#include "controls/DialogPlacement.h"

#include <QtTest>

using namespace quenlar::controls;

Q_DECLARE_METATYPE(quenlar::controls::DialogAnchor)

namespace {
constexpr QSize kKeyDialog(326, 276);   // the key assignment dialog
constexpr QSize kMacroDialog(410, 436); // the macro manager
constexpr QSize kMessage(300, 120);
const QRect kScreen(0, 0, 1280, 1000); // 1280 x 1024 less a panel at its foot
const QRect kWindow(140, 190, 1000, 644);
} // namespace

class DialogPlacement : public QObject {
    Q_OBJECT
private slots:
    void placement_data() {
        QTest::addColumn<QSize>("dialog");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<DialogAnchor>("anchor");
        QTest::addColumn<QRect>("key");
        QTest::addColumn<QPoint>("expected");
        constexpr auto centred = DialogAnchor::CentredOnWindow, nearKey = DialogAnchor::NearKey,
                       sheet = DialogAnchor::LeftSheet;
        // Centred on the window.
        QTest::newRow("message centred on the window")
            << kMessage << kWindow << kScreen << centred << QRect() << QPoint(490, 452);
        QTest::newRow("macro manager centred on the window")
            << kMacroDialog << kWindow << kScreen << centred << QRect() << QPoint(435, 294);
        QTest::newRow("window partly off the screen's left: the dialog stays on it")
            << kMessage << QRect(-900, 190, 1000, 644) << kScreen << centred << QRect() << QPoint(0, 452);
        QTest::newRow("window partly below the screen: on it, above the caption")
            << kMacroDialog << QRect(140, 800, 1000, 644) << kScreen << centred << QRect() << QPoint(435, 364);
        QTest::newRow("dialog taller than the window: moved below the caption")
            << QSize(264, 700) << kWindow << kScreen << centred << QRect() << QPoint(508, 220);
        QTest::newRow("screen on the right of another")
            << kMessage << QRect(1400, 100, 1000, 644) << QRect(1280, 0, 1920, 1080) << centred << QRect()
            << QPoint(1750, 362);
        QTest::newRow("small screen: on it, clear of the caption")
            << kMacroDialog << QRect(0, 0, 1000, 644) << QRect(0, 0, 800, 600) << centred << QRect()
            << QPoint(295, 104);
        QTest::newRow("screen too small for both: on the screen")
            << kMacroDialog << QRect(0, 0, 1000, 644) << QRect(0, 0, 640, 480) << centred << QRect() << QPoint(230, 44);
        // Beside the key.
        QTest::newRow("key in the middle: below it, centred on it")
            << kKeyDialog << kWindow << kScreen << nearKey << QRect(686, 410, 34, 34) << QPoint(539, 450);
        QTest::newRow("key at the screen's right edge: below it, slid left")
            << kKeyDialog << QRect(300, 190, 1000, 644) << kScreen << nearKey << QRect(1240, 410, 34, 34)
            << QPoint(954, 450);
        QTest::newRow("key at the screen's left edge: below it, slid right")
            << kKeyDialog << QRect(-200, 190, 1000, 644) << kScreen << nearKey << QRect(2, 410, 34, 34)
            << QPoint(0, 450);
        QTest::newRow("key near the screen's foot: above it") << kKeyDialog << QRect(140, 330, 1000, 644) << kScreen
                                                              << nearKey << QRect(686, 900, 34, 34) << QPoint(539, 618);
        QTest::newRow("short screen, no room above or below: right of the key")
            << kKeyDialog << QRect(0, 0, 1000, 644) << QRect(0, 0, 1280, 500) << nearKey << QRect(20, 200, 34, 34)
            << QPoint(60, 78);
        QTest::newRow("short screen, key at the right: left of the key")
            << kKeyDialog << QRect(280, 0, 1000, 644) << QRect(0, 0, 1280, 500) << nearKey << QRect(1200, 200, 34, 34)
            << QPoint(868, 78);
        QTest::newRow("tiny screen, no room beside the key: centred on the window, on the screen")
            << kKeyDialog << QRect(0, 0, 1000, 644) << QRect(0, 0, 400, 320) << nearKey << QRect(180, 140, 34, 34)
            << QPoint(74, 44);
        QTest::newRow("no key given: centred on the window")
            << kKeyDialog << kWindow << kScreen << nearKey << QRect() << QPoint(477, 374);
        // The sheet along the window's left edge, below its caption.
        QTest::newRow("sheet below the caption")
            << QSize(264, 614) << kWindow << kScreen << sheet << QRect() << QPoint(140, 220);
        QTest::newRow("sheet of a window partly above the screen: on it")
            << QSize(264, 614) << QRect(140, -100, 1000, 644) << kScreen << sheet << QRect() << QPoint(140, 0);
    }

    void placement() {
        QFETCH(QSize, dialog);
        QFETCH(QRect, window);
        QFETCH(QRect, screen);
        QFETCH(DialogAnchor, anchor);
        QFETCH(QRect, key);
        QFETCH(QPoint, expected);
        const DialogPlacementRequest request{dialog, window, kWindowCaptionHeight, screen, anchor, key};
        const QRect placed(dialogPosition(request), dialog);
        QCOMPARE(placed.topLeft(), expected);

        const QRect caption = captionStrip(window, kWindowCaptionHeight);
        QVERIFY2(screen.contains(placed), "the dialog runs off the screen");
        // The caption stays free wherever the screen leaves room for that.
        const bool roomBesideTheCaption = screen.height() >= dialog.height() + caption.bottom() + 1 - screen.top() ||
                                          caption.top() - screen.top() >= dialog.height();
        if (roomBesideTheCaption)
            QVERIFY2(!placed.intersects(caption), "the dialog covers the window's caption");
        // Beside the key wherever the screen has room for it there.
        const bool roomBesideTheKey = screen.height() >= dialog.height() * 2 || screen.width() >= dialog.width() * 2;
        if (anchor == DialogAnchor::NearKey && !key.isEmpty() && roomBesideTheKey) {
            QVERIFY2(!placed.intersects(key), "the dialog covers the key");
            // Beside it: the gap between the key and the dialog is the one the rules leave.
            const int gapBelow = placed.top() - key.bottom() - 1, gapAbove = key.top() - placed.bottom() - 1;
            const int gapRight = placed.left() - key.right() - 1, gapLeft = key.left() - placed.right() - 1;
            QVERIFY2(gapBelow == kKeyGap || gapAbove == kKeyGap || gapRight == kKeyGap || gapLeft == kKeyGap,
                     "the dialog is not next to the key");
        }
    }
};

QTEST_MAIN(DialogPlacement)
#include "tst_dialog_placement.moc"
