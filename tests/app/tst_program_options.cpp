// The window program's command line.
#include "options/WindowOptions.h"

#include <QtTest>

#include <vector>

using namespace quenlar;
using namespace quenlar::options;

// Qt Test runs each private slot below as a test; parse takes its rows from parse_data, while
// firmware and hidden build their own argument lists.
class ProgramOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void firmware();
    void hidden();
};

// Each row lists the arguments after the program name, then the fields the parser should set and
// whether it should refuse the line; an empty string means the field stays unset.
void ProgramOptionsTest::parse_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("virtualDevice");
    QTest::addColumn<QString>("stateFile");
    QTest::addColumn<QString>("traceFile");
    QTest::addColumn<QString>("dataDir");
    QTest::addColumn<bool>("refused");
    QTest::newRow("nothing: the USB keyboard") << QStringList{} << false << ""
                                               << ""
                                               << "" << false;
    QTest::newRow("virtual in memory") << QStringList{"--device=virtual"} << true << ""
                                       << ""
                                       << "" << false;
    // The text after "virtual:" is the state file, and --trace takes its file as written.
    QTest::newRow("virtual with a state file")
        << QStringList{"--device=virtual:/tmp/k.bin", "--trace=/tmp/t.txt"} << true << "/tmp/k.bin"
        << "/tmp/t.txt"
        << "" << false;
    // Every program of the package reads --device alike: the USB keyboard has no state file.
    QTest::newRow("the last device wins") << QStringList{"--device=virtual:/a", "--device=hid"} << false << ""
                                          << ""
                                          << "" << false;
    // Qt's "-platform offscreen" pair passes through without a refusal, and the later --data-dir
    // replaces the earlier one.
    QTest::newRow("the last data folder wins, Qt's own options pass")
        << QStringList{"--data-dir=/tmp/a", "-platform", "offscreen", "--data-dir=/tmp/d"} << false << ""
        << ""
        << "/tmp/d" << false;
    QTest::newRow("unknown device") << QStringList{"--device=usb"} << false << ""
                                    << ""
                                    << "" << true;
    QTest::newRow("an option the window does not take") << QStringList{"--colour=red"} << false << ""
                                                        << ""
                                                        << "" << true;
    QTest::newRow("device without a value") << QStringList{"--device"} << false << ""
                                            << ""
                                            << "" << true;
    QTest::newRow("virtual: without a file") << QStringList{"--device=virtual:"} << false << ""
                                             << ""
                                             << "" << true;
    // --version beside any other option is refused, so this row's virtualDevice value is never
    // compared.
    QTest::newRow("version among other options") << QStringList{"--device=virtual", "--version"} << true << ""
                                                 << ""
                                                 << "" << true;
    QTest::newRow("trace without a file") << QStringList{"--trace="} << false << ""
                                          << ""
                                          << "" << true;
    QTest::newRow("data folder without a name") << QStringList{"--data-dir="} << false << ""
                                                << ""
                                                << "" << true;
}

// Builds a C-style argument vector from the row and checks what parseWindowOptions makes of it.
void ProgramOptionsTest::parse() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, virtualDevice);
    QFETCH(QString, stateFile);
    QFETCH(QString, traceFile);
    QFETCH(QString, dataDir);
    QFETCH(bool, refused);
    // The first entry stands for the program's own name, as argv[0] does; storage keeps the UTF-8
    // bytes alive for as long as argv points into them.
    std::vector<QByteArray> storage{"quenlar-uk"};
    for (const QString &argument : arguments)
        storage.push_back(argument.toUtf8());
    // Pointers are taken only after storage is complete, because a push_back into storage can
    // reallocate it.
    std::vector<const char *> argv;
    for (const QByteArray &argument : storage)
        argv.push_back(argument.constData());
    const WindowProgramOptions options = parseWindowOptions(argv);
    // Passes only when exactly one of "no error" and "refused" holds, and shows the parser's error
    // text on failure.
    QVERIFY2(options.error.empty() != refused, options.error.c_str());
    // A refused line has no fields worth comparing.
    if (refused)
        return;
    QCOMPARE(options.virtualDevice, virtualDevice);
    QCOMPARE(QString::fromStdString(options.stateFile), stateFile);
    QCOMPARE(QString::fromStdString(options.traceFile), traceFile);
    QCOMPARE(QString::fromStdString(options.dataDir), dataDir);
}

// With no options the firmware is AcknowledgeAll, every name from firmwareName reads back as its
// own value, an unknown name is refused, and --version on its own is accepted.
void ProgramOptionsTest::firmware() {
    // Puts the one argument under test after --device=virtual.
    auto parse = [](const char *argument) {
        const char *argv[] = {"quenlar-uk", "--device=virtual", argument};
        return parseWindowOptions(argv);
    };
    QCOMPARE(parseWindowOptions(std::vector<const char *>{"quenlar-uk"}).firmware, VirtualFirmware::AcknowledgeAll);
    // Round trip: for example, a value's name from firmwareName, written as "--firmware=<name>",
    // must parse back to that same value.
    for (VirtualFirmware firmware : kAllFirmware) {
        const std::string argument = std::string("--firmware=") + firmwareName(firmware);
        const WindowProgramOptions options = parse(argument.c_str());
        QVERIFY2(options.error.empty(), options.error.c_str());
        QCOMPARE(options.firmware, firmware);
    }
    QVERIFY(!parse("--firmware=chatty").error.empty());
    // Unlike the parse row with --device=virtual, a lone --version is accepted and sets the
    // version flag.
    const WindowProgramOptions version = parseWindowOptions(std::vector<const char *>{"quenlar-uk", "--version"});
    QVERIFY2(version.error.empty() && version.version, version.error.c_str());
}

// --hidden (the autostart entry's start) is a switch beside the others; only --version stands alone.
void ProgramOptionsTest::hidden() {
    // argv includes the program name; hidden is compared only on rows that are not refused.
    struct Row {
        const char *name;
        std::vector<const char *> argv;
        bool hidden;
        bool refused;
    };
    for (const Row &row : {
             Row{"not given", {"quenlar-uk"}, false, false},
             Row{"alone", {"quenlar-uk", "--hidden"}, true, false},
             Row{"with a keyboard", {"quenlar-uk", "--device=virtual:/tmp/k", "--hidden"}, true, false},
             Row{"with --version", {"quenlar-uk", "--hidden", "--version"}, false, true},
         }) {
        const WindowProgramOptions options = parseWindowOptions(row.argv);
        // The row's name is the failure message, so a failing row is easy to find.
        QVERIFY2(options.error.empty() != row.refused, row.name);
        if (!row.refused)
            QVERIFY2(options.hidden == row.hidden, row.name);
    }
}

// Creates the application and runs every test slot of ProgramOptionsTest.
QTEST_MAIN(ProgramOptionsTest)
#include "tst_program_options.moc"
