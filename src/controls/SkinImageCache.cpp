#include "controls/SkinImageCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace quenlar::controls {

QImage decodeOpaque(const QString &path) {
    // Skin images are PNG files. Naming the format and turning detection off keeps Qt from
    // loading and asking every image-format plugin of the system first, which costs a start-up
    // several milliseconds and holds Qt's plugin lock while the window wants it.
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    QImage decoded = reader.read();
    if (decoded.isNull())
        return {};
    if (decoded.format() == QImage::Format_RGB32)
        return decoded; // a file without alpha: every pixel is stored opaque already (0xFFRRGGBB)
    // Non-premultiplied first, so that transparent pixels keep their colour values.
    QImage image = decoded.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] |= 0xFF000000u;
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

FileStamp fileStamp(const QString &path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    const qint64 ms = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
    return {qint64(status.st_size), QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)};
}

QString SkinImageCache::resolve(const QString &folder, const QString &fileName) {
    const QString exact = folder + fileName;
    if (QFileInfo::exists(exact))
        return exact;
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files);
    for (const QString &name : names)
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return folder + name;
    return {};
}

void SkinImageCache::load(Entry &entry, const FileStamp &stamp) {
    entry.stamp = stamp;
    if (prefetch_) {
        if (auto decoded = prefetch_->take(entry.path); decoded && decoded->stamp == stamp) {
            entry.image = std::move(decoded->image);
            ++decodeCount_;
            return;
        }
    }
    entry.image = decodeOpaque(entry.path);
    ++decodeCount_;
}

QStringList SkinImagePrefetch::folderImages(const QString &folder, const QStringList &first) {
    // Names from the directory alone: no file is opened or examined.
    QStringList all;
    std::error_code error;
    for (std::filesystem::directory_iterator it(QFile::encodeName(folder).toStdString(), error), end;
         !error && it != end; it.increment(error)) {
        const QString name = QFile::decodeName(it->path().filename().c_str());
        if (name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) && !it->is_directory(error))
            all << name;
    }
    all.sort();
    QStringList ordered;
    for (const QString &name : first)
        if (all.contains(name))
            ordered << name;
    for (const QString &name : all)
        if (!first.contains(name))
            ordered << name;
    return ordered;
}

SkinImagePrefetch::SkinImagePrefetch(const QString &folder, const QStringList &fileNames) {
    for (const QString &name : fileNames)
        files_.push_back({folder + name, State::Queued, {}});
    thread_ = std::thread([this] { run(); });
}

SkinImagePrefetch::~SkinImagePrefetch() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    thread_.join();
}

void SkinImagePrefetch::run() {
    std::unique_lock lock(mutex_);
    for (File &file : files_) {
        if (stopping_)
            break;
        if (file.state != State::Queued)
            continue; // the window decoded it itself
        file.state = State::Decoding;
        const QString path = file.path;
        lock.unlock();
        DecodedSkinImage decoded{decodeOpaque(path), fileStamp(path)};
        lock.lock();
        file.decoded = std::move(decoded);
        file.state = State::Done;
        decoded_.notify_all();
    }
}

std::optional<DecodedSkinImage> SkinImagePrefetch::take(const QString &path) {
    std::unique_lock lock(mutex_);
    const auto file = std::find_if(files_.begin(), files_.end(), [&](const File &f) { return f.path == path; });
    if (file == files_.end() || file->state == State::Taken)
        return std::nullopt;
    if (file->state == State::Queued) {
        // Not begun: quicker here than waiting for the files ahead of it.
        file->state = State::Taken;
        lock.unlock();
        return DecodedSkinImage{decodeOpaque(path), fileStamp(path)};
    }
    decoded_.wait(lock, [&] { return file->state == State::Done; });
    file->state = State::Taken;
    return std::move(file->decoded);
}

void SkinImageCache::recheckFiles() {
    for (Entry &entry : entries_)
        entry.checked = false;
}

QSize SkinImageCache::imageSize(const QString &folder, const QString &fileName) {
    if (fileName.isEmpty())
        return {};
    if (const auto it = entries_.constFind(folder + fileName); it != entries_.constEnd() && !it->image.isNull())
        return it->image.size();
    const QString path = resolve(folder, fileName);
    if (path.isEmpty())
        return {};
    // A PNG file states its size in its first chunk (IHDR), right after the signature.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(24);
    static const QByteArray signature("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    if (head.size() < 24 || !head.startsWith(signature))
        return {};
    const uint32_t width = qFromBigEndian<uint32_t>(head.constData() + 16);
    const uint32_t height = qFromBigEndian<uint32_t>(head.constData() + 20);
    if (width == 0 || height == 0 || width > uint32_t(INT_MAX) || height > uint32_t(INT_MAX))
        return {};
    return QSize(int(width), int(height));
}

const QImage *SkinImageCache::image(const QString &folder, const QString &fileName) {
    if (fileName.isEmpty())
        return nullptr;
    const QString key = folder + fileName;
    auto it = entries_.find(key);
    if (it != entries_.end() && it->checked)
        return it->image.isNull() ? nullptr : &it->image;
    if (it != entries_.end()) {
        it->checked = true;
        if (const FileStamp stamp = fileStamp(it->path); stamp.exists()) {
            if (stamp != it->stamp)
                load(*it, stamp);
            return it->image.isNull() ? nullptr : &it->image;
        }
        entries_.erase(it); // the file went away or was renamed: look it up afresh
    }
    const QString path = resolve(folder, fileName);
    if (path.isEmpty())
        return nullptr; // missing files are not remembered, so one that appears later shows
    Entry entry;
    entry.path = path;
    load(entry, fileStamp(path));
    it = entries_.insert(key, entry);
    return it->image.isNull() ? nullptr : &it->image;
}

} // namespace quenlar::controls
