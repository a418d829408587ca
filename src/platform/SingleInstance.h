#pragma once
// Only one copy of the program runs. The first copy holds a lock file in the user's runtime
// folder and listens on a local socket beside it; a second copy finds the lock taken, asks
// the first to show its window through the socket, and reports that it is secondary so that
// it can end without opening a window of its own.
//
// Each copy describes how it was started (lines "name=value", such as the data folder and the
// keyboard): the running copy leaves its description in a file beside the lock, and a second
// start sends its own with the request, so that either side can tell the user what differs.
//
// On Wayland a window comes to the front only with a token from the desktop: a second start that
// was given one (XDG_ACTIVATION_TOKEN, set by the desktop that started it) passes it on with its
// request, for the running window to use.
//
// The lock, the socket and the description are named after the program's single-instance name:
// "quenlar-uk.lock", "quenlar-uk.socket" and "quenlar-uk.started" in the runtime folder.

#include <QLockFile>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace quenlar {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kInstanceName = "uk";

    // The name reduced to letters, digits and "-" ("quenlar" when nothing is left), for the
    // files "quenlar-NAME.lock", ".socket" and ".started".
    static QString sanitisedName(const QString &name);
    // The user's runtime folder (XDG_RUNTIME_DIR), or the temporary folder when there is none.
    static QString defaultFolder();

    // Takes the lock or, when another copy holds it, asks that copy to show itself, passing on
    // `activationToken` when there is one.
    explicit SingleInstance(const QString &name = QString::fromLatin1(kInstanceName),
                            const QString &folder = defaultFolder(), const QStringList &description = {},
                            const QString &activationToken = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True for the copy that runs; false when another copy was asked to show itself.
    bool isPrimary() const { return primary_; }
    // Secondary only: whether the running copy received the request.
    bool requestDelivered() const { return delivered_; }
    QString socketPath() const { return socketPath_; }
    // Secondary only: how the running copy was started (empty when it left no description).
    QStringList runningDescription() const { return running_; }

    // The settings of `requested` whose value differs from the one in `running`, by name, each
    // as {name, running value, requested value}; a setting missing from one side counts as empty.
    struct Difference {
        QString name, running, requested;
        friend bool operator==(const Difference &, const Difference &) = default;
    };
    static QList<Difference> differences(const QStringList &running, const QStringList &requested);

signals:
    // On the running copy: a second start asked for the window; `description` is how it was
    // started, `activationToken` the desktop's token it passed on (empty when it had none).
    void showRequested(const QStringList &description, const QString &activationToken);

private:
    // A second start that connected: what it sent so far, read as it comes.
    struct Caller {
        Caller() = default;
        Caller(const Caller &) = delete;
        Caller &operator=(const Caller &) = delete;
        ~Caller(); // closes the socket
        int socket = -1;
        QByteArray received;
        std::unique_ptr<QSocketNotifier> readable;
    };

    void listen();
    void acceptCallers();
    void readCaller(Caller *caller);
    bool askRunningCopyToShow(const QStringList &description, const QString &activationToken);

    QString socketPath_;
    QString descriptionPath_;
    QStringList running_;
    std::unique_ptr<QLockFile> lock_;
    int server_ = -1; // the listening local socket (primary copy)
    std::unique_ptr<QSocketNotifier> serverReadable_;
    std::vector<std::unique_ptr<Caller>> callers_;
    bool primary_ = false;
    bool delivered_ = false;
};

} // namespace quenlar
