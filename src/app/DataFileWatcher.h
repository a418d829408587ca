#pragma once
// Notices that another program changed keymap.bin or MacroDefine.bin. Files are replaced by a
// rename, so the watched file is gone after each write: the folder is watched too, and the
// files are watched again after every notice. Notices close together become one.

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace quenlar {

class DataFileWatcher : public QObject {
    Q_OBJECT
public:
    DataFileWatcher(const QString &folder, QStringList files, QObject *parent = nullptr);

signals:
    // One of the files changed (also by this program's own writes: the receiver compares).
    void changed();

private:
    void arm();

    QFileSystemWatcher watcher_;
    QStringList files_;
    QTimer settle_;
};

} // namespace quenlar
