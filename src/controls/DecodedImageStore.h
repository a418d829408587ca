#pragma once
// Decoded skin images kept on disk between runs, so that a start reads the pixels of its images
// instead of decoding them: decoding the 1000x644 window background takes milliseconds, reading
// its pixels a fraction of that, and a small image is read in a few microseconds.
//
// One file per image, named after the image file's path: a header with the image file's size
// and modification time and a checksum, the path itself, then the pixels. A stored image is
// used only while its image file is as it was; a file that is short, damaged or of another
// image is ignored (and replaced at the next store). Files are written whole under another name
// and renamed, so a reader never sees half a file. The folder is a cache: removing it loses
// nothing.

#include <QDateTime>
#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>

namespace quenlar::controls {

class DecodedImageStore {
public:
    DecodedImageStore() = default; // stores nothing
    // `folder`: where the files are kept (made when the first one is stored). An empty folder
    // stores nothing.
    explicit DecodedImageStore(QString folder);

    bool enabled() const { return !folder_.isEmpty(); }

    // The decoded image of `source`, stored while the file had `size` and `modified`; nothing
    // when no such image is stored or its file is damaged.
    std::optional<QImage> read(const QString &source, qint64 size, const QDateTime &modified) const;

    // Keeps `image` (opaque, Format_RGB32) as the decoded image of `source` with that file's
    // `size` and `modified`. False when it could not be written (the folder cannot be made,
    // the disk is full); nothing else changes then.
    bool write(const QString &source, qint64 size, const QDateTime &modified, const QImage &image) const;

    // Removes the stored images whose image file is gone (a skin folder removed or moved), and
    // files that are not sound stored images, so that the folder holds no more than the skins
    // on the disk need.
    void removeOrphans() const;

    // The file that holds the decoded image of `source`.
    QString entryPath(const QString &source) const;

private:
    QString folder_;
};

// The checksum stored with the pixels: not for security, only to find a damaged file.
uint64_t pixelChecksum(const uchar *data, qsizetype length);

} // namespace quenlar::controls
