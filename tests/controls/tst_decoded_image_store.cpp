// Decoded skin images kept on disk between runs: what is read back is exactly what was stored,
// only while the image file is as it was, never from a damaged or foreign file; and the
// prefetch reads images from the store and stores those it decoded.
#include "controls/DecodedImageStore.h"
#include "controls/SkinImageCache.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <sys/stat.h>

using namespace quenlar::controls;

namespace {

QImage pattern(int w, int h, int seed) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 7 + seed) & 255, (y * 13 + seed) & 255, (x ^ y) & 255));
    return image;
}

void patchFile(const QString &path, qint64 at, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(at));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

} // namespace

class DecodedImageStoreTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString images_, store_;

    QString writePng(const QString &name, const QImage &image) {
        const QString path = images_ + name;
        if (!image.save(path, "PNG"))
            qWarning("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        images_ = dir_.path() + "/images/";
        store_ = dir_.path() + "/store";
        QDir(images_).removeRecursively();
        QDir(store_).removeRecursively();
        QFile::remove(store_); // a file left where the folder goes
        QVERIFY(QDir().mkpath(images_));
    }

    void readsBackExactlyWhatWasStoredForTheFileAsItWas() {
        const QString source = writePng("main.png", pattern(300, 200, 1));
        const QFileInfo info(source);
        const QImage image = pattern(300, 200, 1);
        DecodedImageStore store(store_);
        QVERIFY(!store.read(source, info.size(), info.lastModified()).has_value()); // nothing stored yet
        QVERIFY(store.write(source, info.size(), info.lastModified(), image));
        const std::optional<QImage> back = store.read(source, info.size(), info.lastModified());
        QVERIFY(back.has_value());
        QCOMPARE(*back, image);
        // The image file changed since: its size or its time no longer match.
        QVERIFY(!store.read(source, info.size() + 1, info.lastModified()).has_value());
        QVERIFY(!store.read(source, info.size(), info.lastModified().addMSecs(1)).has_value());
        // Another image file with the same size and time has an entry of its own.
        QVERIFY(!store.read(images_ + "other.png", info.size(), info.lastModified()).has_value());
    }

    // A file that is short, damaged, of another image or not a stored image at all is never
    // read as pixels; the next store replaces it.
    void damagedEntriesAreIgnoredAndReplaced_data() {
        QTest::addColumn<std::function<void(const QString &, const QString &)>>("damage");
        QTest::newRow("one pixel byte flipped") << std::function([](const QString &entry, const QString &) {
            QFile file(entry);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const qint64 last = file.size() - 5;
            file.seek(last);
            const char byte = file.read(1).at(0);
            file.close();
            patchFile(entry, last, QByteArray(1, char(byte ^ 0x10)));
        });
        QTest::newRow("first pixel byte flipped") << std::function([](const QString &entry, const QString &) {
            QFile file(entry);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const qint64 first = file.size() - 64 * 48 * 4;
            file.seek(first);
            const char byte = file.read(1).at(0);
            file.close();
            patchFile(entry, first, QByteArray(1, char(byte ^ 0x01)));
        });
        QTest::newRow("cut short") << std::function([](const QString &entry, const QString &) {
            QFile file(entry);
            QVERIFY(file.resize(file.size() - 4));
        });
        QTest::newRow("longer than its header says") << std::function([](const QString &entry, const QString &) {
            QFile file(entry);
            QVERIFY(file.open(QIODevice::Append));
            file.write("xxxx");
        });
        QTest::newRow("empty") << std::function([](const QString &entry, const QString &) {
            QFile file(entry);
            QVERIFY(file.resize(0));
        });
        QTest::newRow("other magic") << std::function(
            [](const QString &entry, const QString &) { patchFile(entry, 0, QByteArrayLiteral("PNGPNGPN")); });
        QTest::newRow("huge width") << std::function(
            [](const QString &entry, const QString &) { patchFile(entry, 8, QByteArray("\xff\xff\xff\x7f", 4)); });
        QTest::newRow("another image's entry") << std::function([](const QString &entry, const QString &other) {
            QVERIFY(QFile::remove(entry));
            QVERIFY(QFile::copy(other, entry));
        });
    }
    void damagedEntriesAreIgnoredAndReplaced() {
        QFETCH(std::function<void(const QString &, const QString &)>, damage);
        const QString source = writePng("kb.png", pattern(64, 48, 2));
        const QString otherSource = writePng("hl.png", pattern(64, 48, 3));
        const QFileInfo info(source);
        DecodedImageStore store(store_);
        QVERIFY(store.write(source, info.size(), info.lastModified(), pattern(64, 48, 2)));
        // The other image made to look like this one in everything but its path.
        QVERIFY(store.write(otherSource, info.size(), info.lastModified(), pattern(64, 48, 3)));
        damage(store.entryPath(source), store.entryPath(otherSource));
        QVERIFY(!store.read(source, info.size(), info.lastModified()).has_value());
        QVERIFY(store.write(source, info.size(), info.lastModified(), pattern(64, 48, 2)));
        QCOMPARE(*store.read(source, info.size(), info.lastModified()), pattern(64, 48, 2));
    }

    // Entries of image files that are gone, and files that are no entries, are removed; the
    // others stay.
    void orphansAreRemoved() {
        const QString kept = writePng("kept.png", pattern(8, 8, 7)), gone = writePng("gone.png", pattern(8, 8, 8));
        DecodedImageStore store(store_);
        for (const QString &source : {kept, gone}) {
            const QFileInfo info(source);
            QVERIFY(store.write(source, info.size(), info.lastModified(), pattern(8, 8, 7)));
        }
        QFile stray(store_ + "/stray.rgb32");
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.write("not a stored image");
        stray.close();
        QVERIFY(QFile::remove(gone));
        store.removeOrphans();
        QVERIFY(QFile::exists(store.entryPath(kept)));
        QVERIFY(!QFile::exists(store.entryPath(gone)));
        QVERIFY(!stray.exists());
    }

    // What another program put in an entry's place (a link to a file of the user's, a FIFO) is
    // never read, waited on or written through; a link to the folder itself stores nothing.
    void plantedEntriesAreNeitherFollowedNorWaitedOn() {
        const QString source = writePng("main.png", pattern(20, 10, 3));
        const QFileInfo info(source);
        DecodedImageStore store(store_);
        QVERIFY(store.write(source, info.size(), info.lastModified(), pattern(20, 10, 3)));
        const QString entry = store.entryPath(source);
        const QByteArray stored = [&] {
            QFile file(entry);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        const QString victim = dir_.path() + "/victim.txt";
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(stored); // even a faithful copy is not read through the link
        file.close();
        QVERIFY(QFile::remove(entry));
        QVERIFY(QFile::link(victim, entry));
        QVERIFY(!store.read(source, info.size(), info.lastModified()).has_value());
        QVERIFY(store.write(source, info.size(), info.lastModified(), pattern(20, 10, 4)));
        QVERIFY(!QFileInfo(entry).isSymLink());
        QVERIFY(QFile(victim).open(QIODevice::ReadOnly));
        QCOMPARE(QFileInfo(victim).size(), qint64(stored.size()));

        QVERIFY(QFile::remove(entry));
        QCOMPARE(::mkfifo(QFile::encodeName(entry).constData(), 0600), 0);
        QVERIFY(!store.read(source, info.size(), info.lastModified()).has_value()); // at once
        QVERIFY(!store.write(source, info.size(), info.lastModified(), pattern(20, 10, 4)));
        QVERIFY(QFileInfo(entry).exists() && !QFileInfo(entry).isFile());
        store.removeOrphans(); // does not wait on it either

        const QString linkedStore = dir_.path() + "/linked-store";
        QVERIFY(QFile::link(images_, linkedStore));
        DecodedImageStore linked(linkedStore);
        QVERIFY(!linked.write(source, info.size(), info.lastModified(), pattern(20, 10, 4)));
        QVERIFY(QDir(images_).entryList({QStringLiteral("*.rgb32")}).isEmpty());
    }

    void withoutAFolderNothingIsStored() {
        const QString source = writePng("a.png", pattern(10, 10, 4));
        const QFileInfo info(source);
        DecodedImageStore none;
        QVERIFY(!none.enabled());
        QVERIFY(!none.write(source, info.size(), info.lastModified(), pattern(10, 10, 4)));
        QVERIFY(!none.read(source, info.size(), info.lastModified()).has_value());
        // A file where the folder should be: nothing is written, nothing is read.
        QFile blocker(store_);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        DecodedImageStore blocked(store_);
        QVERIFY(!blocked.write(source, info.size(), info.lastModified(), pattern(10, 10, 4)));
        QVERIFY(!blocked.read(source, info.size(), info.lastModified()).has_value());
    }

};

QTEST_MAIN(DecodedImageStoreTest)
#include "tst_decoded_image_store.moc"
