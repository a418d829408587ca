#include "controls/DecodedImageStore.h"

#include "model/FileIo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <span>
#include <unistd.h>

namespace quenlar::controls {

namespace {

// The layout of a stored image; the source's path (UTF-8) and then the pixels, row after row
// with no padding, follow it.
struct StoredImageHeader {
    std::array<char, 8> magic;
    uint32_t width;
    uint32_t height;
    int64_t sourceSize;
    int64_t sourceModifiedMs; // since the epoch, as the file system gives it to Qt
    uint64_t checksum;        // of the pixels
    uint32_t pathBytes;
    uint32_t reserved; // 0
};
static_assert(sizeof(StoredImageHeader) == 48);
static_assert(offsetof(StoredImageHeader, sourceSize) == 16);
static_assert(offsetof(StoredImageHeader, checksum) == 32);
static_assert(offsetof(StoredImageHeader, pathBytes) == 40);

// The last character is the layout's version: entries of another version are decoded anew.
constexpr std::array<char, 8> kMagic{'Q', 'S', 'K', 'N', 'R', 'G', 'B', '2'};
// Bounds that no skin image comes near: a larger header is a damaged one.
constexpr uint32_t kMaxSide = 16384;
constexpr uint32_t kMaxPathBytes = 8192;

QByteArray absolutePath(const QString &source) {
    return QFileInfo(source).absoluteFilePath().toUtf8();
}

// The entry file of the image file whose absolute path is `absolute` (UTF-8), in `folder`.
QString entryPathOf(const QString &folder, const QByteArray &absolute) {
    const QByteArray name = QCryptographicHash::hash(absolute, QCryptographicHash::Sha1).toHex();
    return folder + QString::fromLatin1(name) + QStringLiteral(".rgb32");
}

std::filesystem::path fileSystemPath(const QString &path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// A stored image is a file of the program's own: opened without following a link or waiting on
// a FIFO, and only when it is the user's regular file.
bool openEntry(QFile &file, const QString &path) {
    const int fd = openOwnFileForReading(fileSystemPath(path));
    if (fd < 0)
        return false;
    if (file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}

qint64 pixelBytes(uint32_t width, uint32_t height) {
    return qint64(width) * qint64(height) * 4;
}

// A stored image's header and its image file's path (UTF-8), read from the start of `file`;
// nothing when the file is no stored image or its length does not match its header.
struct EntryHead {
    StoredImageHeader header;
    QByteArray path;
};
std::optional<EntryHead> readHead(QFile &file) {
    EntryHead head{};
    StoredImageHeader &h = head.header;
    if (file.read(reinterpret_cast<char *>(&h), sizeof h) != qint64(sizeof h) || h.magic != kMagic || h.width == 0 ||
        h.height == 0 || h.width > kMaxSide || h.height > kMaxSide || h.pathBytes > kMaxPathBytes || h.reserved != 0 ||
        file.size() != qint64(sizeof h) + h.pathBytes + pixelBytes(h.width, h.height))
        return std::nullopt;
    head.path = file.read(h.pathBytes);
    if (head.path.size() != qsizetype(h.pathBytes))
        return std::nullopt;
    return head;
}

} // namespace

uint64_t pixelChecksum(const uchar *data, qsizetype length) {
    // Four lanes of 64-bit words, mixed each on its own, so that their multiplications overlap:
    // the check costs a fraction of reading the file, on the thread that readies the first paint.
    constexpr uint64_t kPrime = 0x100000001b3ULL;
    const auto mix = [](uint64_t lane, const uchar *word) {
        uint64_t value;
        std::memcpy(&value, word, 8);
        lane = (lane ^ value) * kPrime;
        return lane ^ (lane >> 32);
    };
    uint64_t a = 0xcbf29ce484222325ULL, b = a ^ 1, c = a ^ 2, d = a ^ 3;
    qsizetype at = 0;
    for (; at + 32 <= length; at += 32) {
        a = mix(a, data + at);
        b = mix(b, data + at + 8);
        c = mix(c, data + at + 16);
        d = mix(d, data + at + 24);
    }
    uint64_t hash = (((a ^ b) * kPrime ^ c) * kPrime ^ d) * kPrime;
    for (; at < length; ++at)
        hash = (hash ^ data[at]) * kPrime;
    return hash;
}

DecodedImageStore::DecodedImageStore(QString folder) : folder_(std::move(folder)) {
    if (!folder_.isEmpty() && !folder_.endsWith(QLatin1Char('/')))
        folder_ += QLatin1Char('/');
}

QString DecodedImageStore::entryPath(const QString &source) const {
    return entryPathOf(folder_, absolutePath(source));
}

void DecodedImageStore::removeOrphans() const {
    if (!enabled())
        return;
    const QDir folder(folder_);
    const QStringList names = folder.entryList({QStringLiteral("*.rgb32")}, QDir::Files);
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        QFile file;
        if (!openEntry(file, path))
            continue;
        const std::optional<EntryHead> head = readHead(file);
        file.close();
        if (!head || !QFileInfo::exists(QString::fromUtf8(head->path)) || entryPathOf(folder_, head->path) != path)
            QFile::remove(path);
    }
}

std::optional<QImage> DecodedImageStore::read(const QString &source, qint64 size, const QDateTime &modified) const {
    if (!enabled())
        return std::nullopt;
    const QByteArray path = absolutePath(source);
    QFile file;
    if (!openEntry(file, entryPathOf(folder_, path)))
        return std::nullopt;
    const std::optional<EntryHead> head = readHead(file);
    if (!head || head->path != path || head->header.sourceSize != size ||
        head->header.sourceModifiedMs != modified.toMSecsSinceEpoch())
        return std::nullopt;
    const StoredImageHeader &header = head->header;
    QImage image(int(header.width), int(header.height), QImage::Format_RGB32);
    if (image.isNull() || image.sizeInBytes() != pixelBytes(header.width, header.height))
        return std::nullopt;
    if (file.read(reinterpret_cast<char *>(image.bits()), image.sizeInBytes()) != image.sizeInBytes() ||
        pixelChecksum(image.constBits(), image.sizeInBytes()) != header.checksum)
        return std::nullopt;
    return image;
}

bool DecodedImageStore::write(const QString &source, qint64 size, const QDateTime &modified,
                              const QImage &image) const {
    Q_ASSERT(image.format() == QImage::Format_RGB32);
    if (!enabled() || image.isNull() || image.bytesPerLine() != image.width() * 4)
        return false;
    if (!ownFolder(fileSystemPath(folder_)))
        return false;
    const QByteArray path = absolutePath(source);
    StoredImageHeader header{};
    header.magic = kMagic;
    header.width = uint32_t(image.width());
    header.height = uint32_t(image.height());
    header.sourceSize = size;
    header.sourceModifiedMs = modified.toMSecsSinceEpoch();
    header.checksum = pixelChecksum(image.constBits(), image.sizeInBytes());
    header.pathBytes = uint32_t(path.size());
    QByteArray bytes;
    bytes.reserve(qsizetype(sizeof header) + path.size() + image.sizeInBytes());
    bytes.append(reinterpret_cast<const char *>(&header), sizeof header);
    bytes.append(path);
    bytes.append(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
    return writeOwnFileAtomically(
               fileSystemPath(entryPathOf(folder_, path)),
               std::span(reinterpret_cast<const uint8_t *>(bytes.constData()), std::size_t(bytes.size())))
        .ok();
}

} // namespace quenlar::controls
