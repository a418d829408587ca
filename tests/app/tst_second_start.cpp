// A second start of quenlar-uk while one runs: the real program twice, offscreen (or on the
// window system the test was given, e.g. Wayland), with its own runtime and settings folders.
// The second start ends with a status saying whether the running copy was started alike, and
// names what differs on its standard error; on Wayland it says whether it had the desktop's
// activation token to pass on.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class SecondStartTest : public QObject {
    Q_OBJECT
private slots:
    void secondStartSaysWhatDiffers();
    void versionIsTheProjectVersion();

private:
    QProcessEnvironment environment(const QString &runtime) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime + QStringLiteral("/config"));
        env.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }
};

// --version answers without starting the window (no display needed, no running copy asked).
void SecondStartTest::versionIsTheProjectVersion() {
    QProcess program;
    program.start(QStringLiteral(QUENLAR_UK_PATH), {QStringLiteral("--version")});
    QVERIFY2(program.waitForFinished(30000), "quenlar-uk --version did not end within 30 s");
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()),
             QStringLiteral("quenlar-uk " QUENLAR_PROJECT_VERSION "\n"));
}

void SecondStartTest::secondStartSaysWhatDiffers() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString runtime = dir.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString program = QStringLiteral(QUENLAR_UK_PATH);
    const QString device = QStringLiteral("--device=virtual");
    const QString first = QStringLiteral("--data-dir=") + dir.filePath(QStringLiteral("first"));

    QProcess running;
    running.setProcessEnvironment(environment(runtime));
    running.start(program, {device, first});
    QVERIFY2(running.waitForStarted(10000), "the first copy did not start");
    // It is ready for a second start once it has described itself beside its lock.
    const QDir runtimeDir(runtime);
    QTRY_VERIFY2_WITH_TIMEOUT(!runtimeDir.entryList({QStringLiteral("*.started")}).isEmpty(),
                              "the first copy never took the single-instance lock", 20000);

    auto secondStart = [&](const QStringList &arguments, QString &errors, const QString &token = {}) {
        QProcess second;
        QProcessEnvironment env = environment(runtime);
        if (!token.isEmpty())
            env.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), token);
        second.setProcessEnvironment(env);
        second.start(program, arguments);
        if (!second.waitForFinished(30000)) {
            second.kill();
            second.waitForFinished(5000);
            errors = QStringLiteral("did not end");
            return -1;
        }
        errors = QString::fromUtf8(second.readAllStandardError());
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    };
    QString errors;
    const QString otherFolder = dir.filePath(QStringLiteral("second"));
    QCOMPARE(secondStart({device, QStringLiteral("--data-dir=") + otherFolder}, errors), 3);
    QVERIFY2(errors.contains(QStringLiteral("--data-dir")) && errors.contains(otherFolder) &&
                 errors.contains(dir.filePath(QStringLiteral("first"))),
             qPrintable(errors));
    // Whether a start without the desktop's token says the window may stay behind others: only a
    // Wayland window needs one.
    const bool wayland = environment(runtime).value(QStringLiteral("QT_QPA_PLATFORM")).startsWith(u"wayland");
    const QString noToken = QStringLiteral("given none (XDG_ACTIVATION_TOKEN)");
    QCOMPARE(secondStart({device, first}, errors), 0);
    QVERIFY2(errors.contains(QStringLiteral("brought forward")), qPrintable(errors));
    QVERIFY2(errors.contains(noToken) == wayland, qPrintable(errors));
    QCOMPARE(secondStart({device, first}, errors, QStringLiteral("desktop-token-1")), 0);
    QVERIFY2(errors.contains(QStringLiteral("brought forward")) && !errors.contains(noToken), qPrintable(errors));
    QCOMPARE(running.state(), QProcess::Running);

    running.terminate();
    if (!running.waitForFinished(10000)) {
        running.kill();
        running.waitForFinished(5000);
    }
}

QTEST_GUILESS_MAIN(SecondStartTest)
#include "tst_second_start.moc"
