// The writer on the virtual keyboard: a frame is one write of the direct layer and nothing else (as
// the report trace shows), the keyboard ends holding the latest frame, and SaveMode's keep runs
// only after the keyboard took the change.

#include "OpenRgbTestSupport.h"

#include "device/Sleeper.h"
#include "model/KeyTable.h"
#include "openrgb/LightingWriter.h"
#include "support/PollUntil.h"
#include "virtual/VirtualKeyboard.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>

using namespace quenlar;
using namespace quenlar::openrgb;
using namespace quenlar::openrgb::testing;

namespace {

// Does nothing, so any wait the link asks of its sleeper takes no time.
class NoSleeper final : public Sleeper {
public:
    void sleepMs(int) override {}
};

// Puts the virtual keyboard behind a real HidLink, with a mailbox and writer on it. The writer's
// callbacks are recorded under the mutex. The trace file name carries the process id, so parallel
// test processes never share one.
struct WriterRig {
    VirtualKeyboard keyboard;
    NoSleeper sleeper;
    // A trace file, read between writes: the listener thread may trace a late acknowledgement.
    std::filesystem::path traceFile =
        std::filesystem::temp_directory_path() / ("quenlar-openrgb-writer-" + std::to_string(::getpid()) + ".trace");
    // Declared after traceFile and before link because members are built in declaration order: the
    // trace needs the path, and the link needs the trace.
    ReportTrace trace{traceFile.string()};
    std::size_t traceRead = 0;
    HidLink link{keyboard, sleeper, trace};
    KeyboardController controller{4};
    KeyboardState start;
    std::unique_ptr<LightingMailbox> mailbox;
    std::unique_ptr<LightingWriter> writer;
    std::mutex mutex;
    uint64_t written = 0;
    std::vector<std::pair<KeyboardState, KeyboardState>> kept;

    WriterRig() {
        // The link is opened and the keyboard read before the mailbox and writer exist, because
        // both are seeded with the state read here.
        EXPECT_TRUE(link.open(nullptr));
        auto read = link.readAll(KeyboardState{});
        EXPECT_TRUE(read.result);
        start = read.state;
        mailbox = std::make_unique<LightingMailbox>(controller, start);
        LightingWriter::Callbacks callbacks;
        // Both callbacks take the mutex, which settle's poll also takes when it reads written.
        callbacks.written = [this](uint64_t generation) {
            std::lock_guard lock(mutex);
            written = generation;
        };
        callbacks.keep = [this](const KeyboardState &before, const KeyboardState &after) {
            std::lock_guard lock(mutex);
            kept.emplace_back(before, after);
            return std::string();
        };
        writer = std::make_unique<LightingWriter>(link, *mailbox, start, std::move(callbacks));
    }
    ~WriterRig() {
        // The writer is destroyed before the link is closed. The trace file is then removed, with
        // errors ignored.
        writer.reset();
        link.closeLink();
        std::error_code ignored;
        std::filesystem::remove(traceFile, ignored);
    }
    std::string newTrace() {
        std::ifstream in(traceFile);
        std::stringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        // Returns only the text added since the last call. For example, with 120 bytes read before
        // and 200 in the file now, it returns the last 80. min keeps substr in range when the file
        // is shorter than what was read, and an unreadable file gives an empty string.
        const std::string fresh = all.substr(std::min(traceRead, all.size()));
        traceRead = all.size();
        return fresh;
    }
    // Waits until the keyboard took every change so far; returns the trace written meanwhile.
    std::string settle(const std::string &what) {
        // last is the change count at the time of the call. The poll waits, up to 10 seconds,
        // until the writer reports that generation written and the mailbox is idle. pollUntil's
        // result must be the empty string.
        const uint64_t last = mailbox->changes();
        EXPECT_EQ(quenlar::testing::pollUntil(
                      [&] {
                          std::lock_guard lock(mutex);
                          return written == last && mailbox->idle();
                      },
                      std::chrono::seconds(10), what),
                  "");
        return newTrace();
    }
    KeyboardState keyboardNow() {
        auto read = link.readAll(start);
        EXPECT_TRUE(read.result);
        // Discards the read's own reports from the trace, so the next settle returns only what the
        // writer sent.
        newTrace();
        return read.state;
    }
};

// The command bytes of the feature reports sent, in order: 08 SetLighting, 12 WriteCustomLayer...
std::vector<std::string> commandsSent(const std::string &trace) {
    std::vector<std::string> commands;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
        if (const auto at = line.find("> feature 00 "); at != std::string::npos)
            commands.push_back(line.substr(at + 13, 2));
    return commands;
}

TEST(OpenRgbWriter, AFrameIsOneWriteOfTheDirectLayerAndNothingElse) {
    WriterRig rig;
    // Direct first: the lighting changes (effect 55) along with the layer.
    LightingChange direct;
    direct.mode = LightingChange::Mode{KeyboardController::kDirectMode, {}, false};
    rig.mailbox->change(direct);
    // Settling here keeps Direct's lighting write out of the trace read for the frame below.
    rig.settle("Direct to be written");

    LightingChange frame;
    // Each LED gets its own red value, its index, so a misplaced LED shows up in the layer
    // comparison below.
    for (int led = 0; led < static_cast<int>(ledLayout().keys.size()); ++led)
        frame.leds.emplace_back(led, Rgb{static_cast<uint8_t>(led), 0x80, 0x01});
    rig.mailbox->change(frame);
    const auto commands = commandsSent(rig.settle("the frame to be written"));
    // Open, the layer, close, and the lighting read back: no other section.
    EXPECT_EQ(commands, (std::vector<std::string>{"08", "12", "08", "88"}));

    const KeyboardState now = rig.keyboardNow();
    EXPECT_EQ(now.lightEffect, 55);
    KeyboardState wanted = rig.start;
    // The expected layer is start with the frame applied through the controller's own setLed.
    for (const auto &[led, colour] : frame.leds)
        rig.controller.setLed(wanted, led, colour);
    EXPECT_TRUE(std::ranges::equal(now.customLayer(4), wanted.customLayer(4)));
    for (int layer = 0; layer < 4; ++layer)
        EXPECT_TRUE(std::ranges::equal(now.customLayer(layer), rig.start.customLayer(layer)))
            << "layer " << layer << " is the user's";
    EXPECT_TRUE(rig.kept.empty()) << "nothing asked to keep the configuration";
}

TEST(OpenRgbWriter, SaveKeepsWhatTheKeyboardTookSinceTheLastSave) {
    WriterRig rig;
    LightingChange breathing;
    // Mode 2 is read from start with only the brightness changed, and save is set, so the writer
    // must call keep once the keyboard took the change.
    ModeData mode = rig.controller.mode(2, rig.start);
    mode.brightness = 12;
    breathing.mode = LightingChange::Mode{2, mode, true};
    breathing.save = true;
    rig.mailbox->change(breathing);
    rig.settle("the saved mode to be written");
    ASSERT_EQ(rig.kept.size(), 1u);
    // keep receives the state before and the state after; the first save starts from the state
    // read at setup.
    EXPECT_EQ(rig.kept[0].first, rig.start);
    EXPECT_EQ(rig.kept[0].second.lightEffect, 2);
    EXPECT_EQ(rig.kept[0].second.lightBrightness, 12);

    // Copying the change keeps save set. Only the brightness differs, so the keyboard takes a
    // second change.
    LightingChange again = breathing;
    again.mode->data.brightness = 13;
    rig.mailbox->change(again);
    rig.settle("the second save");
    ASSERT_EQ(rig.kept.size(), 2u);
    EXPECT_EQ(rig.kept[1].first, rig.kept[0].second) << "each save starts where the last one ended";
}

} // namespace
