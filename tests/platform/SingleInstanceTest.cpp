#include "platform/SingleInstance.h"

#include "platform/ShellTestApplication.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

using namespace quenlar;
using namespace quenlar::testing;

TEST(SingleInstance, NameIsMadeSafeForAFileName) {
    EXPECT_EQ(SingleInstance::sanitisedName(QString::fromLatin1(SingleInstance::kInstanceName)), QStringLiteral("uk"));
    EXPECT_EQ(SingleInstance::sanitisedName(QStringLiteral(" {a-b/../c}")), QStringLiteral("a-bc"));
    EXPECT_EQ(SingleInstance::sanitisedName(QStringLiteral("/..")), QStringLiteral("quenlar"));
}

TEST(SingleInstance, SecondStartAsksTheFirstToShowItself) {
    ShellTestApplication app;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    SingleInstance first(QString::fromLatin1(SingleInstance::kInstanceName), folder.path());
    ASSERT_TRUE(first.isPrimary());
    int shows = 0;
    QObject::connect(&first, &SingleInstance::showRequested, [&] { ++shows; });

    SingleInstance second(QString::fromLatin1(SingleInstance::kInstanceName), folder.path());
    EXPECT_FALSE(second.isPrimary());
    EXPECT_TRUE(second.requestDelivered());
    EXPECT_TRUE(ShellTestApplication::processEventsUntil([&] { return shows == 1; }));

    SingleInstance third(QString::fromLatin1(SingleInstance::kInstanceName), folder.path());
    EXPECT_FALSE(third.isPrimary());
    EXPECT_TRUE(ShellTestApplication::processEventsUntil([&] { return shows == 2; }));
}

// A second start learns how the running copy was started, and the running copy how the second
// was; differences are found by setting.
TEST(SingleInstance, BothCopiesLearnHowTheOtherWasStarted) {
    ShellTestApplication app;
    QTemporaryDir folder;
    const QStringList mine{QStringLiteral("--device=hid"), QStringLiteral("--data-dir=/home/ann/k \u97F3")};
    const QStringList theirs{QStringLiteral("--device=hid"), QStringLiteral("--data-dir=/tmp/other")};
    SingleInstance first(QStringLiteral("described"), folder.path(), mine);
    ASSERT_TRUE(first.isPrimary());
    QList<QStringList> requests;
    QObject::connect(&first, &SingleInstance::showRequested, [&](const QStringList &d) { requests << d; });

    SingleInstance second(QStringLiteral("described"), folder.path(), theirs);
    ASSERT_FALSE(second.isPrimary());
    EXPECT_EQ(second.runningDescription(), mine);
    EXPECT_TRUE(ShellTestApplication::processEventsUntil([&] { return requests.size() == 1; }))
        << "the running copy heard no request";
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0], theirs);
}

// The desktop's activation token of a second start reaches the running copy beside the settings,
// never among them (it would count as a difference); a start without one passes none on.
TEST(SingleInstance, ActivationTokenTravelsApartFromTheSettings) {
    ShellTestApplication app;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList settings{QStringLiteral("--device=virtual"), QStringLiteral("--data-dir=/d")};
    SingleInstance first(QStringLiteral("activated"), folder.path(), settings);
    ASSERT_TRUE(first.isPrimary());
    QList<QPair<QStringList, QString>> requests;
    QObject::connect(&first, &SingleInstance::showRequested, [&](const QStringList &d, const QString &token) {
        requests.append({d, token});
    });

    const QString tokens[] = {QStringLiteral("gnome-shell/quenlar-uk/2441-3-host_TIME12345"), QString()};
    for (const QString &token : tokens) {
        requests.clear();
        SingleInstance second(QStringLiteral("activated"), folder.path(), settings, token);
        ASSERT_FALSE(second.isPrimary());
        EXPECT_TRUE(second.requestDelivered());
        EXPECT_TRUE(ShellTestApplication::processEventsUntil([&] { return requests.size() == 1; }))
            << "the running copy heard no request, token " << token.toStdString();
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].first, settings) << token.toStdString();
        EXPECT_EQ(requests[0].second, token);
        EXPECT_TRUE(SingleInstance::differences(settings, requests[0].first).isEmpty());
    }
}

TEST(SingleInstance, DifferencesAreNamedBySetting) {
    using D = SingleInstance::Difference;
    const QStringList running{"--device=virtual:/a", "--data-dir=/d", "--trace="};
    EXPECT_TRUE(SingleInstance::differences(running, running).isEmpty());
    EXPECT_EQ(SingleInstance::differences(running, {"--device=hid", "--data-dir=/d", "--trace="}),
              QList<D>{D({"--device", "virtual:/a", "hid"})});
    // A setting only one side has counts as empty on the other; "=" inside a value is kept.
    EXPECT_EQ(SingleInstance::differences(
                  running, {"--device=virtual:/a", "--data-dir=/d", "--trace=/t=1", "--firmware=typing"}),
              (QList<D>{D({"--trace", "", "/t=1"}), D({"--firmware", "", "typing"})}));
}

TEST(SingleInstance, DifferentNamesAndFoldersDoNotMeet) {
    ShellTestApplication app;
    QTemporaryDir one, two;
    SingleInstance a(QStringLiteral("first program"), one.path());
    SingleInstance b(QStringLiteral("second program"), one.path());
    SingleInstance c(QStringLiteral("first program"), two.path());
    EXPECT_TRUE(a.isPrimary());
    EXPECT_TRUE(b.isPrimary());
    EXPECT_TRUE(c.isPrimary());
}

TEST(SingleInstance, NextStartRunsOnceTheFirstHasEnded) {
    ShellTestApplication app;
    QTemporaryDir folder;
    {
        SingleInstance first(QStringLiteral("quenlar test"), folder.path());
        ASSERT_TRUE(first.isPrimary());
    }
    SingleInstance next(QStringLiteral("quenlar test"), folder.path());
    EXPECT_TRUE(next.isPrimary());
    SingleInstance another(QStringLiteral("quenlar test"), folder.path());
    EXPECT_FALSE(another.isPrimary());
    EXPECT_TRUE(another.requestDelivered()) << "the new copy listens where the old one did";
}

TEST(SingleInstance, LeftoverSocketOfACrashedCopyIsReplaced) {
    ShellTestApplication app;
    QTemporaryDir folder;
    // A crashed copy leaves its socket file behind but no lock holder.
    QFile leftover(folder.filePath(QStringLiteral("quenlar-crashed.socket")));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    SingleInstance first(QStringLiteral("crashed"), folder.path());
    ASSERT_TRUE(first.isPrimary());
    int shows = 0;
    QObject::connect(&first, &SingleInstance::showRequested, [&] { ++shows; });
    SingleInstance second(QStringLiteral("crashed"), folder.path());
    EXPECT_FALSE(second.isPrimary());
    EXPECT_TRUE(ShellTestApplication::processEventsUntil([&] { return shows == 1; }));
}

// A second start that comes while the running copy is still starting (it holds the lock but has
// neither listened nor described itself yet) waits for it, instead of saying that it did not
// answer or that it was started otherwise.
TEST(SingleInstance, SecondStartWaitsForACopyThatIsStillStarting) {
    ShellTestApplication app;
    QTemporaryDir folder;
    const QString base = folder.filePath(QStringLiteral("quenlar-starting"));
    QLockFile held(base + QStringLiteral(".lock"));
    ASSERT_TRUE(held.tryLock(0));
    // The starting copy, 100 ms later: its socket, then its description, which appears whole (as
    // the real copy's does); it listens until the second start has asked.
    std::atomic<bool> asked{false};
    std::thread starting([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(base + QStringLiteral(".socket"));
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        if (::bind(server, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            ::listen(server, 4);
        QSaveFile description(base + QStringLiteral(".started"));
        if (description.open(QIODevice::WriteOnly)) {
            description.write("--data-dir=/d\n");
            description.commit();
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!asked && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ::close(server);
    });
    SingleInstance second(QStringLiteral("starting"), folder.path(), {QStringLiteral("--data-dir=/d")});
    asked = true;
    starting.join();
    EXPECT_FALSE(second.isPrimary());
    EXPECT_TRUE(second.requestDelivered());
    EXPECT_EQ(second.runningDescription(), QStringList{QStringLiteral("--data-dir=/d")});
}

namespace {
// A second start written by hand: connects, sends `parts` one after another with the event loop
// running between them, and hangs up.
void callInParts(const QString &socketPath, const QList<QByteArray> &parts) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(socket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    ASSERT_LT(std::size_t(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    ASSERT_EQ(::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    for (const QByteArray &part : parts) {
        ASSERT_EQ(::send(socket, part.constData(), std::size_t(part.size()), MSG_NOSIGNAL), part.size());
        QCoreApplication::processEvents();
    }
    ::close(socket);
}
} // namespace

// The request counts once the caller has hung up, however it was cut into pieces; what is not
// a request to show, or is longer than any request, asks for nothing.
TEST(SingleInstance, RequestsAreReadWholeAndOnlyRequestsShow) {
    ShellTestApplication app;
    QTemporaryDir folder;
    SingleInstance first(QStringLiteral("pieces"), folder.path());
    ASSERT_TRUE(first.isPrimary());
    QList<QStringList> requests;
    QObject::connect(&first, &SingleInstance::showRequested, [&](const QStringList &d) { requests << d; });

    callInParts(first.socketPath(), {"sh", "ow\n--data-", "dir=/d\n"});
    EXPECT_TRUE(ShellTestApplication::processEventsUntil([&] { return requests.size() == 1; }));
    callInParts(first.socketPath(), {"hello\n"});
    callInParts(first.socketPath(), {});
    // More than any second start sends: hung up on, unread beyond the bound, and no request.
    callInParts(first.socketPath(), {"show\n--data-dir=" + QByteArray(80 * 1024, 'x') + "\n"});
    callInParts(first.socketPath(), {"show\n--trace=/t\n"});
    EXPECT_TRUE(ShellTestApplication::processEventsUntil([&] { return requests.size() == 2; }));
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0], QStringList{QStringLiteral("--data-dir=/d")});
    EXPECT_EQ(requests[1], QStringList{QStringLiteral("--trace=/t")});
}

// A folder whose path does not fit a local socket's address: the copy runs alone, and a second
// start says that the running copy did not answer instead of waiting.
TEST(SingleInstance, SocketPathTooLongForAnAddressIsNoHang) {
    ShellTestApplication app;
    QTemporaryDir folder;
    const QString deep = folder.path() + QLatin1Char('/') + QString(120, QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(deep));
    SingleInstance first(QStringLiteral("deep"), deep);
    EXPECT_TRUE(first.isPrimary());
    SingleInstance second(QStringLiteral("deep"), deep);
    EXPECT_FALSE(second.isPrimary());
    EXPECT_FALSE(second.requestDelivered());
}
