// Finding and opening the keyboard: every matching interface is tried in order, and the system's
// reason for a failed open is kept for the user. The arrival after replugging runs on a worker,
// and a removal during its settle pause cancels it.

#include "GateSleeper.h"

#include "device/HidLink.h"
#include "device/ReportTrace.h"
#include "virtual/VirtualKeyboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <sstream>

using namespace quenlar;
using namespace std::chrono_literals;
using quenlar::test::GateSleeper;

namespace {

class NoSleep final : public Sleeper {
public:
    void sleepMs(int) override {}
};

// The virtual keyboard behind extra interfaces that look like the keyboard's but cannot be
// opened, each with the reason hidapi would give.
class RefusingTransport final : public HidTransport {
public:
    explicit RefusingTransport(VirtualKeyboard &keyboard) : keyboard_(keyboard) {}

    std::vector<HidInterfaceInfo> before;        // listed ahead of the keyboard's own interfaces
    std::map<std::string, std::string> refusals; // path -> reason
    std::vector<std::string> opened;             // every path asked for, in order

    std::vector<HidInterfaceInfo> enumerate() override {
        auto list = before;
        for (const auto &info : keyboard_.enumerate())
            list.push_back(info);
        return list;
    }
    std::unique_ptr<HidHandle> open(const std::string &path) override {
        opened.push_back(path);
        if (const auto refusal = refusals.find(path); refusal != refusals.end()) {
            error_ = refusal->second;
            return nullptr;
        }
        error_.clear();
        return keyboard_.open(path);
    }
    std::string lastError() const override { return error_; }

private:
    VirtualKeyboard &keyboard_;
    std::string error_;
};

HidInterfaceInfo keyboardLike(const std::string &path, bool config) {
    // Windows-style paths carry the fragments that make them match.
    return {path + (config ? "&mi_03#1" : "&mi_02&col04#1"), 0x04D9, 0xA131, -1, false};
}

TEST(HidLinkConnection, AnInterfaceThatCannotBeOpenedGivesWayToTheNextMatch) {
    VirtualKeyboard keyboard;
    RefusingTransport transport(keyboard);
    const std::string busyConfig = keyboardLike("busy", true).path;
    const std::string deniedEvent = keyboardLike("denied", false).path;
    transport.before = {keyboardLike("busy", true), keyboardLike("denied", false)};
    transport.refusals = {{busyConfig, "Failed to open a device with path 'busy': Device or resource busy"},
                          {deniedEvent, "Failed to open a device with path 'denied': Permission denied"}};
    NoSleep sleeper;
    ReportTrace trace;
    HidLink link(transport, sleeper, trace);
    ASSERT_TRUE(link.open(nullptr));
    EXPECT_EQ(transport.opened, (std::vector<std::string>{busyConfig, VirtualKeyboard::kConfigPath, deniedEvent,
                                                          VirtualKeyboard::kEventPath}));
    EXPECT_TRUE(link.listenerRunning());
    EXPECT_TRUE(link.openError().empty()) << "the keyboard did open";
    EXPECT_TRUE(link.readAll(KeyboardState{}).result.ok());
}

TEST(HidLinkConnection, TheSystemsReasonIsKeptWhenNoMatchOpens) {
    VirtualKeyboard keyboard;
    keyboard.unplug(); // only the refusing interfaces are left
    RefusingTransport transport(keyboard);
    transport.before = {keyboardLike("a", true), keyboardLike("b", true)};
    transport.refusals = {{keyboardLike("a", true).path, "Failed to open a device with path 'a': Permission denied"},
                          {keyboardLike("b", true).path, "Failed to open a device with path 'b': Permission denied"}};
    NoSleep sleeper;
    ReportTrace trace;
    HidLink link(transport, sleeper, trace);
    EXPECT_FALSE(link.openConfig());
    EXPECT_EQ(link.openError(), "Failed to open a device with path 'a': Permission denied; "
                                "Failed to open a device with path 'b': Permission denied");

    transport.before.clear(); // nothing of the keyboard's is there at all: nothing to explain
    EXPECT_FALSE(link.openConfig());
    EXPECT_EQ(link.openError(), "");
}

struct ArrivalRig {
    ArrivalRig() : link(keyboard, sleeper, trace) {}
    VirtualKeyboard keyboard;
    GateSleeper sleeper{2000}; // the settle pause waits at the gate
    std::ostringstream traceText;
    ReportTrace trace{traceText};
    HidLink link;
    std::atomic<int> done{0};
    std::promise<ArrivalOutcome> outcome;

    void startArrival() {
        link.startArrival(KeyboardState{}, nullptr, [this](ArrivalOutcome o) {
            if (done++ == 0)
                outcome.set_value(std::move(o));
        });
    }
};

TEST(HidLinkConnection, ArrivalRunsOnItsWorkerAfterTheSettlePause) {
    ArrivalRig rig;
    ASSERT_TRUE(rig.link.open(nullptr));
    rig.link.handleRemoval();
    rig.sleeper.shut();
    rig.startArrival(); // returns at once: the pause is the worker's
    ASSERT_TRUE(rig.sleeper.waitForArrival()) << "the worker never reached the settle pause";
    EXPECT_FALSE(rig.link.configOpen()) << "reopened before the pause ended";
    EXPECT_NE(rig.traceText.str().find(". sleep 2000"), std::string::npos);
    rig.sleeper.open();
    auto future = rig.outcome.get_future();
    ASSERT_EQ(future.wait_for(10s), std::future_status::ready) << "the arrival never finished";
    const ArrivalOutcome outcome = future.get();
    EXPECT_TRUE(outcome.configReopened && outcome.eventReopened);
    EXPECT_TRUE(outcome.readResult.ok());
    EXPECT_EQ(outcome.state.lightEffect, rig.keyboard.memory().lightEffect);
    EXPECT_NE(outcome.device.version, DeviceVersion{});
    rig.link.waitForArrivalWorker();
    EXPECT_EQ(rig.done, 1);
}

TEST(HidLinkConnection, ARemovalDuringTheSettlePauseCancelsTheArrival) {
    ArrivalRig rig;
    ASSERT_TRUE(rig.link.open(nullptr));
    rig.link.handleRemoval();
    rig.sleeper.shut();
    rig.startArrival();
    ASSERT_TRUE(rig.sleeper.waitForArrival()) << "the worker never reached the settle pause";
    rig.link.handleRemoval();
    rig.sleeper.open();
    rig.link.waitForArrivalWorker();
    EXPECT_EQ(rig.done, 0) << "a cancelled arrival was reported";
    EXPECT_FALSE(rig.link.configOpen());
    EXPECT_FALSE(rig.link.eventOpen());
}

TEST(HidLinkConnection, ArrivalsDuringTheSettlePauseEndInOneReopening) {
    ArrivalRig rig;
    ASSERT_TRUE(rig.link.open(nullptr));
    rig.link.handleRemoval();
    rig.sleeper.shut();
    rig.startArrival();
    ASSERT_TRUE(rig.sleeper.waitForArrival()) << "the worker never reached the settle pause";
    rig.startArrival(); // queued behind the first, which it supersedes
    rig.startArrival();
    rig.sleeper.open();
    auto future = rig.outcome.get_future();
    ASSERT_EQ(future.wait_for(10s), std::future_status::ready) << "the arrival never finished";
    rig.link.waitForArrivalWorker();
    EXPECT_EQ(rig.done, 1);
    EXPECT_TRUE(future.get().configReopened);
    EXPECT_TRUE(rig.link.configOpen() && rig.link.listenerRunning());
}

} // namespace
