// link_bench through the real USB path: hidapi (hidraw) on the keyboard emulated at the kernel
// boundary, the same firmware model as the virtual keyboard behind the device nodes. For each
// sequence: the measured time divided by the pauses the protocol prescribes for it (counted on
// the in-process virtual keyboard with a sleeper that only adds them up). Target: at most 1.05.
//
// Started on its own (or by link_bench), it runs itself again under quenlar-emulated-keyboard,
// which holds the testbed; the measuring copy runs under umockdev's preload. Each request that
// reaches a node (a feature report, a block, an event) is a round trip to the testbed over
// umockdev's socket; the bench counts them and measures one, to show how much of the time is the
// emulation's own and what the ratio is without it.

#include "BenchSupport.h"
#include "device/HidLink.h"
#include "device/InterfaceMatching.h"
#include "platform/HidapiTransport.h"
#include "virtual/VirtualKeyboard.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace quenlar;
using quenlar::bench::everySectionChanged;
using quenlar::bench::SummingSleeper;

namespace {

// Counts the requests that reach the keyboard's nodes (reads that found nothing stay in poll()).
class CountingTransport final : public HidTransport {
public:
    explicit CountingTransport(HidTransport &inner) : inner_(inner) {}
    std::vector<HidInterfaceInfo> enumerate() override { return inner_.enumerate(); }
    std::unique_ptr<HidHandle> open(const std::string &path) override {
        auto handle = inner_.open(path);
        return handle ? std::make_unique<Handle>(std::move(handle), requests) : nullptr;
    }
    std::atomic<long> requests{0};

private:
    class Handle final : public HidHandle {
    public:
        Handle(std::unique_ptr<HidHandle> inner, std::atomic<long> &requests)
            : inner_(std::move(inner)), requests_(requests) {}
        int sendFeatureReport(std::span<const uint8_t> report) override {
            ++requests_;
            return inner_->sendFeatureReport(report);
        }
        int getFeatureReport(std::span<uint8_t> buffer) override {
            ++requests_;
            return inner_->getFeatureReport(buffer);
        }
        int write(std::span<const uint8_t> report) override {
            ++requests_;
            return inner_->write(report);
        }
        int read(std::span<uint8_t> buffer, int timeoutMs) override {
            const int n = inner_->read(buffer, timeoutMs);
            requests_ += n != 0;
            return n;
        }

    private:
        std::unique_ptr<HidHandle> inner_;
        std::atomic<long> &requests_;
    };
    HidTransport &inner_;
};

struct Sequence {
    const char *name;
    void (*change)(KeyboardState &); // nullptr: time the read-all itself
};

void lightingOnly(KeyboardState &s) {
    s.lightBrightness = s.lightBrightness == 9 ? 10 : 9;
}

// Runs one sequence on this transport; returns the milliseconds of the timed part (and, with a
// counting transport, the requests of the timed part).
double runOnce(const Sequence &sequence, HidTransport &transport, Sleeper &sleeper, bool &ok,
               long *requests = nullptr) {
    auto *counting = dynamic_cast<CountingTransport *>(&transport);
    ReportTrace trace;
    HidLink link(transport, sleeper, trace);
    if (!link.open(nullptr)) {
        ok = false;
        return 0;
    }
    KeyboardImages images;
    if (sequence.change) {
        images.working = link.readAll(KeyboardState{}).state;
        images.commit();
        sequence.change(images.working);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const long before = counting ? counting->requests.load() : 0;
    const auto start = std::chrono::steady_clock::now();
    ok = sequence.change ? link.writeAll(images).result.ok() : link.readAll(KeyboardState{}).result.ok();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (requests && counting)
        *requests = counting->requests.load() - before;
    link.closeLink();
    return ms;
}

// The prescribed pauses of the timed part, counted on the virtual keyboard.
long prescribedPauses(const Sequence &sequence) {
    bool ok = false;
    long beforeTimed = 0;
    if (sequence.change) {
        VirtualKeyboard keyboard;
        SummingSleeper untimed;
        runOnce({sequence.name, nullptr}, keyboard, untimed, ok);
        beforeTimed = untimed.total;
    }
    VirtualKeyboard keyboard;
    SummingSleeper counted;
    runOnce(sequence, keyboard, counted, ok);
    return counted.total - beforeTimed;
}

// The median time of one feature-report query on the configuration interface: a request's
// round trip through umockdev (the keyboard model itself answers at once).
double requestRoundTripMs(HidTransport &transport) {
    const auto config = findConfigInterface(transport.enumerate());
    auto handle = config ? transport.open(config->path) : nullptr;
    if (!handle)
        return 0;
    std::vector<double> times;
    for (int i = 0; i < 300; ++i) {
        std::array<uint8_t, 9> answer{};
        const auto start = std::chrono::steady_clock::now();
        handle->getFeatureReport(answer);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (!std::getenv("UMOCKDEV_DIR")) {
        const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        const std::string helper = (folder / "quenlar-emulated-keyboard").string();
        const std::string self = (folder / "link_bench_hid").string();
        const std::string count = std::to_string(runs);
        ::execl(helper.c_str(), helper.c_str(), "--no-other-device", "--", self.c_str(), count.c_str(),
                static_cast<char *>(nullptr));
        std::perror("link_bench_hid: cannot start quenlar-emulated-keyboard");
        return 77;
    }
    const Sequence sequences[] = {
        {"read-all", nullptr},
        {"write-all, every section", everySectionChanged},
        {"write-all, lighting only", lightingOnly},
    };
    HidapiTransport hidapi;
    CountingTransport transport(hidapi);
    const double roundTripMs = requestRoundTripMs(hidapi);
    std::printf("one request through the emulation: %.3f ms\n", roundTripMs);
    for (const auto &sequence : sequences) {
        const long prescribed = prescribedPauses(sequence);
        std::vector<double> times;
        long requests = 0;
        bool ok = true;
        for (int i = 0; i < runs && ok; ++i) {
            RealSleeper real;
            times.push_back(runOnce(sequence, transport, real, ok, &requests));
        }
        if (!ok) {
            std::printf("%s through hidapi: the sequence failed\n", sequence.name);
            return 1;
        }
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        const double emulation = static_cast<double>(requests) * roundTripMs;
        std::printf("%-26s prescribed %6ld ms   hidapi, emulated (median of %d) %8.1f ms   ratio %.3f"
                    "   (%ld requests: %.1f ms of emulation; ratio without it %.3f)\n",
                    sequence.name, prescribed, runs, median, median / static_cast<double>(prescribed), requests,
                    emulation, (median - emulation) / static_cast<double>(prescribed));
    }
    return 0;
}
