// Skin images and texts on a surface: opaque copies at natural size, missing images, names
// matched without regard to case, the decoded-image cache and the skin folders.
#include "controls/SkinDrawing.h"
#include "controls/SkinFolders.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace quenlar;
using namespace quenlar::controls;

namespace {

// Creates an RGB32 surface, which has no alpha channel. Every pixel read back from it is therefore
// opaque and compares directly with qRgb values.
QImage surface(int w, int h, QRgb fill) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// Counts the positions where two images differ. It walks a's size only, so b must be at least as
// large as a.
int differingPixels(const QImage &a, const QImage &b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// Pins a file's modification time, so the cache's change check sees a chosen time instead of
// whatever the last write left. A failing QVERIFY here returns only from this helper, though the
// failure is still recorded.
void setFileTime(const QString &path, const QDateTime &when) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

} // namespace

class SkinDrawingTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Ends in a slash, because skin names are appended to it directly.
    QString folder_;

    // Saves the image under folder_ and names the format explicitly, so a name like "broken.png"
    // never decides the encoding.
    void writePng(const QString &name, const QImage &image) { QVERIFY(image.save(folder_ + name, "PNG")); }

private slots:
    // Runs before each test. dir_ is shared by every test, so the folder is emptied to keep files
    // such as broken.png from one test out of the next.
    void init() {
        QVERIFY(dir_.isValid());
        folder_ = dir_.path() + "/";
        for (const QString &name : QDir(folder_).entryList(QDir::Files))
            QFile::remove(folder_ + name);
    }

    // Checks that an image is drawn at its natural size with its top-left pixel at the given
    // point. A 1 x 1 image drawn at (17, 9) must change exactly one pixel of the surface, and that
    // pixel must be (17, 9).
    void onePixelImageChangesExactlyOnePixel() {
        QImage dot(1, 1, QImage::Format_ARGB32);
        dot.setPixel(0, 0, qRgb(200, 10, 20));
        writePng("dot.png", dot);
        // The background (1, 2, 3) differs from the dot's colour, so the changed pixel is
        // detectable.
        QImage target = surface(40, 30, qRgb(1, 2, 3));
        const QImage before = target.copy();
        SkinImageCache cache;
        QPainter p(&target);
        drawSkinImage(cache, p, folder_, "dot.png", 17, 9);
        p.end();
        QCOMPARE(differingPixels(before, target), 1);
        QCOMPARE(target.pixel(17, 9), qRgb(200, 10, 20));
    }

    // Transparent pixels show the colour values stored in them: the image is copied, not blended.
    void transparentAreasShowTheirStoredColours() {
        // Column 3 keeps the opaque black fill and row 1 is never set, which gives an untouched
        // opaque pixel to check against.
        QImage image(4, 2, QImage::Format_ARGB32);
        image.fill(qRgba(0, 0, 0, 255));
        image.setPixel(0, 0, qRgba(10, 200, 30, 0));     // fully transparent, green stored
        image.setPixel(1, 0, qRgba(250, 20, 90, 0));     // fully transparent, pink stored
        image.setPixel(2, 0, qRgba(100, 100, 255, 128)); // half transparent
        writePng("alpha.png", image);
        QImage target = surface(10, 10, qRgb(255, 255, 255));
        SkinImageCache cache;
        QPainter p(&target);
        drawSkinImage(cache, p, folder_, "alpha.png", 3, 4);
        p.end();
        // With the image drawn at (3, 4), image pixel (0, 0) lands at (3, 4), (1, 0) at (4, 4),
        // and so on. (2, 4) lies left of the image and stays white.
        QCOMPARE(target.pixel(3, 4), qRgb(10, 200, 30));
        QCOMPARE(target.pixel(4, 4), qRgb(250, 20, 90));
        // Alpha 128 over white would blend towards white if the image were blended. Instead the
        // full stored colour must appear.
        QCOMPARE(target.pixel(5, 4), qRgb(100, 100, 255));
        QCOMPARE(target.pixel(6, 4), qRgb(0, 0, 0));
        QCOMPARE(target.pixel(2, 4), qRgb(255, 255, 255));
    }

    // An image wider than any region is not clipped to it: only the surface's edge cuts it.
    void wideImageIsCutOnlyByTheSurface() {
        // The bar is 30 wide and drawn at x 5 on a 20-wide surface. Columns 5 to 19 are covered
        // and the other 15 columns fall past the edge.
        QImage bar(30, 2, QImage::Format_RGB32);
        bar.fill(qRgb(9, 9, 9));
        writePng("bar.png", bar);
        QImage target = surface(20, 6, qRgb(200, 200, 200));
        SkinImageCache cache;
        QPainter p(&target);
        drawSkinImage(cache, p, folder_, "bar.png", 5, 1);
        p.end();
        // The bar covers rows 1 and 2 (y 1, height 2). Row 2 is checked across every column it can
        // reach.
        for (int x = 5; x < 20; ++x)
            QCOMPARE(target.pixel(x, 2), qRgb(9, 9, 9));
        QCOMPARE(target.pixel(4, 2), qRgb(200, 200, 200));
        // Row 3 is below the 2-row bar and must keep the background.
        QCOMPARE(target.pixel(10, 3), qRgb(200, 200, 200));
    }

    // Covers a name with no file, a file that exists but does not decode, and an empty name.
    void missingOrBrokenImageDrawsNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << "nothing.png";
        QTest::newRow("not a png") << "broken.png";
        QTest::newRow("empty name") << "";
    }
    void missingOrBrokenImageDrawsNothing() {
        QFETCH(QString, name);
        // broken.png is written for every row, so the "missing" and empty-name rows also run while
        // another file exists in the folder.
        QFile broken(folder_ + "broken.png");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not an image at all");
        broken.close();
        QImage target = surface(8, 8, qRgb(5, 6, 7));
        const QImage before = target.copy();
        SkinImageCache cache;
        QPainter p(&target);
        drawSkinImage(cache, p, folder_, name, 0, 0);
        // The part copy must draw nothing for the same names as the whole-image copy.
        drawSkinImagePart(cache, p, folder_, name, QRect(0, 0, 4, 4), QPoint(1, 1));
        p.end();
        QCOMPARE(target, before);
        // The size query reports QSize(0, 0) for all three rows, rather than an invalid size.
        QCOMPARE(loadSkinImageSize(cache, folder_, name), QSize(0, 0));
    }

    // The file is saved as "Disable.png" in a temporary folder. Lookups in lower case, upper case
    // and the stored case must all find it, whatever the case rules of the file system.
    void namesAreMatchedWithoutRegardToCase() {
        QImage mark(11, 10, QImage::Format_RGB32);
        mark.fill(qRgb(1, 250, 3));
        writePng("Disable.png", mark);
        SkinImageCache cache;
        QCOMPARE(loadSkinImageSize(cache, folder_, "disable.png"), QSize(11, 10));
        QCOMPARE(loadSkinImageSize(cache, folder_, "DISABLE.PNG"), QSize(11, 10));
        QCOMPARE(loadSkinImageSize(cache, folder_, "Disable.png"), QSize(11, 10));
    }

    // The strip holds greys 1, 2, 3 and 4. The source rectangle (2, 0, 2, 1) selects the third and
    // fourth pixels.
    void partCopyTakesTheSourceRectangle() {
        QImage two(4, 1, QImage::Format_RGB32);
        two.setPixel(0, 0, qRgb(1, 1, 1));
        two.setPixel(1, 0, qRgb(2, 2, 2));
        two.setPixel(2, 0, qRgb(3, 3, 3));
        two.setPixel(3, 0, qRgb(4, 4, 4));
        writePng("strip.png", two);
        QImage target = surface(6, 1, qRgb(0, 0, 0));
        SkinImageCache cache;
        QPainter p(&target);
        drawSkinImagePart(cache, p, folder_, "strip.png", QRect(2, 0, 2, 1), QPoint(0, 0));
        p.end();
        // Copied to (0, 0), pixel (0, 0) gets grey 3 and (1, 0) gets grey 4. (2, 0) stays black,
        // so only the rectangle's 2-pixel width was copied.
        QCOMPARE(target.pixel(0, 0), qRgb(3, 3, 3));
        QCOMPARE(target.pixel(1, 0), qRgb(4, 4, 4));
        QCOMPARE(target.pixel(2, 0), qRgb(0, 0, 0));
    }

    // The cache decodes a file once. A repaint looks at no file: a changed file shows after the
    // files were rechecked (the window does it when activated), and only when its modification
    // time or size changed.
    void changedFileShowsAfterARecheck() {
        QImage red(2, 2, QImage::Format_RGB32);
        red.fill(qRgb(255, 0, 0));
        writePng("face.png", red);
        // Starting 100 s in the past lets the rewrite below carry first + 1 s. The change of time
        // is then certain, however coarse the file system's time resolution.
        const QDateTime first = QDateTime::currentDateTime().addSecs(-100);
        setFileTime(folder_ + "face.png", first);
        SkinImageCache cache;
        // Each call paints a fresh 2 x 2 surface through the same cache and reads one pixel. The
        // result shows which decoded image the cache is holding.
        auto colourAt = [&] {
            QImage target = surface(2, 2, 0);
            QPainter p(&target);
            drawSkinImage(cache, p, folder_, "face.png", 0, 0);
            return target.pixel(1, 1);
        };
        QCOMPARE(colourAt(), qRgb(255, 0, 0));
        QCOMPARE(colourAt(), qRgb(255, 0, 0));
        // Two paints and one decode: the second paint reused the decoded image.
        QCOMPARE(cache.decodeCount(), 1);

        QImage blue(2, 2, QImage::Format_RGB32);
        blue.fill(qRgb(0, 0, 255));
        writePng("face.png", blue);
        setFileTime(folder_ + "face.png", first.addSecs(1));
        // The file is already blue on disk, but without a recheck the cache still draws red and
        // does not decode again.
        QCOMPARE(colourAt(), qRgb(255, 0, 0)); // not looked at by a repaint
        QCOMPARE(cache.decodeCount(), 1);
        cache.recheckFiles();
        QCOMPARE(colourAt(), qRgb(0, 0, 255));
        QCOMPARE(cache.decodeCount(), 2);
        QCOMPARE(colourAt(), qRgb(0, 0, 255));
        // A recheck that finds the same time and size keeps the decoded image, so the count stays
        // at 2.
        cache.recheckFiles(); // unchanged: not decoded again
        QCOMPARE(colourAt(), qRgb(0, 0, 255));
        QCOMPARE(cache.decodeCount(), 2);
    }

    // The time is set back to `when` after the rewrite, so only the file size (a 2 x 2 PNG against
    // a 9 x 3 PNG) tells the recheck that the file changed.
    void sameTimeButOtherSizeIsReadAgain() {
        QImage small(2, 2, QImage::Format_RGB32);
        small.fill(qRgb(10, 10, 10));
        writePng("grow.png", small);
        const QDateTime when = QDateTime::currentDateTime().addSecs(-50);
        setFileTime(folder_ + "grow.png", when);
        SkinImageCache cache;
        QCOMPARE(loadSkinImageSize(cache, folder_, "grow.png"), QSize(2, 2));
        QImage large(9, 3, QImage::Format_RGB32);
        large.fill(qRgb(20, 20, 20));
        writePng("grow.png", large);
        setFileTime(folder_ + "grow.png", when);
        cache.recheckFiles();
        QCOMPARE(loadSkinImageSize(cache, folder_, "grow.png"), QSize(9, 3));
    }

    // The cached size survives the file's removal until a recheck, which then drops it to (0, 0).
    // When the file is written again, the next lookup finds it without another recheck, so a miss
    // is not kept.
    void removedFileStopsDrawingAndAReturningOneShows() {
        QImage grey(3, 3, QImage::Format_RGB32);
        grey.fill(qRgb(77, 77, 77));
        writePng("gone.png", grey);
        SkinImageCache cache;
        QCOMPARE(loadSkinImageSize(cache, folder_, "gone.png"), QSize(3, 3));
        QVERIFY(QFile::remove(folder_ + "gone.png"));
        QCOMPARE(loadSkinImageSize(cache, folder_, "gone.png"), QSize(3, 3)); // kept until a recheck
        cache.recheckFiles();
        QCOMPARE(loadSkinImageSize(cache, folder_, "gone.png"), QSize(0, 0));
        writePng("gone.png", grey);
        QCOMPARE(loadSkinImageSize(cache, folder_, "gone.png"), QSize(3, 3));
    }

    // Draws white text at (30, 12) with line height 15 on black. The bounding box of every
    // non-black pixel must then start near x 30 and lie within y 12 to 26.
    void textIsWrittenFromItsTopLeftCorner() {
        QImage target = surface(120, 40, qRgb(0, 0, 0));
        QPainter p(&target);
        drawSkinText(p, "Light", 30, 12, Qt::white, 15);
        p.end();
        QRect inked;
        // Uniting a null QRect with a 1 x 1 rectangle yields that rectangle. This grows the box
        // from nothing.
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x)
                if (target.pixel(x, y) != qRgb(0, 0, 0))
                    inked |= QRect(x, y, 1, 1);
        QVERIFY(!inked.isEmpty());
        // Left may fall 0 to 3 pixels right of 30 to allow for the first glyph's side bearing.
        QVERIFY2(inked.left() >= 30 && inked.left() <= 33, qPrintable(QString::number(inked.left())));
        QVERIFY2(inked.top() >= 12 && inked.bottom() < 12 + 15,
                 qPrintable(QString("%1..%2").arg(inked.top()).arg(inked.bottom())));
    }

    void skinFoldersPerWindowAndLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("expected");
        // Enums are passed as int columns and cast back in the test function.
        const int en = int(Language::English), zh = int(Language::Chinese);
        QTest::newRow("main, English") << en << int(SkinWindow::Main) << "/opt/q/png/english/";
        QTest::newRow("main, Chinese") << zh << int(SkinWindow::Main) << "/opt/q/png/chinese/";
        QTest::newRow("profiles") << en << int(SkinWindow::ProfileManager) << "/opt/q/png/english/Config/";
        QTest::newRow("key assignment") << zh << int(SkinWindow::KeyAssignment) << "/opt/q/png/chinese/Custom/";
        QTest::newRow("macros") << en << int(SkinWindow::MacroManager) << "/opt/q/png/english/MacroManagement/";
    }
    void skinFoldersPerWindowAndLanguage() {
        QFETCH(int, language);
        QFETCH(int, window);
        QFETCH(QString, expected);
        // The root "/opt/q/" need not exist, because the folder is built from the strings alone.
        // The main window gets the language folder itself, and the other windows get a subfolder
        // of it.
        QCOMPARE(skinFolder("/opt/q/", Language(language), SkinWindow(window)), expected);
    }

    // Images decoded ahead on the prefetch's thread are the ones the cache would decode itself;
    // a file changed after its prefetch, or not decodable, is treated as without the prefetch;
    // sizes are read without decoding.
    void prefetchedImagesAreTheCachesOwn() {
        // a is fully transparent but stores a green. b is opaque.
        QImage a(30, 20, QImage::Format_ARGB32), b(5, 7, QImage::Format_ARGB32);
        a.fill(qRgba(10, 200, 30, 0)); // transparent: the stored colour must survive
        b.fill(qRgb(250, 20, 90));
        writePng("a.png", a);
        writePng("b.png", b);
        QFile broken(folder_ + "broken.png");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not an image at all");
        broken.close();
        SkinImageCache plain;
        // Reference decode of a.png from a cache that uses no prefetch.
        const QImage expectedA = *plain.image(folder_, "a.png");
        const QStringList names{"b.png", "a.png", "broken.png"};
        {
            // The first prefetch lives only inside this block. take() yields a given path once,
            // and yields nothing for a path not in the list.
            SkinImagePrefetch prefetch(folder_, names);
            QVERIFY(prefetch.take(folder_ + "a.png").has_value());        // taken once ...
            QVERIFY(!prefetch.take(folder_ + "a.png").has_value());       // ... and only once
            QVERIFY(!prefetch.take(folder_ + "Disable.png").has_value()); // not named
        }
        // This prefetch is made before b.png is rewritten. The new file is then given a time 60 s
        // ahead, so its time differs from the one the prefetch saw.
        SkinImagePrefetch prefetch(folder_, names);
        QImage changed(5, 7, QImage::Format_ARGB32);
        changed.fill(qRgb(1, 2, 3));
        writePng("b.png", changed);
        setFileTime(folder_ + "b.png", QDateTime::currentDateTime().addSecs(60));
        SkinImageCache cache;
        // The prefetch is declared before the cache, so it is destroyed after the cache and
        // outlives the pointer given here.
        cache.usePrefetch(&prefetch);
        // The sizes come from the files' headers, before anything is decoded.
        QCOMPARE(cache.imageSize(folder_, "A.PNG"), QSize(30, 20));
        QVERIFY(cache.imageSize(folder_, "broken.png").isEmpty());
        QVERIFY(cache.imageSize(folder_, "none.png").isEmpty());
        // The size queries decoded nothing.
        QCOMPARE(cache.decodeCount(), 0);
        // Whichever route a.png takes, its transparent green must equal the plain cache's decode.
        QCOMPARE(*cache.image(folder_, "a.png"), expectedA);
        // b.png changed after its prefetch, so the new file's colour (1, 2, 3) must show, not the
        // prefetched one.
        QCOMPARE(cache.image(folder_, "b.png")->pixel(0, 0), qRgb(1, 2, 3));
        QVERIFY(cache.image(folder_, "broken.png") == nullptr);
        // The count is one per name looked up here: a.png, b.png and broken.png.
        QCOMPARE(cache.decodeCount(), 3);
    }
};

// Generates main(), which runs every private slot with init() before each one.
QTEST_MAIN(SkinDrawingTest)
#include "tst_skin_drawing.moc"
