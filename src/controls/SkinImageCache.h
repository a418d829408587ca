#pragma once
// Decoded skin images, kept between repaints: decoding the window's images costs a repaint about
// 15 ms, drawing them decoded a fraction of one. A repaint touches no file. After recheckFiles()
// each image's file is looked at once more, at its next use, and decoded again when its
// modification time or size changed: the window does that when it is activated, so a skin edited
// while the program runs shows when the user comes back to the window.
//
// Images are stored opaque: a pixel's stored colour is kept and its alpha dropped, because
// skin images are copied onto a window, never blended with what lies under them.
//
// File names are matched without regard to case when no file has the exact name
// ("disable.png" finds "Disable.png").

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
// file and without the local time zone. A size of -1 for a file that is missing.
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

    SkinImagePrefetch(const QString &folder, const QStringList &fileNames);
    ~SkinImagePrefetch(); // stops after the file being decoded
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

    std::mutex mutex_;
    std::condition_variable decoded_;
    std::vector<File> files_;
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

    // Look at each image's file again at its next use (see above).
    void recheckFiles();

    // How many files have been decoded since construction (for tests and the benchmark).
    int decodeCount() const { return decodeCount_; }

    // Take images from `prefetch` (which must outlive the cache) instead of decoding them here,
    // where its file is still as it was decoded.
    void usePrefetch(SkinImagePrefetch *prefetch) { prefetch_ = prefetch; }

private:
    struct Entry {
        QString path; // the file actually found (case may differ from the name asked for)
        FileStamp stamp;
        QImage image;        // null when the file could not be decoded
        bool checked = true; // false after recheckFiles(), until the file was looked at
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
