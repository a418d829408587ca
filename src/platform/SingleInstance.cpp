#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSaveFile>
#include <QStandardPaths>

#include <memory>

namespace quenlar {

namespace {
constexpr int kConnectTimeoutMs = 1000;
const QByteArray kShowRequest = QByteArrayLiteral("show\n");

// One setting a line, UTF-8; a request is "show" and the settings, ended by the sender hanging up.
QByteArray encode(const QStringList &lines) {
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8().replace('\n', ' ') + '\n';
    return bytes;
}

QStringList decode(const QByteArray &bytes) {
    QStringList lines;
    for (const QByteArray &line : bytes.split('\n'))
        if (!line.isEmpty())
            lines << QString::fromUtf8(line);
    return lines;
}

QString valueOf(const QStringList &settings, const QString &name) {
    const QString prefix = name + u'=';
    for (const QString &line : settings)
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    return {};
}
} // namespace

QList<SingleInstance::Difference> SingleInstance::differences(const QStringList &running,
                                                              const QStringList &requested) {
    QStringList names;
    for (const QStringList *side : {&running, &requested})
        for (const QString &line : *side)
            if (const QString name = line.section(u'=', 0, 0); !names.contains(name))
                names << name;
    QList<Difference> found;
    for (const QString &name : names)
        if (valueOf(running, name) != valueOf(requested, name))
            found.append({name, valueOf(running, name), valueOf(requested, name)});
    return found;
}

QString SingleInstance::sanitisedName(const QString &name) {
    QString safe;
    for (const QChar c : name) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-')
            safe += c;
    }
    return safe.isEmpty() ? QStringLiteral("quenlar") : safe;
}

QString SingleInstance::defaultFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

SingleInstance::SingleInstance(const QString &name, const QString &folder, const QStringList &description,
                               QObject *parent)
    : QObject(parent) {
    const QString base = QDir(folder).filePath(QStringLiteral("quenlar-") + sanitisedName(name));
    socketPath_ = base + QStringLiteral(".socket");
    descriptionPath_ = base + QStringLiteral(".started");
    lock_ = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    // A running copy may hold the lock for days: only a lock whose process is gone is stale.
    lock_->setStaleLockTime(0);
    // A lock left by a copy that crashed is taken over: QLockFile sees that its process is gone.
    primary_ = lock_->tryLock(0);
    if (primary_) {
        QSaveFile file(descriptionPath_);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(encode(description));
            file.commit();
        }
        listen();
    } else {
        QFile file(descriptionPath_);
        if (file.open(QIODevice::ReadOnly))
            running_ = decode(file.readAll());
        delivered_ = askRunningCopyToShow(description);
    }
}

SingleInstance::~SingleInstance() {
    server_.close();
    if (primary_) {
        QFile::remove(descriptionPath_);
        lock_->unlock();
    }
}

void SingleInstance::listen() {
    // Holding the lock means any socket file left here belongs to a copy that is gone.
    QLocalServer::removeServer(socketPath_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(socketPath_))
        qWarning("Cannot listen on %s: %s; a second start will not find this copy", qUtf8Printable(socketPath_),
                 qUtf8Printable(server_.errorString()));
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_.nextPendingConnection()) {
            // The request is read whole once the second copy has hung up (it writes and goes).
            auto received = std::make_shared<QByteArray>();
            auto take = [socket, received] { *received += socket->readAll(); };
            connect(socket, &QLocalSocket::readyRead, this, take);
            auto finish = [this, socket, received, take] {
                take();
                socket->deleteLater();
                if (received->startsWith(kShowRequest))
                    emit showRequested(decode(received->mid(kShowRequest.size())));
            };
            take();
            if (socket->state() == QLocalSocket::UnconnectedState)
                finish();
            else
                connect(socket, &QLocalSocket::disconnected, this, finish);
        }
    });
}

bool SingleInstance::askRunningCopyToShow(const QStringList &description) {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    socket.write(kShowRequest + encode(description));
    const bool written = socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    return written;
}

} // namespace quenlar
