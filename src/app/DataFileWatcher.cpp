/*
 * Folds bursts of folder and file notices into one changed() signal and watches the listed files
 * again after each, since a file replaced by a rename drops out of the watcher.
 */
#include "app/DataFileWatcher.h"

#include <QFileInfo>

namespace quenlar {

DataFileWatcher::DataFileWatcher(const QString &folder, QStringList files, QObject *parent)
    : QObject(parent), files_(std::move(files)) {
    settle_.setSingleShot(true);
    settle_.setInterval(50);
    connect(&settle_, &QTimer::timeout, this, [this] {
        arm();
        emit changed();
    });
    // Every notice restarts the 50 ms single-shot timer, so changed() fires once per quiet gap.
    auto notice = [this] { settle_.start(); };
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, notice);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, notice);
    watcher_.addPath(folder);
    arm();
}

// Adds only listed files that exist now and are not already watched; a file missing now is picked
// up at a later settled notice.
void DataFileWatcher::arm() {
    const QStringList watched = watcher_.files();
    for (const QString &file : files_)
        if (!watched.contains(file) && QFileInfo::exists(file))
            watcher_.addPath(file);
}

} // namespace quenlar
