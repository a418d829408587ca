// The window while it talks to the keyboard or waits for another program's lock: it keeps
// painting and answering, says what it waits for, takes no clicks but its Cancel, and a cancel or
// an Exit ends the work with nothing sent or committed.
#include "WindowFixture.h"

#include "controls/BackgroundWork.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace quenlar;
using namespace quenlar::testing;

namespace {

// Another program's hold on the keyboard's lock file: an open file with the flock taken, naming
// quenlar-ctl in this process (which runs, so the name is shown).
class KeyboardHeldElsewhere {
public:
    explicit KeyboardHeldElsewhere(const WindowFixture &f) {
        const QByteArray file = f.dir.filePath(QStringLiteral("keyboard.lock")).toLocal8Bit();
        fd_ = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        const std::string content = std::to_string(::getpid()) + " quenlar-ctl\n";
        held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0 &&
                ::pwrite(fd_, content.data(), content.size(), 0) == static_cast<ssize_t>(content.size());
    }
    ~KeyboardHeldElsewhere() { release(); }
    void release() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

// The window's lock as the program has it: another program's hold is waited for up to 10 s.
void waitLikeTheProgram(WindowFixture &f) {
    KeyboardLockOptions options = fixtureLockOptions(f.dir, "quenlar-uk");
    options.wait = std::chrono::milliseconds(10000);
    f.lock = std::make_unique<KeyboardLock>(options);
    f.link->useKeyboardLock(f.lock.get());
}

QString keyboardWaitText() {
    return QStringLiteral("Waiting for quenlar-ctl (process %1) to release the keyboard…")
        .arg(QCoreApplication::applicationPid());
}

constexpr int kKeyOne = 21;

} // namespace

class WindowWorkTest : public QObject {
    Q_OBJECT
private slots:
    void aHeldKeyboardIsWaitedForWhileTheWindowAnswers();
    void aClickDuringAWriteDoesNothing();
    void aReplugDuringAWaitIsFollowedInOrderAfterIt();
    void escapeIsTheBarsCancel();
    void endingTheWindowDuringAWait_data();
    void endingTheWindowDuringAWait();
};

void WindowWorkTest::aHeldKeyboardIsWaitedForWhileTheWindowAnswers() {
    WindowFixture f;
    waitLikeTheProgram(f);
    f.start();
    f.working().lightBrightness = 7; // something to write
    const KeyboardImages before = f.app->images;
    const std::size_t sentBefore = f.sentReports().size();
    KeyboardHeldElsewhere ctl(f);
    QVERIFY(ctl.held());

    bool checked = false;
    QTimer::singleShot(0, [&] {
        controls::BackgroundWork &work = f.window->work();
        QTRY_COMPARE_WITH_TIMEOUT(work.statusText(), keyboardWaitText(), 10000);
        QVERIFY(work.bar());
        QTRY_VERIFY_WITH_TIMEOUT(work.bar()->isVisible(), 10000);
        QCOMPARE(work.bar()->text(), keyboardWaitText());

        // The window's thread goes on: its timers fire, and a hover changes the picture.
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(5);
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, 10000);
        const QImage plain = f.window->composeFrame();
        f.move(WindowFixture::keyCentre(kKeyOne));
        QTRY_VERIFY_WITH_TIMEOUT(f.window->composeFrame() != plain, 10000);

        // No click reaches the window: the effect list stays shut.
        f.click(WindowFixture::kEffectSelector);
        QVERIFY(!f.window->lighting().listOpen());

        QTest::mouseClick(work.bar()->cancelButton(), Qt::LeftButton);
        checked = true;
    });
    f.window->applyCommand();
    QVERIFY(checked);
    QVERIFY(!f.window->work().busy());
    QVERIFY(!f.window->work().bar());
    QCOMPARE(f.sentReports().size(), sentBefore);
    QVERIFY(f.app->images.synced == before.synced);
    QVERIFY(f.app->images.working == before.working);
    QCOMPARE(f.prompts.notices.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(f.prompts.notices[0]),
             QStringLiteral("The wait for quenlar-ctl (process %1) to release the keyboard was cancelled. Nothing "
                            "was sent.")
                 .arg(QCoreApplication::applicationPid()));
}

void WindowWorkTest::aClickDuringAWriteDoesNothing() {
    test::GateSleeper gate; // every pause of the link: held while shut
    WindowFixture f(Language::English, nullptr, nullptr, &gate);
    f.start();
    f.working().lightBrightness = 7;
    const uint8_t effect = f.working().lightEffect;
    const int arrivedBefore = gate.arrivals();
    gate.shut();
    bool checked = false;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY_WITH_TIMEOUT(gate.arrivals() > arrivedBefore, 10000); // the write is in a pause
        f.click(WindowFixture::kEffectSelector);
        QVERIFY(!f.window->lighting().listOpen());
        QTest::keyClick(f.window.get(), Qt::Key_Escape);
        QVERIFY(f.window->isVisible());
        checked = true;
        gate.open();
    });
    f.window->applyCommand();
    gate.open(); // a failed check above leaves the gate open all the same
    QVERIFY(checked);
    QVERIFY(!gate.timedOut());
    QCOMPARE(f.working().lightEffect, effect);
    QCOMPARE(f.app->images.synced.lightBrightness, uint8_t(7)); // written and committed as before
    QVERIFY(f.app->images.synced == f.app->images.working);
    QCOMPARE(f.keymapState().lightBrightness, uint8_t(7));
    QVERIFY(f.prompts.notices.empty());
}

// From the keyboard alone: Escape on the busy window cancels the wait as the bar's Cancel does;
// the other keys still reach nothing.
void WindowWorkTest::escapeIsTheBarsCancel() {
    WindowFixture f;
    waitLikeTheProgram(f);
    f.start();
    f.working().lightBrightness = 7;
    const std::size_t sentBefore = f.sentReports().size();
    KeyboardHeldElsewhere ctl(f);
    QVERIFY(ctl.held());
    bool pressed = false;
    QTimer::singleShot(0, [&] {
        QTRY_COMPARE_WITH_TIMEOUT(f.window->work().statusText(), keyboardWaitText(), 10000);
        QTest::keyClick(f.window.get(), Qt::Key_Tab);
        QTest::keyClick(f.window.get(), Qt::Key_Return);
        QVERIFY(f.window->work().busy());
        QVERIFY(!f.window->lighting().listOpen());
        QTest::keyClick(f.window.get(), Qt::Key_Escape);
        pressed = true; // the wait ends, and with it applyCommand()
    });
    // Should Escape not cancel, the wait is cancelled here after 10 s and the test fails.
    bool timedOut = false;
    QTimer::singleShot(10000, [&] {
        if (f.window->work().busy()) {
            timedOut = true;
            f.window->work().cancel();
        }
    });
    f.window->applyCommand();
    QVERIFY(pressed);
    QVERIFY2(!timedOut, "Escape did not cancel the wait within 10 s");
    QVERIFY(!f.window->work().busy());
    QCOMPARE(f.sentReports().size(), sentBefore);
    QCOMPARE(f.prompts.notices.size(), std::size_t(1));
    QVERIFY(QString::fromStdString(f.prompts.notices[0]).contains(QStringLiteral("was cancelled")));
}

// The keyboard's notices that come while the worker runs are followed once it has ended, in the
// order they came: the keyboard is open again afterwards, and read once.
void WindowWorkTest::aReplugDuringAWaitIsFollowedInOrderAfterIt() {
    WindowFixture f;
    waitLikeTheProgram(f);
    f.start();
    f.working().lightBrightness = 7;
    const int refreshes = f.window->refreshCount();
    KeyboardHeldElsewhere ctl(f);
    QVERIFY(ctl.held());
    bool replugged = false;
    QTimer::singleShot(0, [&] {
        QTRY_COMPARE_WITH_TIMEOUT(f.window->work().statusText(), keyboardWaitText(), 10000);
        f.keyboard.unplug();
        f.keyboard.plug();
        QTest::qWait(50); // the notices reach the window meanwhile
        QCOMPARE(f.window->refreshCount(), refreshes);
        replugged = true;
        f.window->work().cancel();
    });
    f.window->applyCommand();
    ctl.release(); // before the window's event loop follows the notices
    QVERIFY(replugged);
    QTRY_COMPARE_WITH_TIMEOUT(f.window->refreshCount(), refreshes + 1, 10000);
    QVERIFY(f.link->configOpen() && f.link->eventOpen() && f.link->listenerRunning());
}

void WindowWorkTest::endingTheWindowDuringAWait_data() {
    QTest::addColumn<bool>("byTheDesktop");
    QTest::newRow("Exit") << false;
    QTest::newRow("closed by the desktop") << true;
}

// The wait ends at once; the window ends once the work has, without a message, nothing sent.
void WindowWorkTest::endingTheWindowDuringAWait() {
    QFETCH(bool, byTheDesktop);
    WindowFixture f;
    waitLikeTheProgram(f);
    f.start();
    f.working().lightBrightness = 7;
    const std::size_t sentBefore = f.sentReports().size();
    KeyboardHeldElsewhere ctl(f);
    QVERIFY(ctl.held());
    QSignalSpy finished(f.window.get(), &MainWindow::finished);
    bool ended = false;
    QTimer::singleShot(0, [&] {
        QTRY_COMPARE_WITH_TIMEOUT(f.window->work().statusText(), keyboardWaitText(), 10000);
        if (byTheDesktop)
            f.window->close();
        else
            f.window->exitCommand();
        QCOMPARE(finished.count(), 0); // not while the work runs
        ended = true;
    });
    f.window->applyCommand();
    QVERIFY(ended);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    QVERIFY(!f.window->isVisible());
    QVERIFY(f.prompts.notices.empty());
    QCOMPARE(f.sentReports().size(), sentBefore);
}

QTEST_MAIN(WindowWorkTest)
#include "tst_window_work.moc"
