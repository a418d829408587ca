// The OpenRGB server's writer on the virtual keyboard with the protocol's real pauses: how many
// frames a second reach the keyboard, how many of the frames clients send are merged into each
// write, and the lag from a client's last update to the keyboard holding it, for clients sending
// at several rates. Run by hand: build/bin/openrgb_bench [FRAMES]

#include "openrgb/LightingWriter.h"
#include "virtual/VirtualKeyboard.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

using namespace quenlar;
using namespace quenlar::openrgb;
using Clock = std::chrono::steady_clock;

namespace {

// Keeps the fraction of a millisecond, so lags and per-write times shorter than one millisecond
// still show.
double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Filled by the writer's `written` callback and read by main, both under `mutex`; `generation` is
// the last generation the writer reported, and `writes` counts the callbacks of one run.
struct Written {
    std::mutex mutex;
    std::condition_variable changed;
    uint64_t generation = 0;
    Clock::time_point at;
    int writes = 0;
};

// Every LED of the layout gets red `n` (cut to 8 bits), green its own index and blue 0x40, so
// consecutive frames always differ in red.
LightingChange frame(int n) {
    LightingChange change;
    for (int led = 0; led < static_cast<int>(ledLayout().keys.size()); ++led)
        change.leds.emplace_back(led, Rgb{static_cast<uint8_t>(n), static_cast<uint8_t>(led), 0x40});
    return change;
}

} // namespace

int main(int argc, char **argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    VirtualKeyboard keyboard;
    RealSleeper sleeper;
    ReportTrace trace;
    HidLink link(keyboard, sleeper, trace);
    if (!link.open(nullptr)) {
        std::fprintf(stderr, "the virtual keyboard did not open\n");
        return 1;
    }
    const auto read = link.readAll(KeyboardState{});
    if (!read.result) {
        std::fprintf(stderr, "reading the keyboard failed: %s\n", read.result.message().english().c_str());
        return 1;
    }
    const KeyboardController controller(4);
    std::printf("OpenRGB frames on the virtual keyboard (real pauses), %d frames per run, %zu LEDs\n\n", frames,
                ledLayout().keys.size());
    std::printf("%-20s %10s %10s %14s %17s %12s\n", "client sends every", "frames/s", "writes/s", "frames/write",
                "last-frame lag", "lag/write");
    double oneWriteMs = 0;
    // The 0 ms run must come first: it sets `oneWriteMs`, which the lag/write column of every
    // later run divides by.
    for (const int intervalMs : {0, 5, 16, 33, 100, 250}) {
        // Each run gets a fresh mailbox and writer, both starting from the state read once above.
        LightingMailbox mailbox(controller, read.state);
        Written written;
        LightingWriter::Callbacks callbacks;
        callbacks.written = [&written](uint64_t generation) {
            std::lock_guard lock(written.mutex);
            written.generation = generation;
            written.at = Clock::now();
            ++written.writes;
            written.changed.notify_all();
        };
        callbacks.log = [](const std::string &line) { std::fprintf(stderr, "%s\n", line.c_str()); };
        // `written` is declared before the writer, so the writer is destroyed first and its
        // callback never outlives the struct it fills.
        LightingWriter writer(link, mailbox, read.state, callbacks);
        const auto start = Clock::now();
        Clock::time_point lastSent;
        for (int n = 1; n <= frames; ++n) {
            // Offsetting by the interval keeps runs from sending the same colours: frame 1 has red
            // 1 in the at-once run and red 6 in the 5 ms run.
            mailbox.change(frame(n + intervalMs));
            lastSent = Clock::now();
            // Sleeping until `start + interval * n` keeps pauses from adding up drift. There is no
            // pause after the last frame, so `lastSent` is the final change.
            if (intervalMs > 0 && n < frames)
                std::this_thread::sleep_until(start + std::chrono::milliseconds(intervalMs) * n);
        }
        // Read after the last change, this is the generation the keyboard must report. The wait
        // ends only on equality, so earlier generations keep it waiting, for at most 60 s.
        const uint64_t last = mailbox.changes();
        std::unique_lock lock(written.mutex);
        if (!written.changed.wait_for(lock, std::chrono::seconds(60), [&] { return written.generation == last; })) {
            std::fprintf(stderr, "the keyboard did not take the last frame within 60 s\n");
            return 1;
        }
        // Counted from the first frame to the last write, so slow clients lower writes/s by their
        // idle gaps.
        const double seconds = ms(written.at - start) / 1000;
        if (intervalMs == 0) // the first run: every frame is there at once, so each write is back to back
            oneWriteMs = ms(written.at - start) / written.writes;
        const double lag = ms(written.at - lastSent);
        const std::string label = intervalMs ? std::to_string(intervalMs) + " ms" : "at once";
        // Integer division: 16 ms prints 62 and 33 ms prints 30.
        const std::string sent = intervalMs ? std::to_string(1000 / intervalMs) : "-";
        std::printf("%-20s %10s %10.1f %14.2f %14.1f ms %12.2f\n", label.c_str(), sent.c_str(),
                    written.writes / seconds, double(frames) / written.writes, lag, lag / oneWriteMs);
    }
    std::printf("\nOne write of the direct layer takes %.1f ms (at most %.1f writes a second).\n", oneWriteMs,
                1000 / oneWriteMs);
    std::printf("\nframes/write above 1: frames that came during a write were merged into the next one (the "
                "latest wins).\nlag/write is the lag from the last update to the keyboard "
                "holding it, in writes:\nbetween 1 (the keyboard was idle) and 2 (a write was in flight).\n");
    link.closeLink();
    return 0;
}
