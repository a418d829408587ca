// The window's OpenRGB server choice runs the real quenlar-ctl openrgb-server on the window's
// keyboard (a virtual one kept in a state file): a client is answered while it is on and refused
// once it is off, the choice is remembered, a second server on the keyboard is refused with the
// first one's words, and a keyboard that cannot be shared says so. Also: both menus offer it.

#include "WindowFixture.h"
#include "app/OpenRgbServerSwitch.h"
#include "app/TrayIcon.h"

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace quenlar;

namespace {

// Milliseconds. Every QTRY wait on a server's start or refusal polls the event loop up to this
// long, so a slow machine fails only after 20 s.
constexpr int kDeadline = 20000; // a server start: a process, a keyboard read

// The number of controllers a server at `address` ("host:port") reports, or -1.
int controllerCount(const QString &address) {
    const int colon = static_cast<int>(address.lastIndexOf(u':'));
    QTcpSocket socket;
    socket.connectToHost(address.left(colon), address.mid(colon + 1).toUShort());
    // A refused or timed-out connection gives -1, which is how the tests tell that a server they
    // turned off has gone.
    if (!socket.waitForConnected(5000))
        return -1;
    // The request is the four-byte magic followed by three 32-bit fields, 16 bytes in all.
    QByteArray request("ORGB");
    const uint32_t fields[3] = {0, 0, 0}; // device 0, RequestControllerCount, no body
    // Each field is appended as four little-endian bytes whatever the host's byte order.
    for (uint32_t field : fields) {
        const uint32_t little = qToLittleEndian(field);
        request.append(reinterpret_cast<const char *>(&little), 4);
    }
    socket.write(request);
    QByteArray reply;
    QElapsedTimer waited;
    waited.start();
    // The reply is read until it has 20 bytes (a 16-byte header plus a 4-byte count) or 5 s pass.
    // Each wait lasts at most 500 ms, so the overall clock is checked again between reads.
    while (reply.size() < 20 && waited.elapsed() < 5000)
        if (socket.waitForReadyRead(500))
            reply += socket.readAll();
    // A short reply, or one without the magic, counts as no server.
    if (reply.size() < 20 || !reply.startsWith("ORGB"))
        return -1;
    // The count sits at byte 16, straight after the magic and the three header fields (4 + 4 + 4 +
    // 4).
    return static_cast<int>(qFromLittleEndian<uint32_t>(reply.constData() + 16));
}

} // namespace

// Every slot gets a fresh temporary folder from init(), holding its keyboard file, data folder,
// choice file and runtime folder, so one test's server or remembered choice never reaches the
// next.
class OpenRgbSwitchTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void servesWhileOnAndRemembersTheChoice();
    void aSecondServerOnTheKeyboardIsRefusedWithItsWords();
    void aKeyboardOnlyTheWindowHoldsCannotBeServed();
    void followsTheKeyboardAndAMissingProgramIsReported();
    void bothMenusOfferTheChoice();

private:
    // Each call builds the same description from dir_, so a switch and a server started by hand in
    // one test point at the same keyboard file and data folder.
    ServedKeyboard keyboard() const {
        return ServedKeyboard{true, dir_->filePath(QStringLiteral("keyboard.bin")).toStdString(),
                              dir_->filePath(QStringLiteral("data")).toStdString(), false};
    }
    // The remembered choice lives in the per-test folder, so a choice written by one test is never
    // read by another.
    std::filesystem::path choiceFile() const { return dir_->filePath(QStringLiteral("openrgb.conf")).toStdString(); }

    // This is replaced in init() before each test, which drops the previous test's folder.
    std::unique_ptr<QTemporaryDir> dir_;
};

void OpenRgbSwitchTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // Any free port: tests run side by side. Each test has its own runtime folder for the locks.
    OpenRgbServerChoice choice;
    choice.port = 0;
    // This is written before any switch is made, so each test's switch starts from this choice and
    // not from one left behind earlier.
    QVERIFY(writeOpenRgbServerChoice(choice, choiceFile()));
    // Child processes started by QProcess inherit this environment by default, so the server and
    // its locks land in this test's folder too.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_->path()));
}

void OpenRgbSwitchTest::servesWhileOnAndRemembersTheChoice() {
    OpenRgbServerSwitch server(keyboard(), QStringLiteral(QUENLAR_CTL_PATH), choiceFile());
    QSignalSpy problems(&server, &OpenRgbServerSwitch::problem);
    QSignalSpy notices(&server, &OpenRgbServerSwitch::notice);
    // The choice written in init() is not on, so the action starts unchecked.
    QVERIFY(!server.serveAction()->isChecked());

    server.serveAction()->trigger();
    // Waiting for either outcome ends the wait early on a failed start, and the check below then
    // shows the problem's text.
    QTRY_VERIFY2_WITH_TIMEOUT(server.running() || !problems.isEmpty(), "the server did not start within 20 s",
                              kDeadline);
    // QList::value gives an empty value when there is no entry, so the message is safe to build
    // even when no problem was reported.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.value(0).value(0).toString()));
    QVERIFY(server.serveAction()->isChecked());
    QCOMPARE(notices.size(), 1);
    // The single notice on a start names the address the server listens on.
    QVERIFY(notices[0][0].toString().contains(server.address()));
    const QString address = server.address();
    // The virtual keyboard is the one controller the server reports.
    QCOMPARE(controllerCount(address), 1);
    QVERIFY(readOpenRgbServerChoice(choiceFile()).on);

    // Another layer for Direct: the server starts again with it, and it is remembered.
    server.layerMenu()->actions().at(1)->trigger();
    QTRY_VERIFY2_WITH_TIMEOUT(server.running(), "the server did not start again within 20 s", kDeadline);
    // The second entry of the layer menu is remembered as Direct layer 2.
    QCOMPARE(readOpenRgbServerChoice(choiceFile()).directLayer, 2);
    QVERIFY(server.layerMenu()->actions().at(1)->isChecked());
    QCOMPARE(controllerCount(server.address()), 1);

    // The address is kept before turning off, so the check below dials the address the server
    // actually had.
    const QString last = server.address();
    server.serveAction()->trigger(); // off
    // Turning off is checked at once, with no wait, so stopping has finished by the time the
    // trigger returns.
    QVERIFY(!server.running());
    QVERIFY(!server.serveAction()->isChecked());
    // A -1 here means the old port no longer answers.
    QCOMPARE(controllerCount(last), -1);
    QVERIFY(!readOpenRgbServerChoice(choiceFile()).on);
    QVERIFY2(problems.isEmpty(), "stopping the server was reported as a problem");
}

void OpenRgbSwitchTest::aSecondServerOnTheKeyboardIsRefusedWithItsWords() {
    // A server started by hand on the same keyboard.
    QProcess first;
    QStringList arguments;
    // The arguments come from openRgbServerArguments with the choice {true, 0}, so the process
    // gets what a switch would pass for this keyboard, on any free port.
    for (const std::string &argument : openRgbServerArguments(keyboard(), OpenRgbServerChoice{true, 0}))
        arguments << QString::fromStdString(argument);
    first.start(QStringLiteral(QUENLAR_CTL_PATH), arguments);
    QByteArray said;
    // Standard output is gathered across polls until the start line appears, since it may arrive
    // in pieces.
    QTRY_VERIFY2_WITH_TIMEOUT((said += first.readAllStandardOutput()).contains("OpenRGB SDK server on"),
                              "the first server did not start within 20 s", kDeadline);

    OpenRgbServerSwitch server(keyboard(), QStringLiteral(QUENLAR_CTL_PATH), choiceFile());
    QSignalSpy problems(&server, &OpenRgbServerSwitch::problem);
    // setServing(true) starts the server as the action would, without going through the menu.
    server.setServing(true);
    QTRY_VERIFY2_WITH_TIMEOUT(!problems.isEmpty(), "the second server was not refused within 20 s", kDeadline);
    const QString problem = problems[0][0].toString();
    // The refusal carries the prefix followed by the second server's own output, which names the
    // command.
    QVERIFY2(problem.startsWith(QStringLiteral("The OpenRGB server stopped: ")), qPrintable(problem));
    QVERIFY2(problem.contains(QStringLiteral("quenlar-ctl openrgb-server")), qPrintable(problem));
    QVERIFY(!server.running());
    QVERIFY(!server.serveAction()->isChecked());
    // The first server is ended here so it does not hold the keyboard beyond this test.
    first.terminate();
    QVERIFY2(first.waitForFinished(10000), "the first server did not stop within 10 s");
}

void OpenRgbSwitchTest::aKeyboardOnlyTheWindowHoldsCannotBeServed() {
    // Empty paths describe a keyboard with no file to hand to a separate process.
    OpenRgbServerSwitch server(ServedKeyboard{true, "", "", false}, QStringLiteral(QUENLAR_CTL_PATH), choiceFile());
    QSignalSpy problems(&server, &OpenRgbServerSwitch::problem);
    server.serveAction()->trigger();
    // This refusal is reported during the trigger itself, so no wait is needed.
    QCOMPARE(problems.size(), 1);
    // The message names the option such a keyboard would need.
    QVERIFY(problems[0][0].toString().contains(QStringLiteral("--device=virtual:FILE")));
    QVERIFY(!server.serveAction()->isChecked());
    QVERIFY(!readOpenRgbServerChoice(choiceFile()).on);
}

void OpenRgbSwitchTest::followsTheKeyboardAndAMissingProgramIsReported() {
    OpenRgbServerChoice on;
    on.on = true;
    on.port = 0;
    // The remembered choice is on, which is what followKeyboard(true) acts on below.
    QVERIFY(writeOpenRgbServerChoice(on, choiceFile()));
    {
        OpenRgbServerSwitch server(keyboard(), QStringLiteral(QUENLAR_CTL_PATH), choiceFile());
        QSignalSpy problems(&server, &OpenRgbServerSwitch::problem);
        // Making the switch does not start a server, even with the choice on; only
        // followKeyboard(true) does.
        QVERIFY(!server.running()); // nothing before the window has read the keyboard
        server.followKeyboard(true);
        QTRY_VERIFY2_WITH_TIMEOUT(server.running(), "the remembered server did not start within 20 s", kDeadline);
        const QString address = server.address();
        server.followKeyboard(false); // pulled out: stopped, quietly
        QVERIFY(!server.running());
        // The port no longer answers after the keyboard is pulled.
        QCOMPARE(controllerCount(address), -1);
        server.followKeyboard(true);
        QTRY_VERIFY2_WITH_TIMEOUT(server.running(), "the server did not start again within 20 s", kDeadline);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.value(0).value(0).toString()));
        // Pulling the keyboard stops the server but leaves the remembered choice on.
        QVERIFY(readOpenRgbServerChoice(choiceFile()).on);
    }
    // This path points into the empty temporary folder, so starting it fails.
    OpenRgbServerSwitch missing(keyboard(), dir_->filePath(QStringLiteral("no-such-program")), choiceFile());
    QSignalSpy problems(&missing, &OpenRgbServerSwitch::problem);
    missing.followKeyboard(true);
    QTRY_VERIFY2_WITH_TIMEOUT(!problems.isEmpty(), "a missing program was not reported within 20 s", kDeadline);
    QVERIFY(problems[0][0].toString().contains(QStringLiteral("cannot be started")));
    // After the failure the action is left unchecked.
    QVERIFY(!missing.serveAction()->isChecked());
}

void OpenRgbSwitchTest::bothMenusOfferTheChoice() {
    OpenRgbServerSwitch server(keyboard(), QStringLiteral(QUENLAR_CTL_PATH), choiceFile());
    testing::WindowFixture f;
    // The switch's actions are handed over before start(), so both of the window's menus are built
    // with them.
    f.window->useMenuActions(server.menuActions());
    f.window->assumeSystemTray(true);
    f.start();
    // The tray icon can appear after start() returns, hence the wait.
    QTRY_VERIFY_WITH_TIMEOUT(f.window->hasTrayIcon(), 5000);
    const QList<QAction *> tray = f.window->trayIcon()->menu()->actions();
    QVERIFY(tray.contains(server.serveAction()));
    QVERIFY(tray.contains(server.layerMenu()->menuAction()));
    // Exit is expected to be the last entry, so the serve action must sit somewhere before it.
    QVERIFY2(tray.indexOf(server.serveAction()) < tray.size() - 1, "Exit is no longer the tray menu's last item");

    // The window's own menu: opened by a right-click, read, and closed by a timer.
    QList<QAction *> offered;
    // Every 20 ms this timer looks for the popup the context-menu event opens. The checks below
    // expect offered to be filled once sendEvent returns, so the timer reads the menu and closes
    // it while the menu is shown.
    QTimer reader;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&reader, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (menu) {
            offered = menu->actions();
            menu->close();
        }
        // The timer stops once a menu has been read, or after 5 s with none, in which case offered
        // stays empty and the checks below fail.
        if (menu || waited.elapsed() > 5000)
            reader.stop();
    });
    reader.start(20);
    // The point lies inside the window and is mapped to global coordinates for the event's second
    // position.
    const QPoint at(500, 300);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, f.window->mapToGlobal(at));
    QCoreApplication::sendEvent(f.window.get(), &event);
    QVERIFY2(offered.contains(server.serveAction()), "the window's menu does not offer the OpenRGB server");
    QVERIFY(offered.contains(server.layerMenu()->menuAction()));
}

QTEST_MAIN(OpenRgbSwitchTest)
#include "tst_openrgb_switch.moc"
