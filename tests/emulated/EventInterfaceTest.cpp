// The keyboard's event interface through hidraw: host-action keys reach quenlar-ctl listen, and
// the interface's other reports (keys, media keys, system keys with report ids 1-3, which share
// the node with the event report 4) are neither acknowledgements nor host-action requests.

#include "EmulatedFixture.h"

#include <atomic>

using namespace quenlar;
using namespace quenlar::testing;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// What typing sends on interface 1: F8 down and up, Alt down and up (byte 1 is the modifier
// byte, 04 for Alt), Volume Up down and up on the consumer report, Sleep on the system report.
const std::vector<std::vector<uint8_t>> kTyping = {
    {0x01, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x01, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x01, 0x04, 0x00, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x02, 0xE9, 0x00},
    {0x02, 0x00, 0x00},
    {0x03, 0x02},
    {0x03, 0x00},
};

class EmulatedEvents : public EmulatedKeyboardTest {
protected:
    std::unique_ptr<Child> startListening() {
        auto listener = startCtl({"listen"});
        EXPECT_TRUE(listener->waitForOutput("Listening", 30s)) << listener->out() << listener->err();
        return listener;
    }
    // Keeps typing on interface 1 until stopped, as fast as a keyboard can: a USB keyboard hands
    // over a report only when the computer asks for one, so it never runs more than a round of
    // reports ahead of what the program has read. (Queued without bound, the typing of a loaded
    // machine would bury an acknowledgement under seconds of reports, which no keyboard does.)
    // While the program reads nothing (before it opens the keyboard), a round goes every 100 ms.
    void startTyping() {
        typing_ = std::thread([this] {
            constexpr int kEvents = emulated::EmulatedKeyboard::kEventInterface;
            while (!stopTyping_) {
                const int readBefore = emulatedKeyboard().reportsRead(kEvents);
                for (const auto &report : kTyping)
                    emulatedKeyboard().sendInput(kEvents, report);
                const auto roundEnd = std::chrono::steady_clock::now() + 100ms;
                while (!stopTyping_ && emulatedKeyboard().reportsRead(kEvents) < readBefore + std::ssize(kTyping) &&
                       std::chrono::steady_clock::now() < roundEnd)
                    std::this_thread::sleep_for(1ms);
                std::this_thread::sleep_for(3ms);
            }
        });
    }
    void TearDown() override {
        stopTyping_ = true;
        if (typing_.joinable())
            typing_.join();
    }

    std::atomic<bool> stopTyping_{false};
    std::thread typing_;
};

TEST_F(EmulatedEvents, AHostActionKeyReachesListen) {
    const fs::path mark = assignMarkingProgram("R");
    auto listener = startListening();
    ASSERT_TRUE(model().pressKey(keyIndex("R")));
    EXPECT_TRUE(waitUntil([&] { return fs::exists(mark); }, 30s)) << listener->out() << listener->err();
    EXPECT_TRUE(listener->waitForOutput("key 0x52: started", 10s)) << listener->out();
    EXPECT_EQ(listener->interrupt(10s), 0);
}

// Needs the listener to take only reports whose byte 0 is 4: today it takes Alt (01 04 ...) for
// an acknowledgement and F8 or Volume Up for host-action requests.
TEST_F(EmulatedEvents, TypingDuringASaveIsNoAcknowledgement) {
    VirtualKeyboardFaults faults;
    faults.dropAcknowledgements = true;
    model().setFaults(faults);
    const auto before = model().memory();
    startTyping();
    const Outcome set = ctl({"set", "lightBrightness=9", "gameMode=1"});
    stopTyping_ = true;
    typing_.join();
    EXPECT_NE(set.status, 0) << "the save was reported done without the keyboard's acknowledgement\n" << set.out;
    EXPECT_EQ(model().memory(), before);
    EXPECT_GT(emulatedKeyboard().reportsRead(emulated::EmulatedKeyboard::kEventInterface), 20)
        << "the typing did not reach the program; the test proves nothing";
}

TEST_F(EmulatedEvents, TypingDuringASaveLeavesTheSaveIntact) {
    startTyping();
    const Outcome set = ctl({"set", "lightBrightness=9", "gameMode=1", "reportRate=2"});
    stopTyping_ = true;
    typing_.join();
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(model().memory().lightBrightness, 9);
    EXPECT_EQ(model().memory().gameMode, 1);
    EXPECT_EQ(model().memory().reportRate, 2);
}

// Needs the listener to take only reports whose byte 0 is 4 (see above): no key of the typing
// may run a host action, the one host-action key after it does.
TEST_F(EmulatedEvents, TypingRunsNoHostAction) {
    const fs::path mark = assignMarkingProgram("R");
    auto listener = startListening();
    for (const auto &report : kTyping)
        emulatedKeyboard().sendInput(emulated::EmulatedKeyboard::kEventInterface, report);
    ASSERT_TRUE(model().pressKey(keyIndex("R")));
    ASSERT_TRUE(listener->waitForOutput("key 0x52: started", 30s)) << listener->out() << listener->err();
    EXPECT_EQ(listener->interrupt(10s), 0);
    const std::string out = listener->out();
    EXPECT_EQ(out.find("key 0x"), out.find("key 0x52: started")) << "typing ran a host action:\n" << out;
}

// Needs listen to follow the keyboard through udev: after the keyboard is unplugged (udev remove
// of its four nodes and the USB device) and plugged in again, listen carries on.
TEST_F(EmulatedEvents, ListenCarriesOnAfterReplugging) {
    const fs::path mark = assignMarkingProgram("R");
    auto listener = startListening();
    emulatedKeyboard().unplug();
    std::this_thread::sleep_for(1s);
    emulatedKeyboard().plug();
    // Presses until listen sees one (it may take a while to open the keyboard again).
    const bool ran = waitUntil(
        [&] {
            if (fs::exists(mark))
                return true;
            model().pressKey(keyIndex("R"));
            std::this_thread::sleep_for(500ms);
            return fs::exists(mark);
        },
        30s);
    EXPECT_TRUE(ran) << "listen did not carry on after the keyboard came back:\n" << listener->out() << listener->err();
    EXPECT_EQ(listener->interrupt(10s), 0);
}

} // namespace
