// The function tree: its solid background, the selection band that follows the focus, its own
// expand buttons and the placement of scrolled content.
#include "controls/FunctionTree.h"
#include "controls/ProgramBitmaps.h"
#include "controls/TreePlacement.h"

#include <QScrollBar>
#include <QtTest>

using namespace quenlar::controls;

namespace {

// Expected colour of every background pixel: all of an empty tree, and any row that carries no
// band. Pixels are compared exactly, so this must match the tree's fill.
constexpr QRgb kSolid = qRgb(30, 30, 30);
// Expected colour across the whole row of the current item, but only while the tree has the focus.
constexpr QRgb kBand = qRgb(102, 46, 47);

// A dialog with the tree as the key assignment dialog sets it up, and a second control to take
// the focus away.
struct TreeFixture {
    // The dialog owns the tree and the second control as its children, so both are deleted when
    // the fixture goes out of scope.
    QWidget dialog;
    FunctionTree *tree;
    QWidget *other;
    QTreeWidgetItem *search, *media, *play;

    // Builds two top-level items, Search and Media. Media starts collapsed with two children, so
    // Play has no row until Media is expanded. Making the dialog the active window lets later
    // setFocus calls actually move the focus, which the tests wait for.
    TreeFixture() {
        dialog.resize(330, 240);
        tree = new FunctionTree(&dialog);
        tree->setGeometry(10, 60, 295, 160);
        tree->loadTreeBitmaps();
        other = new QWidget(&dialog);
        // The second control sits in the dialog's top-left corner, outside the tree. It accepts
        // the focus, so a test can take the focus away from the tree.
        other->setFocusPolicy(Qt::StrongFocus);
        other->setGeometry(0, 0, 10, 10);
        search = new QTreeWidgetItem(tree, QStringList("Search"));
        media = new QTreeWidgetItem(tree, QStringList("Media"));
        play = new QTreeWidgetItem(media, QStringList("Play/Pause"));
        new QTreeWidgetItem(media, QStringList("Stop"));
        dialog.show();
        QApplication::setActiveWindow(&dialog);
    }

    // Top of the item's row in viewport coordinates. Tests sample two pixels below it to stay
    // inside the row.
    int rowTop(QTreeWidgetItem *item) const { return tree->visualItemRect(item).top(); }
};

} // namespace

class FunctionTreeTest : public QObject {
    Q_OBJECT
private slots:
    // With no items, the rendered image must be exactly the viewport's size and every pixel must
    // be kSolid. So nothing but the background is drawn: no band, no buttons and no lines.
    void emptyTreePaintsOnlyItsBackground() {
        FunctionTree tree;
        tree.resize(200, 120);
        tree.loadTreeBitmaps();
        tree.show();
        const QImage image = tree.renderTree();
        QCOMPARE(image.size(), tree.viewport()->size());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(image.pixel(x, y), kSolid);
    }

    // The band is checked at column 0 and at the last column, so it must span the full width and
    // not just the text. The next row must stay solid. After the focus moves away, the same
    // current row loses its band, so the band depends on the focus and not only on the current
    // item.
    void bandFollowsTheFocus() {
        TreeFixture f;
        f.tree->setCurrentItem(f.search);
        f.tree->setFocus();
        // Focus changes can arrive through the event loop, so the test waits for them instead of
        // checking at once.
        QVERIFY(QTest::qWaitFor([&] { return f.tree->hasFocus(); }));
        QImage image = f.tree->renderTree();
        const int y = f.rowTop(f.search) + 2;
        QCOMPARE(image.pixel(0, y), kBand);
        QCOMPARE(image.pixel(image.width() - 1, y), kBand);
        QCOMPARE(image.pixel(0, f.rowTop(f.media) + 2), kSolid);

        f.other->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return !f.tree->hasFocus(); }));
        image = f.tree->renderTree();
        QCOMPARE(image.pixel(0, y), kSolid);
    }

    // Media is expanded first so that Play has a visible row. Making Play current must move the
    // band onto Play's row and leave Search's row solid.
    void bandMovesWithTheSelection() {
        TreeFixture f;
        f.tree->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return f.tree->hasFocus(); }));
        f.media->setExpanded(true);
        f.tree->setCurrentItem(f.play);
        const QImage image = f.tree->renderTree();
        QCOMPARE(image.pixel(0, f.rowTop(f.play) + 2), kBand);
        QCOMPARE(image.pixel(0, f.rowTop(f.search) + 2), kSolid);
    }

    // Items with children get the collapsed or expanded button 2 pixels left of their text, which
    // starts 7 pixels right of the platform's place; items without children get none.
    void buttonsOnlyForItemsWithChildren() {
        // Where the button is expected: text starts at cell.left + kTextShift, and the button ends
        // 2 pixels before it, treating the button as 9 wide. For example, with cell.left 30 and a
        // shift of 7, the button's top-left is at x 26, 4 pixels below the row top.
        TreeFixture f;
        // The bitmaps are converted to RGB32 so their pixels read with full alpha, like the opaque
        // pixels of the render.
        const QImage collapsed = ProgramBitmaps::treeCollapsed().convertToFormat(QImage::Format_RGB32);
        const QImage expanded = ProgramBitmaps::treeExpanded().convertToFormat(QImage::Format_RGB32);
        auto buttonAt = [&](QTreeWidgetItem *item) {
            const QRect cell = f.tree->visualItemRect(item);
            return QPoint(cell.left() + FunctionTree::kTextShift - 9 - 2, cell.top() + 4);
        };
        QImage image = f.tree->renderTree();
        QPoint at = buttonAt(f.media);
        // Two points are sampled: one on the plus bar and the button's top-left corner. Search has
        // no children, so both points must show plain background.
        QCOMPARE(image.pixel(at + QPoint(4, 2)), collapsed.pixel(4, 2)); // the "+" bar
        QCOMPARE(image.pixel(at), collapsed.pixel(0, 0));
        at = buttonAt(f.search);
        QCOMPARE(image.pixel(at), kSolid);
        QCOMPARE(image.pixel(at + QPoint(4, 2)), kSolid);

        // Once Media is expanded, its button must match the expanded bitmap. Play is a leaf, so
        // its button position shows only background.
        f.media->setExpanded(true);
        image = f.tree->renderTree();
        at = buttonAt(f.media);
        QCOMPARE(image.pixel(at + QPoint(4, 4)), expanded.pixel(4, 4));
        QCOMPARE(image.pixel(at + QPoint(1, 1)), expanded.pixel(1, 1));
        at = buttonAt(f.play);
        QCOMPARE(image.pixel(at + QPoint(4, 2)), kSolid);
    }

    // The buttons take clicks where they are drawn, and only there.
    void buttonsTakeClicksWhereTheyAreDrawn() {
        TreeFixture f;
        // buttonRect gives the clickable area in viewport coordinates. It is empty for a leaf.
        // Clicking its centre must toggle the expansion both ways.
        const QRect button = f.tree->buttonRect(f.tree->indexFromItem(f.media));
        QVERIFY(!button.isEmpty());
        QVERIFY(f.tree->buttonRect(f.tree->indexFromItem(f.search)).isEmpty());
        QWidget *viewport = f.tree->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, button.center());
        QVERIFY(f.media->isExpanded());
        QTest::mouseClick(viewport, Qt::LeftButton, {}, button.center());
        QVERIFY(!f.media->isExpanded());
        // Just left of the drawn button, where the platform's tree would toggle: nothing opens.
        const QPoint left(button.left() - 3, button.center().y());
        // The point 3 pixels left of the button is clicked only if it still lies inside the
        // viewport.
        if (left.x() >= 0) {
            QTest::mouseClick(viewport, Qt::LeftButton, {}, left);
            QVERIFY(!f.media->isExpanded());
        }
    }

    // Scans columns from the left for the first non-background pixel in Search's row. That pixel
    // must fall from 0 to 3 pixels after cell.left + kTextShift. Within the next 40 columns, at
    // least one pixel must be pure white.
    void textIsWhiteAndShifted() {
        TreeFixture f;
        const QImage image = f.tree->renderTree();
        const QRect cell = f.tree->visualItemRect(f.search);
        int firstInk = -1;
        // The outer condition stops the scan once a column with ink is found; the inner break
        // leaves that column.
        for (int x = 0; x < image.width() && firstInk < 0; ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                if (image.pixel(x, y) != kSolid) {
                    firstInk = x;
                    break;
                }
        QVERIFY(firstInk >= cell.left() + FunctionTree::kTextShift);
        QVERIFY(firstInk <= cell.left() + FunctionTree::kTextShift + 3);
        bool white = false;
        for (int x = firstInk; x < firstInk + 40; ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                white = white || image.pixel(x, y) == qRgb(255, 255, 255);
        QVERIFY(white);
    }

    // Traces against a 295-wide client. With no scroll bar: origin 0 and width 295. Scrolled to 40
    // with rangeMax 499: origin -40 and width 500, which is rangeMax + 1. Position 5 with rangeMax
    // 100: origin -5, but 101 is below 295, so the width stays 295.
    void placement_data() {
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("rangeMax");
        QTest::addColumn<int>("xOrigin");
        QTest::addColumn<int>("width");
        // Client 295 x 160 at (0, 0).
        QTest::newRow("no scroll bar") << false << 0 << 0 << 0 << 295;
        QTest::newRow("scrolled across") << true << 40 << 499 << -40 << 500;
        QTest::newRow("narrow range keeps the client width") << true << 5 << 100 << -5 << 295;
    }
    void placement() {
        QFETCH(bool, visible);
        QFETCH(int, position);
        QFETCH(int, rangeMax);
        // The third ScrollState field is 0 in every row; only visibility, position and rangeMax
        // vary.
        const TreePlacement p = placeTree(QRect(0, 0, 295, 160), ScrollState{visible, position, 0, rangeMax});
        QTEST(p.xOrigin, "xOrigin");
        QTEST(p.virtualWidth, "width");
    }
};

// Creates the application object the widgets need and runs each private slot as a test. The moc
// include is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(FunctionTreeTest)
#include "tst_function_tree.moc"
