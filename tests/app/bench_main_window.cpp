// bench_main_window: the program's start-up against an empty Qt window's, each measured from
// process start in a process of its own, best of several runs; and one hover repaint against
// the empty window's repaint.
//   xvfb-run -a bench_main_window [runs] [--program=QUENLAR_UK]   (or QT_QPA_PLATFORM=offscreen)
// --program times another build of the window (say, of an earlier version) the same way.
//
// (a) process start to the window's first complete paint (drawn from keymap.bin, before the
//     keyboard answered), against process start to the empty window's first paint;
// (b) process start to the window showing what it read from the keyboard, on the virtual
//     keyboard with the protocol's real pauses, against the empty window's start plus the pauses
//     the link makes on the way there (the read of everything and the refresh's queries, summed
//     from the sequences the link runs, with a sleeper that only counts).
// Both programs run with QUENLAR_STARTUP_TIMING set, which makes them write the moment of each
// start-up step and end; the steps of the best run are printed as a table.
#include "WindowFixture.h"

#include "app/WindowCommands.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

using namespace quenlar;
using namespace quenlar::testing;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kFirstPaintTarget = 1.5;
constexpr double kShownTarget = 1.05;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The floor of the hover repaint: a plain window of the main window's size that fills itself.
class EmptyWindow : public QWidget {
public:
    bool painted = false;
    EmptyWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) { setFixedSize(1000, 644); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter(this).fillRect(rect(), QColor(22, 22, 24));
        painted = true;
    }
};

bool waitFor(const std::function<bool()> &done) {
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (!done() && Clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

double repaintTime(QWidget &window, const std::function<void(int)> &before, int count) {
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        before(i);
        const auto start = Clock::now();
        window.repaint();
        times.push_back(ms(Clock::now() - start));
    }
    return median(times);
}

// A sleeper that adds up the pauses it is asked for and does not sleep.
class CountingSleeper final : public Sleeper {
public:
    void sleepMs(int ms) override {
        total += ms;
        ++count;
    }
    int total = 0;
    int count = 0;
};

struct Pauses {
    CountingSleeper readAll, refresh;
};

// The pauses on the way from the keyboard's opening to the window showing its read: the read of
// everything, then the refresh after it (MainWindow::refresh with RefreshKind::Full).
Pauses protocolPauses() {
    Pauses pauses;
    QTemporaryDir dir;
    VirtualKeyboard keyboard;
    ReportTrace trace;
    DataPaths paths;
    paths.dataFolder = dir.path().toStdString() + "/";
    ApplicationState app(Language::English, paths);
    {
        HidLink link(keyboard, pauses.readAll, trace);
        link.open([](uint8_t) {});
        const ReadAllOutcome read = link.readAll(app.images.working);
        if (!read.result.ok())
            std::fprintf(stderr, "bench: the read of the virtual keyboard failed\n");
        app.images.working = read.state;
    }
    HidLink link(keyboard, pauses.refresh, trace);
    link.open([](uint8_t) {});
    (void)refreshData(app, link, true);
    return pauses;
}

// One start of a program: the moment of each step it wrote, in ms since it was started.
struct Run {
    std::map<std::string, double> steps;
    bool ok = false;
    double at(const char *step) const {
        const auto it = steps.find(step);
        return it == steps.end() ? -1.0 : it->second;
    }
};

Run startProcess(const QString &program, const QStringList &arguments, const QString &runtimeFolder) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUENLAR_STARTUP_TIMING"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder); // its own single-instance lock
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    const auto start = Clock::now();
    child.start(program, arguments);
    Run run;
    if (!child.waitForFinished(30000)) {
        std::fprintf(stderr, "bench: %s did not end within 30 s\n", qPrintable(program));
        child.kill();
        child.waitForFinished(5000);
        return run;
    }
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() != 3 || words[0] != "startup")
            continue;
        const Clock::time_point moment(std::chrono::nanoseconds(words[2].toLongLong()));
        run.steps[words[1].toStdString()] = ms(moment - start);
    }
    run.ok = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && run.at("first-paint") > 0;
    if (!run.ok)
        std::fprintf(stderr, "bench: %s failed: %s\n", qPrintable(program),
                     child.readAllStandardError().left(2000).constData());
    return run;
}

double best(const std::vector<Run> &runs, const char *step) {
    double result = -1.0;
    for (const Run &run : runs)
        if (run.ok && run.at(step) >= 0 && (result < 0 || run.at(step) < result))
            result = run.at(step);
    return result;
}

void printSteps(const Run &run) {
    std::vector<std::pair<double, std::string>> ordered;
    for (const auto &[name, at] : run.steps)
        ordered.emplace_back(at, name);
    std::sort(ordered.begin(), ordered.end());
    std::printf("%-24s %12s %10s\n", "step (ended)", "since start", "step ms");
    double previous = 0;
    for (const auto &[at, name] : ordered) {
        std::printf("%-24s %12.1f %10.1f\n", name.c_str(), at, at - previous);
        previous = at;
    }
}

} // namespace

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    int runs = 3;
    QString program = QString::fromLatin1(QUENLAR_UK_PATH);
    for (const QString &argument : QCoreApplication::arguments().mid(1)) {
        if (argument.startsWith(QLatin1String("--program=")))
            program = argument.mid(10);
        else
            runs = std::max(1, argument.toInt());
    }

    const Pauses pauses = protocolPauses();
    const int pauseTotal = pauses.readAll.total + pauses.refresh.total;

    // The runtime folder (single-instance lock and socket) on a memory file system where there is
    // one, as a desktop's /run/user/ID is.
    QTemporaryDir data;
    const QString shm = QStringLiteral("/dev/shm");
    QTemporaryDir runtime((QDir(shm).exists() ? shm : QDir::tempPath()) + QStringLiteral("/quenlar-bench-XXXXXX"));
    const QString empty = QString::fromLatin1(QUENLAR_EMPTY_WINDOW_PATH);
    const QStringList arguments{QStringLiteral("--device=virtual"), QStringLiteral("--data-dir=") + data.path()};
    // Not counted: the first start writes keymap.bin, which the others draw from; both
    // programs' files are in the page cache afterwards.
    (void)startProcess(empty, {}, runtime.path());
    if (!startProcess(program, arguments, runtime.path()).ok)
        return 0;

    std::vector<Run> emptyRuns, mainRuns;
    for (int i = 0; i < runs; ++i) {
        emptyRuns.push_back(startProcess(empty, {}, runtime.path()));
        mainRuns.push_back(startProcess(program, arguments, runtime.path()));
    }

    // The hover repaint: each repaint follows a pointer move from one caption button to the next.
    EmptyWindow emptyWindow;
    emptyWindow.show();
    waitFor([&] { return emptyWindow.painted; });
    const double emptyRepaint = repaintTime(
        emptyWindow, [](int) {}, 200);
    double hoverRepaint = -1;
    {
        WindowFixture f;
        f.window->initialise();
        waitFor([&] { return f.window->readAllFinished(); });
        const QPoint buttons[] = {{944, 12}, {965, 12}, {986, 12}};
        hoverRepaint = repaintTime(
            *f.window, [&](int i) { QTest::mouseMove(f.window.get(), buttons[i % 3]); }, 200);
    }

    const double emptyPaint = best(emptyRuns, "first-paint");
    const double firstPaint = best(mainRuns, "first-paint");
    const double shown = best(mainRuns, "shown");
    const double floorShown = emptyPaint + pauseTotal;
    const double ratioA = firstPaint / emptyPaint, ratioB = shown / floorShown;
    std::printf("start-up from process start, best of %d runs (ms)\n", runs);
    std::printf("%-48s %9s %9s %7s %8s\n", "figure", "program", "floor", "ratio", "target");
    std::printf("%-48s %9.1f %9.1f %7.2f %5s%.2f %s\n", "(a) first complete paint / empty window's", firstPaint,
                emptyPaint, ratioA, "<= ", kFirstPaintTarget, ratioA <= kFirstPaintTarget ? "met" : "NOT met");
    std::printf("%-48s %9.1f %9.1f %7.2f %5s%.2f %s\n", "(b) keyboard's read shown / empty + pauses", shown, floorShown,
                ratioB, "<= ", kShownTarget, ratioB <= kShownTarget ? "met" : "NOT met");
    std::printf("pauses on the way: read of everything %d ms (%d pauses), refresh %d ms (%d pauses)\n",
                pauses.readAll.total, pauses.readAll.count, pauses.refresh.total, pauses.refresh.count);
    std::printf("(b) against the read's pauses alone: %.2f\n", shown / (emptyPaint + pauses.readAll.total));
    for (const Run &run : mainRuns)
        if (run.ok && run.at("read-all-start") >= 0)
            std::printf("run: the keyboard's read started %.1f ms %s the first paint%s\n",
                        std::abs(run.at("first-paint") - run.at("read-all-start")),
                        run.at("read-all-start") <= run.at("first-paint") ? "before" : "after",
                        run.at("shown") >= 0 && run.at("shown") <= run.at("first-paint")
                            ? ", which already showed its read (figure (a) does not hold)"
                            : "");
    std::printf("hover repaint (median of 200): %.3f ms, empty window %.3f ms, ratio %.2f\n", hoverRepaint,
                emptyRepaint, hoverRepaint / emptyRepaint);

    const auto bestRun = std::min_element(mainRuns.begin(), mainRuns.end(), [](const Run &a, const Run &b) {
        return (a.ok ? a.at("first-paint") : 1e9) < (b.ok ? b.at("first-paint") : 1e9);
    });
    std::printf("\nthe program's steps in its run with the quickest first paint:\n");
    printSteps(*bestRun);
    const auto bestEmpty = std::min_element(emptyRuns.begin(), emptyRuns.end(), [](const Run &a, const Run &b) {
        return (a.ok ? a.at("first-paint") : 1e9) < (b.ok ? b.at("first-paint") : 1e9);
    });
    std::printf("\nthe empty window's steps in its quickest run:\n");
    printSteps(*bestEmpty);
    return 0;
}
