// The focus ring's decisions: the reading order of a window's stops, Tab and Shift+Tab with
// wrapping, the focus handed on when the focused stop goes away, the mark shown only after
// keyboard use, and the arrows' choice of the neighbouring key.
#include "controls/FocusRing.h"

#include <QtTest>

using namespace quenlar::controls;

namespace {
std::vector<int> ids(const std::vector<FocusStop> &stops) {
    std::vector<int> out;
    for (const FocusStop &stop : stops)
        out.push_back(stop.id);
    return out;
}
QList<int> toList(const std::vector<int> &v) {
    return QList<int>(v.begin(), v.end());
}
// A small window: a caption button at the top right, a panel of three rows on the left (two
// buttons side by side on the second row), a picture on the right and a lower bar.
std::vector<FocusStop> window() {
    return {{7, QRect(500, 600, 40, 20), 3}, {1, QRect(950, 5, 16, 16), 0},   {4, QRect(80, 200, 30, 10), 1},
            {3, QRect(20, 200, 30, 10), 1},  {2, QRect(20, 110, 240, 20), 1}, {6, QRect(280, 100, 600, 400), 2},
            {5, QRect(20, 260, 220, 14), 1}, {8, QRect(17, 603, 70, 30), 3}};
}
} // namespace

class FocusRingTest : public QObject {
    Q_OBJECT
private slots:
    void readingOrderGoesByGroupThenRowThenColumn() {
        QCOMPARE(toList(ids(FocusRing::inReadingOrder(window()))), (QList<int>{1, 2, 3, 4, 5, 6, 8, 7}));
    }

    void tabAndShiftTabVisitEveryStopAndWrap_data() {
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QList<int>>("visited");
        QTest::newRow("Tab") << true << QList<int>{1, 2, 3, 4, 5, 6, 8, 7, 1};
        QTest::newRow("Shift+Tab") << false << QList<int>{7, 8, 6, 5, 4, 3, 2, 1, 7};
    }
    void tabAndShiftTabVisitEveryStopAndWrap() {
        QFETCH(bool, forward);
        QFETCH(QList<int>, visited);
        FocusRing ring;
        ring.setStops(window());
        QVERIFY(!ring.current());
        QVERIFY(!ring.markShown());
        QList<int> seen;
        for (int i = 0; i < visited.size(); ++i)
            seen << ring.move(forward).value_or(-1);
        QCOMPARE(seen, visited);
        QVERIFY2(ring.markShown(), "Tab did not show the focus mark");
    }

    // The focused stop going away (a section folded, a page changed) hands the focus on.
    void aStopThatGoesAwayHandsTheFocusOn_data() {
        QTest::addColumn<int>("focused");
        QTest::addColumn<QList<int>>("removed");
        QTest::addColumn<int>("expected");
        QTest::newRow("kept when still offered") << 4 << QList<int>{2} << 4;
        QTest::newRow("to the stop that followed") << 3 << QList<int>{3} << 4;
        QTest::newRow("past stops removed with it") << 3 << QList<int>{3, 4, 5} << 6;
        QTest::newRow("to the first after the last") << 7 << QList<int>{7} << 1;
    }
    void aStopThatGoesAwayHandsTheFocusOn() {
        QFETCH(int, focused);
        QFETCH(QList<int>, removed);
        QFETCH(int, expected);
        FocusRing ring;
        ring.setStops(window());
        ring.setCurrent(focused);
        QCOMPARE(ring.current(), std::optional<int>(focused));
        std::vector<FocusStop> left;
        for (const FocusStop &stop : window())
            if (!removed.contains(stop.id))
                left.push_back(stop);
        ring.setStops(left);
        QCOMPARE(ring.current(), std::optional<int>(expected));
        QVERIFY(ring.currentStop());
        QCOMPARE(ring.currentStop()->id, expected);
    }

    void clicksAndUnknownStopsLeaveNoMark() {
        FocusRing ring;
        ring.setStops(window());
        ring.move(true);
        QVERIFY(ring.markShown());
        // A click focuses its item and hides the mark until the next Tab.
        ring.setCurrent(5);
        ring.showMark(false);
        QCOMPARE(ring.current(), std::optional<int>(5));
        QVERIFY(!ring.markShown());
        QCOMPARE(ring.move(true), std::optional<int>(6));
        QVERIFY(ring.markShown());
        ring.setCurrent(99); // not offered: no focus at all
        QVERIFY(!ring.current());
        QVERIFY(!ring.currentStop());
        FocusRing empty;
        QVERIFY(!empty.move(true));
    }

    // Keys of a small keyboard: a row of four keys over a row of one wide key and one narrow
    // one, and a key that is not on the picture (empty).
    void arrowsChooseTheNeighbouringKey_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<int>("expected");
        QTest::newRow("right along the row") << 0 << 1 << 0 << 1;
        QTest::newRow("left along the row") << 2 << -1 << 0 << 1;
        QTest::newRow("left at the row's start stays") << 0 << -1 << 0 << 0;
        QTest::newRow("down to the key under it") << 3 << 0 << 1 << 5;
        QTest::newRow("down from the left to the wide key") << 1 << 0 << 1 << 4;
        QTest::newRow("up to the nearest above") << 5 << 0 << -1 << 3;
        QTest::newRow("down at the bottom stays") << 4 << 0 << 1 << 4;
        QTest::newRow("not from an unknown key") << 9 << 1 << 0 << 9;
    }
    void arrowsChooseTheNeighbouringKey() {
        QFETCH(int, from);
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(int, expected);
        const std::vector<QRect> keys{QRect(0, 0, 20, 20),
                                      QRect(22, 0, 20, 20),
                                      QRect(44, 0, 20, 20),
                                      QRect(66, 0, 20, 20),
                                      QRect(0, 22, 60, 20),
                                      QRect(66, 22, 20, 20),
                                      QRect()};
        QCOMPARE(nearestInDirection(keys, from, dx, dy), expected);
    }
};

QTEST_MAIN(FocusRingTest)
#include "tst_focus_ring.moc"
