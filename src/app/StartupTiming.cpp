/*
 * Writes the timed start-up steps and ends the program when the timing is done. The two file-level
 * flags record whether the first paint has been seen and whether the end has been queued.
 * painted() marks the first paint, then "shown" once the read's outcome is painted. It ends the
 * program at that point, or at the first paint when no read was started.
 */
#include "app/StartupTiming.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace quenlar::startup {

namespace {
bool firstPaintSeen = false;
bool finished = false;

void finish() {
    if (finished)
        return;
    finished = true;
    // After the paint that is being timed: the window closes through the event loop as usual.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}
} // namespace

bool timing() {
    // The environment is read once, on the first call.
    static const bool on = std::getenv("QUENLAR_STARTUP_TIMING") != nullptr;
    return on;
}

void mark(const char *name) {
    if (!timing())
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("startup %s %lld\n", name,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stdout);
}

void paintBegins() {
    if (timing() && !firstPaintSeen)
        mark("paint-begin");
}

void painted(bool readStarted, bool readApplied) {
    if (!timing() || finished)
        return;
    if (!firstPaintSeen) {
        firstPaintSeen = true;
        mark("first-paint");
    }
    if (readApplied)
        mark("shown");
    // When a read was started but has not reached the window, the program waits for a later paint.
    if (readApplied || !readStarted)
        finish();
}

} // namespace quenlar::startup
