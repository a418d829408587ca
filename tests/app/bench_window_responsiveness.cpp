// bench_window_responsiveness: how long the window stops answering while it talks to the keyboard.
// A 1 ms timer on the window's thread records the longest gap between its ticks while the window
// runs each operation on the virtual keyboard with the protocol's real pauses:
//   - Save with every section of the image changed;
//   - factory reset;
//   - a profile loaded by the profile manager, then Save;
//   - Save while another process (flock(1)) holds the keyboard's lock for 5 s.
// Each operation runs `runs` times (5 by default) in a fresh window; the table gives the median of
// the longest gap and of the operation's length. A window that never stops answering has gaps of
// a few milliseconds whatever the operation's length.
//   QT_QPA_PLATFORM=offscreen bench_window_responsiveness [runs]
#include "WindowFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace quenlar;
using namespace quenlar::testing;

namespace {

constexpr double kGapTarget = 20.0; // ms: a frame or two, never a frozen window

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Ticks every millisecond on the window's thread and keeps the longest pause between two ticks.
class GapMeter {
public:
    GapMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    void start() {
        longest_ = 0;
        clock_.start();
        last_ = 0;
        timer_.start();
    }
    double stop() {
        QTest::qWait(5); // the tick that ends the last gap
        timer_.stop();
        return longest_;
    }

private:
    void tick() {
        const double now = clock_.nsecsElapsed() / 1e6;
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    double last_ = 0;
    double longest_ = 0;
};

// Something different in every section the keyboard is written in.
void changeEverySection(KeyboardState &state) {
    state.lightEffect = state.lightEffect == 1 ? 2 : 1;
    state.lightSpeed = static_cast<uint8_t>((state.lightSpeed + 3) % 10);
    state.lightBrightness = static_cast<uint8_t>((state.lightBrightness + 7) % 51);
    state.lightColour = static_cast<uint8_t>(state.lightColour % 8 + 1);
    state.lightDirection = static_cast<uint8_t>(state.lightDirection % 4 + 1);
    state.presetColours[0] ^= 0x40;
    state.gameMode = state.gameMode ? 0 : 1;
    state.reportRate = static_cast<uint8_t>((state.reportRate + 1) % 4);
    state.responseTime = static_cast<uint8_t>(state.responseTime % 10 + 1);
    state.setKeyAction(KeyboardState::matrixSlot(1, 1), KeyAction{KeyAction::kKeyKind, 0, 0x05, 0});
    state.setEnableBit(20, !state.enableBit(20));
    for (int layer = 0; layer < 5; ++layer)
        state.customLayer(layer)[4 * 30 + 1] ^= 0x80;
    state.macroSlot(0)[0] ^= 1;
}

struct Figures {
    double gap = 0;
    double length = 0;
};

// One run: a fresh window on a keyboard with real pauses, `prepare` before the clock starts,
// `operation` measured.
Figures measure(const std::function<void(WindowFixture &)> &prepare,
                const std::function<void(WindowFixture &)> &operation) {
    RealSleeper pauses;
    WindowFixture f(Language::English, nullptr, nullptr, &pauses);
    // The lock as the program has it: a held lock is waited for up to 10 s.
    KeyboardLockOptions lockOptions = fixtureLockOptions(f.dir, "quenlar-uk");
    lockOptions.wait = std::chrono::milliseconds(10000);
    lockOptions.poll = std::chrono::milliseconds(50);
    f.lock = std::make_unique<KeyboardLock>(lockOptions);
    f.link->useKeyboardLock(f.lock.get());
    f.start();
    prepare(f);
    GapMeter meter;
    QElapsedTimer clock;
    meter.start();
    clock.start();
    operation(f);
    Figures figures;
    figures.length = clock.nsecsElapsed() / 1e6;
    figures.gap = meter.stop();
    return figures;
}

// Another process holds the keyboard's lock file for `seconds`; returns once it holds it.
std::unique_ptr<QProcess> holdKeyboardLock(const WindowFixture &f, int seconds) {
    const QString file = f.dir.filePath(QStringLiteral("keyboard.lock"));
    auto holder = std::make_unique<QProcess>();
    holder->start(QStringLiteral("flock"),
                  {QStringLiteral("-x"), file, QStringLiteral("sleep"), QString::number(seconds)});
    if (!holder->waitForStarted(5000)) {
        std::fprintf(stderr, "flock(1) did not start\n");
        std::exit(2);
    }
    const int fd = ::open(file.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    QElapsedTimer waited;
    waited.start();
    while (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        if (waited.elapsed() > 5000) {
            std::fprintf(stderr, "flock(1) did not take the keyboard's lock\n");
            std::exit(2);
        }
        QTest::qSleep(5);
    }
    if (fd >= 0)
        ::close(fd);
    return holder;
}

struct Operation {
    const char *name;
    std::function<void(WindowFixture &)> prepare;
    std::function<void(WindowFixture &)> run;
};

} // namespace

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    std::unique_ptr<QProcess> holder;
    KeyboardState profile;
    const std::vector<Operation> operations = {
        {"Save, every section changed", [](WindowFixture &f) { changeEverySection(f.working()); },
         [](WindowFixture &f) { f.window->applyCommand(); }},
        {"Factory reset", [](WindowFixture &f) { f.prompts.confirmAnswer = true; },
         [](WindowFixture &f) { f.window->factoryResetCommand(); }},
        {"Profile load, then Save",
         [&profile](WindowFixture &f) {
             profile = f.working();
             changeEverySection(profile);
             f.dialogs.profileManager = [&profile](DialogContext &context) { context.images.working = profile; };
         },
         [](WindowFixture &f) {
             f.window->profileCommand();
             f.window->applyCommand();
         }},
        {"Save, keyboard held 5 s elsewhere",
         [&holder](WindowFixture &f) {
             changeEverySection(f.working());
             holder = holdKeyboardLock(f, 5);
         },
         [](WindowFixture &f) { f.window->applyCommand(); }},
    };

    std::printf("%-36s %16s %16s\n", "operation (median of runs)", "longest gap ms", "length ms");
    bool allUnder = true;
    for (const Operation &operation : operations) {
        std::vector<double> gaps, lengths;
        for (int run = 0; run < runs; ++run) {
            const Figures figures = measure(operation.prepare, operation.run);
            gaps.push_back(figures.gap);
            lengths.push_back(figures.length);
            if (holder) {
                holder->waitForFinished(10000);
                holder.reset();
            }
        }
        const double gap = median(gaps);
        allUnder &= gap < kGapTarget;
        std::printf("%-36s %16.1f %16.1f\n", operation.name, gap, median(lengths));
    }
    std::printf("longest gap under %.0f ms for every operation: %s\n", kGapTarget, allUnder ? "yes" : "no");
    return 0;
}
