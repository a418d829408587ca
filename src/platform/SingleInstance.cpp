#include "platform/SingleInstance.h"

#include "model/FileIo.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <span>

namespace quenlar {

namespace {
constexpr int kConnectTimeoutMs = 1000;
constexpr int kListenBacklog = 8;
// How long a second start waits for a copy that holds the lock but has not described itself yet.
constexpr int kStartingCopyWaitMs = 1000;
// A request is "show" and a few settings; a caller that sends more is no second start.
constexpr qsizetype kMaxRequestBytes = 64 * 1024;
const QByteArray kShowRequest = QByteArrayLiteral("show\n");
// The line of a request that carries the desktop's activation token, apart from the settings.
const QString kActivationTokenLine = QStringLiteral("activation-token=");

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

// The address of the socket file `path`; false when the path does not fit.
bool socketAddress(const QString &path, sockaddr_un *address) {
    const QByteArray bytes = QFile::encodeName(path);
    *address = {};
    address->sun_family = AF_UNIX;
    if (bytes.isEmpty() || std::size_t(bytes.size()) >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, bytes.constData(), std::size_t(bytes.size()));
    return true;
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
                               const QString &activationToken, QObject *parent)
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
        // Listening first: a second start that finds the description finds the socket too.
        listen();
        const QByteArray bytes = encode(description);
        (void)writeOwnFileAtomically(
            QFile::encodeName(descriptionPath_).toStdString(),
            std::span(reinterpret_cast<const uint8_t *>(bytes.constData()), std::size_t(bytes.size())));
    } else {
        // A copy that has just taken the lock listens and describes itself a moment later.
        const QDeadlineTimer starting(kStartingCopyWaitMs);
        while (!QFile::exists(descriptionPath_) && !starting.hasExpired())
            QThread::msleep(5);
        // The running copy's own file: never read through a link or waited on as a FIFO.
        const int fd = openOwnFileForReading(QFile::encodeName(descriptionPath_).toStdString());
        QFile file;
        if (fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            running_ = decode(file.read(64 * 1024));
        else if (fd >= 0)
            ::close(fd);
        delivered_ = askRunningCopyToShow(description, activationToken);
    }
}

SingleInstance::~SingleInstance() {
    callers_.clear();
    if (server_ >= 0) {
        serverReadable_.reset();
        ::close(server_);
        ::unlink(QFile::encodeName(socketPath_).constData());
    }
    if (primary_) {
        QFile::remove(descriptionPath_);
        lock_->unlock();
    }
}

SingleInstance::Caller::~Caller() {
    readable.reset();
    if (socket >= 0)
        ::close(socket);
}

void SingleInstance::listen() {
    sockaddr_un address{};
    const QByteArray path = QFile::encodeName(socketPath_);
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // Holding the lock means any socket file left here belongs to a copy that is gone.
    ::unlink(path.constData());
    const char *failure = nullptr;
    if (server < 0)
        failure = "socket";
    else if (!socketAddress(socketPath_, &address)) {
        failure = "the path is too long for a local socket";
        errno = ENAMETOOLONG;
    } else if (::bind(server, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        failure = "bind";
    else if (::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(server, kListenBacklog) != 0)
        failure = "listen";
    if (failure) {
        qWarning("Cannot listen on %s: %s (%s); a second start will not find this copy", path.constData(), failure,
                 std::strerror(errno));
        if (server >= 0)
            ::close(server);
        return;
    }
    server_ = server;
    serverReadable_ = std::make_unique<QSocketNotifier>(server_, QSocketNotifier::Read);
    connect(serverReadable_.get(), &QSocketNotifier::activated, this, &SingleInstance::acceptCallers);
}

void SingleInstance::acceptCallers() {
    for (;;) {
        const int socket = ::accept4(server_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (socket < 0) {
            if (errno == EINTR)
                continue;
            return; // EAGAIN: none waiting any more; other errors: the next call tries again
        }
        auto caller = std::make_unique<Caller>();
        caller->socket = socket;
        caller->readable = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
        Caller *raw = caller.get();
        connect(caller->readable.get(), &QSocketNotifier::activated, this, [this, raw] { readCaller(raw); });
        callers_.push_back(std::move(caller));
        readCaller(raw); // what it sent before it was accepted
    }
}

void SingleInstance::readCaller(Caller *caller) {
    // The request is read whole once the second copy has hung up (it writes and goes).
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(caller->socket, buffer, sizeof buffer);
        if (got > 0) {
            caller->received.append(buffer, got);
            if (caller->received.size() > kMaxRequestBytes)
                break; // hung up on: no request
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // more to come
        break;      // hung up (0) or failed
    }
    const QByteArray received = caller->received.size() > kMaxRequestBytes ? QByteArray() : caller->received;
    // The notifier may be the one whose signal runs this: it goes once that has returned.
    caller->readable->setEnabled(false);
    caller->readable.release()->deleteLater();
    const auto it =
        std::find_if(callers_.begin(), callers_.end(), [caller](const auto &c) { return c.get() == caller; });
    if (it != callers_.end())
        callers_.erase(it);
    if (!received.startsWith(kShowRequest))
        return;
    QStringList description = decode(received.mid(kShowRequest.size()));
    QString activationToken;
    for (auto line = description.begin(); line != description.end();) {
        if (line->startsWith(kActivationTokenLine)) {
            activationToken = line->mid(kActivationTokenLine.size());
            line = description.erase(line);
        } else {
            ++line;
        }
    }
    emit showRequested(description, activationToken);
}

bool SingleInstance::askRunningCopyToShow(const QStringList &description, const QString &activationToken) {
    sockaddr_un address{};
    if (!socketAddress(socketPath_, &address))
        return false;
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    // Connecting and writing wait at most this long for a copy that does not take them.
    const timeval timeout{kConnectTimeoutMs / 1000, (kConnectTimeoutMs % 1000) * 1000};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    bool delivered = false;
    if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
        QStringList lines = description;
        if (!activationToken.isEmpty())
            lines << kActivationTokenLine + activationToken;
        const QByteArray request = kShowRequest + encode(lines);
        qsizetype sent = 0;
        while (sent < request.size()) {
            const ssize_t n =
                ::send(socket, request.constData() + sent, std::size_t(request.size() - sent), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            sent += n;
        }
        delivered = sent == request.size();
    }
    ::close(socket);
    return delivered;
}

} // namespace quenlar
