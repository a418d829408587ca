/*
 * Keeps pictures of rendered texts between runs, so that a window's first paint can copy bitmaps
 * instead of laying text out with fonts. useStore reads a file of images keyed by text, height,
 * colour and scale. During the first paint, draw and advance look up each key, record it, and fall
 * back to the fonts when it is absent. finishFirstPaint ends that phase: it renders every recorded
 * key afresh and, when the result differs from what was read, writes it on a background task.
 * Later paints draw from the fonts.
 */
#include "controls/SkinTexts.h"

#include "controls/DecodedImageStore.h"
#include "controls/SkinDrawing.h"
#include "controls/SkinFont.h"
#include "model/FileIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QSaveFile>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace quenlar::controls {

namespace {

// The file: a header, then per text an entry header, its words (UTF-8, padded to 4 bytes) and
// its pixels, rows of width * 4 bytes. The checksum covers everything after the header.
constexpr char kMagic[8] = {'Q', 'S', 'K', 'T', 'E', 'X', 'T', '1'};

// Copied in and out with memcpy in host byte order. On reading, reserved must be 0, payloadBytes
// must equal the file size less these 32 bytes, and checksum must match pixelChecksum over the
// payload.
struct FileHeader {
    char magic[8];
    uint32_t count;
    uint32_t reserved;
    uint64_t payloadBytes;
    uint64_t checksum;
};
static_assert(sizeof(FileHeader) == 32);
static_assert(offsetof(FileHeader, payloadBytes) == 16 && offsetof(FileHeader, checksum) == 24);

// textBytes is the unpadded UTF-8 length and scale is the device pixel ratio times 100. Width and
// rows are in device pixels and are both zero for a text without an image.
struct EntryHeader {
    uint32_t textBytes;
    uint32_t colour;
    int32_t advance;
    int16_t height;
    int16_t scale;
    int16_t offsetX;
    int16_t offsetY;
    uint16_t width; // pixels, at the scale
    uint16_t rows;
};
static_assert(sizeof(EntryHeader) == 24);
static_assert(offsetof(EntryHeader, height) == 12 && offsetof(EntryHeader, width) == 20);

// Far beyond any window text; a file claiming more is not one of ours.
constexpr uint32_t kMaxTexts = 4096;
constexpr uint32_t kMaxTextBytes = 4096;
constexpr uint16_t kMaxSide = 4096;
constexpr qint64 kMaxFileBytes = 32 << 20;

// Rounds up to a multiple of 4: 5 gives 8, 8 stays 8.
constexpr qsizetype padded(qsizetype bytes) {
    return (bytes + 3) & ~qsizetype(3);
}

} // namespace

// All four key fields take part, so the same text at scale 100 and at scale 200 gets two separate
// entries.
size_t qHash(const TextImageKey &key, size_t seed) {
    return qHashMulti(seed, key.text, key.height, key.colour, key.scale);
}

TextImage renderTextImage(const TextImageKey &key) {
    TextImage rendered;
    const QFont font = skinTextFont(key.height);
    const QFontMetrics metrics(font);
    rendered.advance = metrics.horizontalAdvance(key.text);
    // An empty text still gets its advance but keeps a null image and a zero offset.
    if (key.text.isEmpty())
        return rendered;
    // The ink from the text's top-left corner, with room around it for the antialiased edge.
    const QRect ink = metrics.boundingRect(key.text).translated(0, metrics.ascent()).adjusted(-2, -2, 2, 2);
    const qreal scale = key.scale / 100.0;
    // The image is sized in device pixels: 40 x 20 of ink at scale 150 gives 60 x 30. The device
    // pixel ratio lets the painter keep working in logical coordinates.
    QImage image(QSize(int(std::ceil(ink.width() * scale)), int(std::ceil(ink.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // Moves the ink's corner to the image's origin; draw adds the offset back.
        drawSkinText(painter, key.text, -ink.left(), -ink.top(), QColor::fromRgba(key.colour), key.height);
    }
    rendered.image = std::move(image);
    rendered.offset = ink.topLeft();
    return rendered;
}

// Any inconsistency returns an empty hash, so every text is then drawn from the fonts. The whole
// file is checked before any entry is parsed.
QHash<TextImageKey, TextImage> readTextImages(const QString &path) {
    QHash<TextImageKey, TextImage> texts;
    // Never waits on a FIFO or reads through a link put in the file's place.
    const int fd = openOwnFileForReading(QFile::encodeName(path).toStdString());
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return texts;
    }
    // The size bounds cap the read at 32 MiB and make sure the header memcpy has its 32 bytes.
    if (file.size() < qint64(sizeof(FileHeader)) || file.size() > kMaxFileBytes)
        return texts;
    const QByteArray bytes = file.readAll();
    FileHeader header;
    std::memcpy(&header, bytes.constData(), sizeof header);
    const auto *payload = reinterpret_cast<const uchar *>(bytes.constData()) + sizeof header;
    const qsizetype payloadBytes = bytes.size() - qsizetype(sizeof header);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.reserved != 0 || header.count > kMaxTexts ||
        header.payloadBytes != uint64_t(payloadBytes) || pixelChecksum(payload, payloadBytes) != header.checksum)
        return texts;
    qsizetype at = 0;
    for (uint32_t i = 0; i < header.count; ++i) {
        EntryHeader entry;
        if (payloadBytes - at < qsizetype(sizeof entry))
            return {};
        std::memcpy(&entry, payload + at, sizeof entry);
        at += sizeof entry;
        const qsizetype textBytes = padded(entry.textBytes);
        const qsizetype rowBytes = qsizetype(entry.width) * 4;
        // Each entry is checked against the bytes still left before anything is copied. The sums
        // use qsizetype, so rowBytes * rows, at most 16384 * 4096, fits.
        if (entry.textBytes > kMaxTextBytes || entry.width > kMaxSide || entry.rows > kMaxSide ||
            (entry.width == 0) != (entry.rows == 0) || entry.scale <= 0 || entry.height <= 0 ||
            payloadBytes - at < textBytes + rowBytes * entry.rows)
            return {};
        TextImageKey key{QString::fromUtf8(reinterpret_cast<const char *>(payload + at), entry.textBytes), entry.height,
                         entry.colour, entry.scale};
        at += textBytes;
        TextImage text;
        text.offset = QPoint(entry.offsetX, entry.offsetY);
        text.advance = entry.advance;
        if (entry.width != 0) {
            text.image = QImage(entry.width, entry.rows, QImage::Format_ARGB32_Premultiplied);
            if (text.image.isNull())
                return {};
            text.image.setDevicePixelRatio(entry.scale / 100.0);
            for (int row = 0; row < entry.rows; ++row, at += rowBytes)
                std::memcpy(text.image.scanLine(row), payload + at, size_t(rowBytes));
        }
        texts.insert(std::move(key), std::move(text));
    }
    // Bytes left over after the last entry reject the whole file.
    if (at != payloadBytes)
        return {};
    return texts;
}

// Entries beyond the reader's limits are left out, so every file written here passes
// readTextImages. Entries follow the hash's order, which the reader does not rely on. QSaveFile
// replaces the file only on commit, so a failed write leaves the previous file in place.
bool writeTextImages(const QString &path, const QHash<TextImageKey, TextImage> &texts) {
    QByteArray payload;
    uint32_t count = 0;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        const QByteArray words = it.key().text.toUtf8();
        const QImage &image = it.value().image;
        if (words.size() > kMaxTextBytes || image.width() > kMaxSide || image.height() > kMaxSide || count == kMaxTexts)
            continue; // drawn from the fonts the next time too, rather than a file that is not read
        ++count;
        EntryHeader entry{};
        entry.textBytes = uint32_t(words.size());
        entry.colour = it.key().colour;
        entry.advance = it.value().advance;
        entry.height = int16_t(it.key().height);
        entry.scale = int16_t(it.key().scale);
        entry.offsetX = int16_t(it.value().offset.x());
        entry.offsetY = int16_t(it.value().offset.y());
        entry.width = uint16_t(image.width());
        entry.rows = uint16_t(image.height());
        payload.append(reinterpret_cast<const char *>(&entry), sizeof entry);
        payload.append(words);
        // Zero padding brings the text to a 4-byte boundary, matching padded() in the reader.
        payload.append(padded(words.size()) - words.size(), '\0');
        for (int row = 0; row < image.height(); ++row)
            payload.append(reinterpret_cast<const char *>(image.constScanLine(row)), qsizetype(image.width()) * 4);
    }
    FileHeader header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.count = count;
    header.payloadBytes = uint64_t(payload.size());
    header.checksum = pixelChecksum(reinterpret_cast<const uchar *>(payload.constData()), payload.size());

    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(reinterpret_cast<const char *>(&header), sizeof header);
    file.write(payload);
    return file.commit();
}

SkinTexts::~SkinTexts() {
    waitForStore();
}

// Starts a first paint again. A missing or rejected file leaves stored_ empty: texts are then
// drawn from the fonts, but their keys are still recorded for the next write.
void SkinTexts::useStore(const QString &file) {
    file_ = file;
    firstPaint_ = true;
    stored_ = readTextImages(file);
}

TextImageKey SkinTexts::keyFor(const QPainter &target, const QString &text, const QColor &colour, int height) const {
    // A ratio of 1.25 gives scale 125; a painter without a device counts as 100.
    const qreal ratio = target.device() ? target.device()->devicePixelRatio() : 1.0;
    return TextImageKey{text, height, colour.rgba(), int(std::lround(ratio * 100))};
}

const TextImage *SkinTexts::firstPaintImage(const TextImageKey &key) {
    // Keys are recorded whether found or not, so finishFirstPaint renders every text the first
    // paint asked for.
    used_.insert(key);
    const auto found = stored_.constFind(key);
    if (found == stored_.cend())
        return nullptr;
    drewStored_ = true;
    return &found.value();
}

void SkinTexts::draw(QPainter &target, const QString &text, int x, int y, const QColor &colour, int height) {
    if (firstPaint_) {
        if (const TextImage *stored = firstPaintImage(keyFor(target, text, colour, height))) {
            // A stored entry without an image, from an empty text, still counts as found and draws
            // nothing.
            if (!stored->image.isNull())
                target.drawImage(QPoint(x, y) + stored->offset, stored->image);
            return;
        }
    }
    drawSkinText(target, text, x, y, colour, height);
}

int SkinTexts::advance(const QPainter &target, const QString &text, const QColor &colour, int height) {
    if (firstPaint_) {
        if (const TextImage *stored = firstPaintImage(keyFor(target, text, colour, height)))
            return stored->advance;
    }
    return QFontMetrics(skinTextFont(height)).horizontalAdvance(text);
}

// Returns whether any stored image was used during the first paint; it returns false on every
// later call.
bool SkinTexts::finishFirstPaint() {
    if (!firstPaint_)
        return false;
    firstPaint_ = false;
    QHash<TextImageKey, TextImage> fresh;
    for (const TextImageKey &key : used_)
        fresh.insert(key, renderTextImage(key));
    // The file is written only when the fresh set differs from what was read, so an unchanged skin
    // costs no write.
    if (fresh != stored_) {
        // The previous write is finished first, so two tasks never write the same file at once.
        // The lambda captures copies of the path and the images, not the members.
        waitForStore();
        write_ = std::async(std::launch::async, [file = file_, texts = std::move(fresh)] {
            (void)writeTextImages(file, texts); // a cache: not kept this time, drawn from the fonts next time
        });
    }
    // After this, draw and advance always use the fonts; the stored images are released.
    stored_.clear();
    used_.clear();
    return std::exchange(drewStored_, false);
}

void SkinTexts::waitForStore() {
    if (write_.valid())
        write_.wait();
}

} // namespace quenlar::controls
