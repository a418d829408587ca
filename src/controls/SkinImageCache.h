#pragma once
// Decoded skin images, kept between repaints. An image is decoded again only when its file's
// modification time or size changed, so an edited skin file still shows at the next repaint
// without every repaint decoding every image.
//
// Images are stored opaque: a pixel's stored colour is kept and its alpha dropped, because
// skin images are copied onto a window, never blended with what lies under them.
//
// File names are matched without regard to case when no file has the exact name
// ("disable.png" finds "Disable.png").

#include "controls/DecodedImageStore.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace quenlar::controls {

// A file's size and modification time (to the millisecond, as Qt gives it), from one look at the
// file and without the local time zone: the window checks its images' files at every paint. A
// size of -1 for a file that is missing.
struct FileStamp {
    qint64 size = -1;
    QDateTime modified;
    bool exists() const { return size >= 0; }
    bool operator==(const FileStamp &) const = default;
};
FileStamp fileStamp(const QString &path);

// One skin image file decoded, with the file's modification time and size at the time.
struct DecodedSkinImage {
    QImage image; // null when the file could not be decoded
    FileStamp stamp;
};

// Image files of a skin folder decoded ahead, in the order named, on a thread of its own while
// the program starts: the window's first paint then finds its biggest images ready. Other files
// are decoded where they are asked for, as without a prefetch.
class SkinImagePrefetch {
public:
    // The images of `folder` in the order to prefetch them: `first` (those that exist), then
    // every other PNG file of the folder by name, so that the smaller images of a first paint
    // are ready too.
    static QStringList folderImages(const QString &folder, const QStringList &first);

    // `store`: where decoded images are kept between runs; images found there are read instead
    // of decoded, and those decoded are stored once every file is done.
    SkinImagePrefetch(const QString &folder, const QStringList &fileNames,
                      DecodedImageStore store = DecodedImageStore());
    ~SkinImagePrefetch(); // stops after the file being decoded, and stores what was decoded
    SkinImagePrefetch(const SkinImagePrefetch &) = delete;
    SkinImagePrefetch &operator=(const SkinImagePrefetch &) = delete;

    // The file `path` decoded, once: waits while the thread decodes it, and decodes it on the
    // calling thread when the thread has not come to it yet. Nothing for a file not prefetched
    // or already taken.
    std::optional<DecodedSkinImage> take(const QString &path);

private:
    enum class State { Queued, Decoding, Done, Taken };
    struct File {
        QString path;
        State state = State::Queued;
        DecodedSkinImage decoded;
    };
    void run();
    // The file `path` read from the store where it holds the file as it is now, or else
    // decoded (and queued for the store). Takes the mutex only to queue.
    DecodedSkinImage decodeOrRead(const QString &path);

    const DecodedImageStore store_;
    std::mutex mutex_;
    std::condition_variable decoded_;
    std::vector<File> files_;
    std::vector<std::pair<QString, DecodedSkinImage>> toStore_; // decoded, stored at the end
    int decodingElsewhere_ = 0; // files take() decodes on the caller's thread (they may join toStore_)
    bool stopping_ = false;
    std::thread thread_;
};

class SkinImageCache {
public:
    // The decoded image folder + fileName, or nullptr when the file is missing or cannot be
    // decoded. The pointer stays valid until the next call on this cache.
    const QImage *image(const QString &folder, const QString &fileName);

    // The size of the image folder + fileName as its file states it, without decoding it where
    // it is not decoded yet; an empty size when the file is missing or not a PNG image.
    QSize imageSize(const QString &folder, const QString &fileName);

    // Forget every decoded image.
    void clear() { entries_.clear(); }

    // How many files have been decoded since construction (for tests and the benchmark).
    int decodeCount() const { return decodeCount_; }

    // Take images from `prefetch` (which must outlive the cache) instead of decoding them here,
    // where its file is still as it was decoded.
    void usePrefetch(SkinImagePrefetch *prefetch) { prefetch_ = prefetch; }

private:
    struct Entry {
        QString path; // the file actually found (case may differ from the name asked for)
        FileStamp stamp;
        QImage image; // null when the file could not be decoded
    };

    static QString resolve(const QString &folder, const QString &fileName);
    void load(Entry &entry, const FileStamp &stamp);

    QHash<QString, Entry> entries_;
    int decodeCount_ = 0;
    SkinImagePrefetch *prefetch_ = nullptr;
};

// Decode a PNG file into an opaque image that keeps the colour values
// stored in transparent pixels. A null image when the file cannot be decoded.
QImage decodeOpaque(const QString &path);

} // namespace quenlar::controls
