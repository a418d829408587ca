// The window's texts kept rendered between starts: the first paint draws them from the file as
// the fonts draw them, and the file follows the fonts; a damaged file is never drawn from.
#include "controls/DecodedImageStore.h"
#include "controls/SkinDrawing.h"
#include "controls/SkinFont.h"
#include "controls/SkinTexts.h"

#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <cstring>
#include <functional>

using namespace quenlar::controls;

namespace {

struct Line {
    QString text;
    int x, y, height;
    QRgb colour;
};

// A few lines like the window's: English and Chinese words, white and red, several heights.
const QList<Line> kLines = {
    {QStringLiteral("Brightness"), 28, 10, 13, qRgb(255, 255, 255)},
    {QStringLiteral("USB Report Rate"), 19, 40, 15, qRgb(255, 255, 255)},
    {QStringLiteral("No Quenlar DE Keyboard Detected!"), 5, 70, 16, qRgb(255, 48, 48)},
    {QStringLiteral("按键响应时间"), 30, 100, 15, qRgb(255, 255, 255)},
    {QStringLiteral(""), 0, 0, 15, qRgb(255, 255, 255)},
};

// Something to draw onto, not one colour, as the skin's background is not.
QImage background(qreal scale = 1.0) {
    QImage image(QSize(320, 130) * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(20 + x % 40, 30 + y % 50, 60));
    return image;
}

// The lines as a paint of the window draws them through `texts`.
QImage paintThrough(SkinTexts &texts, qreal scale = 1.0) {
    QImage image = background(scale);
    QPainter painter(&image);
    for (const Line &line : kLines)
        texts.draw(painter, line.text, line.x, line.y, QColor(line.colour), line.height);
    return image;
}

// The lines drawn from the fonts.
QImage paintFromFonts(qreal scale = 1.0) {
    QImage image = background(scale);
    QPainter painter(&image);
    for (const Line &line : kLines)
        drawSkinText(painter, line.text, line.x, line.y, QColor(line.colour), line.height);
    return image;
}

// The largest difference of one colour channel between two images of the same size.
int largestDifference(const QImage &a, const QImage &b) {
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max(
                {largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The checksum after the 32-byte header, made right again after a change of the entries.
void resealChecksum(QByteArray &bytes) {
    const uint64_t checksum = pixelChecksum(reinterpret_cast<const uchar *>(bytes.constData()) + 32, bytes.size() - 32);
    std::memcpy(bytes.data() + 24, &checksum, 8);
}

} // namespace

class SkinTextsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString file_;

    // A first paint with an empty store: its texts come from the fonts and are kept.
    void keepTextsOfOneFirstPaint(qreal scale = 1.0) {
        SkinTexts texts;
        texts.useStore(file_);
        QCOMPARE(largestDifference(paintThrough(texts, scale), paintFromFonts(scale)), 0);
        QVERIFY(!texts.finishFirstPaint()); // nothing came from the file
        texts.waitForStore();
        QVERIFY(QFile::exists(file_));
    }

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        file_ = dir_.path() + "/cache/quenlar/first-paint-texts-en";
        QFile::remove(file_);
    }

    void theNextFirstPaintDrawsTheKeptTextsAsTheFontsDo_data() {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("scale 1") << 1.0;
        QTest::newRow("scale 2") << 2.0;
    }
    void theNextFirstPaintDrawsTheKeptTextsAsTheFontsDo() {
        QFETCH(qreal, scale);
        keepTextsOfOneFirstPaint(scale);
        const QByteArray kept = fileBytes(file_);

        SkinTexts next;
        next.useStore(file_);
        const QImage firstPaint = paintThrough(next, scale);
        // Blending a rendered text differs from blending its glyphs by rounding at most.
        QVERIFY2(largestDifference(firstPaint, paintFromFonts(scale)) <= 2, "the kept texts look otherwise");
        QFontMetrics metrics(skinTextFont(15));
        QImage surface = background(scale);
        QPainter painter(&surface);
        QCOMPARE(next.advance(painter, QStringLiteral("USB Report Rate"), Qt::white, 15),
                 metrics.horizontalAdvance(QStringLiteral("USB Report Rate")));
        QVERIFY(next.finishFirstPaint()); // the window is drawn again from the fonts
        next.waitForStore();
        QCOMPARE(fileBytes(file_), kept); // unchanged texts are not written again

        // After the first paint every text comes from the fonts.
        QCOMPARE(largestDifference(paintThrough(next, scale), paintFromFonts(scale)), 0);
        QVERIFY(!next.finishFirstPaint());
    }

    void aKeptTextThatNoLongerMatchesItsFontsIsReplaced() {
        const TextImageKey key{QStringLiteral("Brightness"), 13, qRgb(255, 255, 255), 100};
        TextImage stale = renderTextImage(key);
        stale.image.fill(qRgb(255, 0, 0)); // as though another font had drawn it
        QVERIFY(writeTextImages(file_, {{key, stale}}));

        SkinTexts texts;
        texts.useStore(file_);
        const QImage firstPaint = paintThrough(texts);
        QCOMPARE(firstPaint.pixel(QPoint(28, 10) + stale.offset), qRgb(255, 0, 0)); // the kept one was drawn
        QVERIFY(texts.finishFirstPaint());
        texts.waitForStore();
        const auto kept = readTextImages(file_);
        QCOMPARE(kept.size(), kLines.size()); // every text of the paint, the others too
        QVERIFY(kept.value(key) == renderTextImage(key));
    }

    void aDamagedOrForeignFileIsNeverDrawnFromAndIsReplaced_data() {
        QTest::addColumn<std::function<void(QByteArray &)>>("damage");
        QTest::newRow("empty") << std::function<void(QByteArray &)>([](QByteArray &b) { b.clear(); });
        QTest::newRow("cut short") << std::function<void(QByteArray &)>([](QByteArray &b) { b.chop(100); });
        QTest::newRow("header only") << std::function<void(QByteArray &)>([](QByteArray &b) { b.truncate(32); });
        QTest::newRow("other magic") << std::function<void(QByteArray &)>([](QByteArray &b) { b[7] = '9'; });
        QTest::newRow("a pixel flipped") << std::function<void(QByteArray &)>(
            [](QByteArray &b) { b[b.size() - 9] ^= 1; });
        QTest::newRow("a byte more") << std::function<void(QByteArray &)>([](QByteArray &b) { b.append('\0'); });
        QTest::newRow("more texts than there are")
            << std::function<void(QByteArray &)>([](QByteArray &b) { b[8] = char(b[8] + 1); });
        // Sound checksums over entries that claim more than the file holds.
        QTest::newRow("first text's words run past the end") << std::function<void(QByteArray &)>([](QByteArray &b) {
            const uint32_t huge = 0xfffffff0u;
            std::memcpy(b.data() + 32, &huge, 4);
            resealChecksum(b);
        });
        QTest::newRow("first text's rows run past the end") << std::function<void(QByteArray &)>([](QByteArray &b) {
            const uint16_t rows = 4000;
            std::memcpy(b.data() + 32 + 22, &rows, 2);
            resealChecksum(b);
        });
        QTest::newRow("first text's width without rows") << std::function<void(QByteArray &)>([](QByteArray &b) {
            const uint16_t width = 5, rows = 0;
            std::memcpy(b.data() + 32 + 20, &width, 2);
            std::memcpy(b.data() + 32 + 22, &rows, 2);
            resealChecksum(b);
        });
    }
    void aDamagedOrForeignFileIsNeverDrawnFromAndIsReplaced() {
        QFETCH(std::function<void(QByteArray &)>, damage);
        keepTextsOfOneFirstPaint();
        const auto sound = readTextImages(file_);
        QCOMPARE(sound.size(), kLines.size());
        QByteArray bytes = fileBytes(file_);
        damage(bytes);
        QVERIFY(writeBytes(file_, bytes));
        QVERIFY(readTextImages(file_).isEmpty());

        SkinTexts texts;
        texts.useStore(file_);
        QCOMPARE(largestDifference(paintThrough(texts), paintFromFonts()), 0);
        QVERIFY(!texts.finishFirstPaint());
        texts.waitForStore();
        QVERIFY(readTextImages(file_) == sound);
    }

    void aTextTooLongToKeepIsLeftOutAndTheRestKept() {
        const TextImageKey shortText{QStringLiteral("Save"), 16, qRgb(255, 255, 255), 100};
        const TextImageKey longText{QString(600, QLatin1Char('W')), 16, qRgb(255, 255, 255), 100};
        QVERIFY(renderTextImage(longText).image.width() > 4096);
        QVERIFY(
            writeTextImages(file_, {{shortText, renderTextImage(shortText)}, {longText, renderTextImage(longText)}}));
        const auto kept = readTextImages(file_);
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept.value(shortText) == renderTextImage(shortText));
    }

    // A FIFO or a link put where the texts are kept is not read: the first paint draws from the
    // fonts at once instead of waiting for a writer or reading another file.
    void aFifoOrALinkInTheTextsPlaceIsNotRead() {
        keepTextsOfOneFirstPaint();
        const QString copy = dir_.path() + "/copy";
        QVERIFY(QFile::copy(file_, copy));
        QVERIFY(QFile::remove(file_));
        QVERIFY(QFile::link(copy, file_));
        QVERIFY(readTextImages(file_).isEmpty());
        QVERIFY(QFile::remove(file_));
        QCOMPARE(::mkfifo(QFile::encodeName(file_).constData(), 0600), 0);
        QVERIFY(readTextImages(file_).isEmpty());
    }

    void aStoreThatCannotBeWrittenOnlyCostsTheQuickFirstPaint() {
        // A file where the cache folder should be: the folder cannot be made.
        QVERIFY(writeBytes(dir_.path() + "/blocked", "not a folder"));
        file_ = dir_.path() + "/blocked/quenlar/first-paint-texts-en";
        SkinTexts texts;
        texts.useStore(file_);
        QCOMPARE(largestDifference(paintThrough(texts), paintFromFonts()), 0);
        QVERIFY(!texts.finishFirstPaint());
        texts.waitForStore();
        QVERIFY(!QFile::exists(file_));
        QVERIFY(!writeTextImages(file_, {}));
    }
};

QTEST_MAIN(SkinTextsTest)
#include "tst_skin_texts.moc"
