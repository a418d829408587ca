// How much the keyboard link adds to the protocol's own pacing, on the virtual keyboard with
// real sleeping. For each operation: the measured time divided by the sum of the pauses the
// protocol prescribes for it, counted by running the same operation with a sleeper that only adds
// them up. The prescribed figure is therefore every pause the link sleeps, including those of the
// queries it sends to verify a write (the lighting query after the closing lighting command, 10 ms
// after its send). Target: every ratio at most 1.02 on the default firmware.
//
//   link_bench [RUNS]            the ratios, on the firmware that acknowledges everything
//   link_bench --table [RUNS]    every firmware variant x every operation: pass or fail, and the
//                                median time with real pauses (late-acks: its 900 ms acknowledgements)

#include "BenchSupport.h"
#include "device/HidLink.h"
#include "virtual/VirtualKeyboard.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace quenlar;
using quenlar::bench::everySectionChanged;
using quenlar::bench::SummingSleeper;

namespace {

struct Operation {
    enum class Kind { ReadAll, Write, FactoryReset, Refresh };
    const char *name;
    Kind kind;
    void (*change)(KeyboardState &) = nullptr; // the change a write sends
};

const Operation kOperations[] = {
    {"read-all", Operation::Kind::ReadAll},
    {"write everything", Operation::Kind::Write, everySectionChanged},
    {"write lighting only", Operation::Kind::Write, [](KeyboardState &s) { s.lightBrightness = 9; }},
    {"write preset colours", Operation::Kind::Write, [](KeyboardState &s) { s.presetColours[4] ^= 0x11; }},
    {"write game mode", Operation::Kind::Write, [](KeyboardState &s) { s.gameMode ^= 1; }},
    {"write report rate", Operation::Kind::Write, [](KeyboardState &s) { s.reportRate ^= 1; }},
    {"write response time", Operation::Kind::Write, [](KeyboardState &s) { s.responseTime += 1; }},
    {"write key matrix", Operation::Kind::Write, [](KeyboardState &s) { s.keyMatrix[100] ^= 1; }},
    {"write enable mask", Operation::Kind::Write, [](KeyboardState &s) { s.keyEnableMask[4] ^= 1; }},
    {"write a macro slot", Operation::Kind::Write, [](KeyboardState &s) { s.macroSlot(5)[0] ^= 1; }},
    {"write a custom layer", Operation::Kind::Write, [](KeyboardState &s) { s.customLayer(2)[0] ^= 1; }},
    {"factory reset", Operation::Kind::FactoryReset},
    {"refresh", Operation::Kind::Refresh},
};

// Runs one operation on a fresh virtual keyboard; returns the milliseconds of the timed part and
// sets `pausesBefore` to what the sleeper had summed before it (the read that precedes it).
double runOnce(const Operation &operation, VirtualFirmware firmware, Sleeper &sleeper, bool &ok,
               const SummingSleeper *summing = nullptr, long *pausesBefore = nullptr) {
    VirtualKeyboard keyboard;
    keyboard.setFirmware(firmware);
    ReportTrace trace;
    HidLink link(keyboard, sleeper, trace);
    link.open(nullptr);
    KeyboardImages images;
    if (operation.kind != Operation::Kind::ReadAll) {
        images.working = link.readAll(KeyboardState{}).state;
        images.commit();
        if (operation.change)
            operation.change(images.working);
        // Let the read's own acknowledgements arrive before the timed part starts.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (link.writeAck().count() < keyboard.acknowledgementsSent() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (pausesBefore)
        *pausesBefore = summing ? summing->total : 0;
    const auto start = std::chrono::steady_clock::now();
    switch (operation.kind) {
    case Operation::Kind::ReadAll:
        ok = link.readAll(KeyboardState{}).result.ok();
        break;
    case Operation::Kind::Write: {
        const KeyboardState sent = images.working;
        ok = link.writeAll(images).result.ok() && images.synced == sent;
        break;
    }
    case Operation::Kind::FactoryReset:
        ok = link.factoryReset(images.synced, images.working).ok();
        break;
    case Operation::Kind::Refresh:
        ok = link.getReportRate(images.working).ok() && link.getLighting(images.working).ok();
        break;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ok && operation.kind == Operation::Kind::Write) {
        // The keyboard holds what was sent.
        const VirtualKeyboardMemory m = keyboard.memory();
        const KeyboardState &s = images.working;
        ok = m.keyMatrix == s.keyMatrix && m.presetColours == s.presetColours && m.macroSlots == s.macroSlots &&
             m.customLayers == s.customLayers && m.keyEnableMask == s.keyEnableMask && m.reportRate == s.reportRate &&
             m.responseTime == s.responseTime && m.gameMode == s.gameMode && m.lightBrightness == s.lightBrightness &&
             m.lightEffect == s.lightEffect && m.lightWireSpeed == static_cast<uint8_t>(10 - s.lightSpeed);
    }
    return ms;
}

long prescribedPauses(const Operation &operation, VirtualFirmware firmware, bool &ok) {
    SummingSleeper summing;
    long before = 0;
    runOnce(operation, firmware, summing, ok, &summing, &before);
    return summing.total - before;
}

double medianTime(const Operation &operation, VirtualFirmware firmware, int runs, bool &ok) {
    std::vector<double> times;
    for (int i = 0; i < runs && ok; ++i) {
        RealSleeper real;
        times.push_back(runOnce(operation, firmware, real, ok));
    }
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int ratios(int runs) {
    int failures = 0;
    for (const auto &operation : kOperations) {
        bool ok = true;
        const long prescribed = prescribedPauses(operation, VirtualFirmware::AcknowledgeAll, ok);
        const double median = ok ? medianTime(operation, VirtualFirmware::AcknowledgeAll, runs, ok) : 0;
        if (!ok) {
            std::printf("%-22s the operation failed\n", operation.name);
            ++failures;
            continue;
        }
        std::printf("%-22s prescribed %6ld ms   measured (median of %d) %8.1f ms   ratio %.3f\n", operation.name,
                    prescribed, runs, median, median / static_cast<double>(std::max(1L, prescribed)));
    }
    return failures ? 1 : 0;
}

int table(int runs) {
    std::printf("| operation | prescribed ms |");
    for (VirtualFirmware firmware : kAllFirmware)
        std::printf(" %s |", firmwareName(firmware));
    std::printf("\n|---|---|");
    for (std::size_t i = 0; i < std::size(kAllFirmware); ++i)
        std::printf("---|");
    std::printf("\n");
    int failures = 0;
    for (const auto &operation : kOperations) {
        bool prescribedOk = true;
        std::printf("| %s | %ld |", operation.name,
                    prescribedPauses(operation, VirtualFirmware::AcknowledgeAll, prescribedOk));
        for (VirtualFirmware firmware : kAllFirmware) {
            bool ok = true;
            const double median = medianTime(operation, firmware, runs, ok);
            failures += ok ? 0 : 1;
            std::printf(" %s %.0f ms |", ok ? "pass" : "FAIL", median);
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char **argv) {
    const bool wantTable = argc > 1 && std::strcmp(argv[1], "--table") == 0;
    const int runsArg = wantTable ? 2 : 1;
    const int runs = argc > runsArg ? std::max(1, std::atoi(argv[runsArg])) : (wantTable ? 1 : 5);
    if (wantTable)
        return table(runs);
    if (const int status = ratios(runs); status != 0)
        return status;
    // The same through hidapi on the keyboard emulated at the kernel boundary, where it is built.
    const auto hid = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "link_bench_hid";
    std::fflush(stdout);
    if (std::filesystem::exists(hid))
        return std::system(("'" + hid.string() + "' " + std::to_string(runs)).c_str()) == 0 ? 0 : 1;
    return 0;
}
