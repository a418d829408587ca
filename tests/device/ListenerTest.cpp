// The event listener: acknowledgements raise the flag, key requests are handed over in order, and
// what the user types on the same interface is neither.

#include "device/KeyEventListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sstream>

using namespace quenlar;

namespace {

// An event interface fed by the test.
class ScriptedEventHandle final : public HidHandle {
public:
    void push(std::vector<uint8_t> report) {
        {
            std::lock_guard lock(mutex_);
            reports_.push_back(report);
        }
        changed_.notify_all();
    }
    int sendFeatureReport(std::span<const uint8_t>) override { return -1; }
    int getFeatureReport(std::span<uint8_t>) override { return -1; }
    int write(std::span<const uint8_t>) override { return -1; }
    int read(std::span<uint8_t> buffer, int timeoutMs) override {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !reports_.empty(); }))
            return 0;
        // As hidapi does: a report longer than the buffer is cut to it.
        const std::size_t n = std::min(buffer.size(), reports_.front().size());
        std::copy_n(reports_.front().begin(), n, buffer.begin());
        reports_.pop_front();
        return static_cast<int>(n);
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<uint8_t>> reports_;
};

class Listener : public ::testing::Test {
protected:
    void start() {
        listener.start(handle, [this](uint8_t code) {
            std::lock_guard lock(mutex);
            codes.push_back(code);
            arrived.notify_all();
        });
    }
    bool waitForCodes(std::size_t n) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(5), [&] { return codes.size() >= n; });
    }

    ScriptedEventHandle handle;
    WriteAck ack;
    ReportTrace trace;
    KeyEventListener listener{ack, trace};
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<uint8_t> codes;
};

TEST_F(Listener, AcknowledgementRaisesTheFlagAndSendsNoCode) {
    start();
    handle.push({4, 4, 0x55, 0x66});
    ASSERT_TRUE(ack.waitFor(std::chrono::seconds(5)));
    handle.push({4, 1, 9, 0}); // a marker: everything before it has been handled
    ASSERT_TRUE(waitForCodes(1));
    EXPECT_EQ(codes, (std::vector<uint8_t>{9}));
}

TEST_F(Listener, RequestsArriveInOrderWithTheirCodes) {
    start();
    const std::vector<uint8_t> sent = {7, 200, 7, 0, 255, 13};
    for (uint8_t code : sent)
        handle.push({4, static_cast<uint8_t>(code == 13 ? 2 : 1), code, 0});
    ASSERT_TRUE(waitForCodes(sent.size()));
    EXPECT_EQ(codes, sent);
    EXPECT_FALSE(ack.isSet());
}

TEST_F(Listener, StopsWithoutTrafficAndCanStartAgain) {
    start();
    EXPECT_TRUE(listener.running());
    listener.stop();
    EXPECT_FALSE(listener.running());
    start();
    handle.push({4, 1, 42, 0});
    ASSERT_TRUE(waitForCodes(1));
    EXPECT_EQ(codes.front(), 42);
}

TEST_F(Listener, TypingIsNeitherAnAcknowledgementNorARequest) {
    std::stringstream text;
    ReportTrace traced(text);
    KeyEventListener typingListener(ack, traced);
    typingListener.start(handle, [this](uint8_t code) {
        std::lock_guard lock(mutex);
        codes.push_back(code);
        arrived.notify_all();
    });
    handle.push({1, 0x04, 0, 0, 0, 0, 0, 0});    // Alt held: modifier bit 0x04 in byte 1
    handle.push({1, 0x04, 0, 0x41, 0, 0, 0, 0}); // Alt+F8
    handle.push({1, 0, 0x41, 0, 0, 0, 0, 0, 0}); // F8 (9-byte form)
    handle.push({2, 0xE9, 0x00});                // Volume Up
    handle.push({3, 0x04});                      // system control, bit 2
    handle.push({4, 1, 9, 0});                   // a marker: everything before it has been handled
    ASSERT_TRUE(waitForCodes(1)) << "the marker request never arrived";
    EXPECT_EQ(codes, (std::vector<uint8_t>{9}));
    EXPECT_EQ(ack.count(), 0);
    handle.push({4, 4, 0, 0});
    EXPECT_TRUE(ack.waitFor(std::chrono::seconds(5))) << "the acknowledgement after the typing was not seen";
    typingListener.stop();
    // Noted by id and length only: the trace never holds what was typed.
    EXPECT_NE(text.str().find("# event interface: input report 1 (8 bytes)"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("00 41"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("event 01"), std::string::npos) << text.str();
}

TEST(WriteAckFlag, AnAcknowledgementDuringTheWaitIsSeen) {
    WriteAck ack;
    ack.clear();
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ack.set();
    });
    EXPECT_TRUE(ack.waitFor(std::chrono::seconds(5)));
    late.join();
    ack.clear();
    EXPECT_FALSE(ack.waitFor(std::chrono::milliseconds(1)));
    EXPECT_EQ(ack.count(), 1);
}

TEST(WriteAckFlag, SettleTakesTheRestOfARunUntilItGoesQuiet) {
    WriteAck ack;
    ack.clear();
    for (int i = 0; i < 3; ++i)
        ack.set();
    EXPECT_EQ(ack.settle(3, std::chrono::seconds(5)), 3); // all there: no waiting
    ack.clear();
    ack.set();
    std::thread rest([&] {
        for (int i = 0; i < 6; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ack.set();
        }
    });
    EXPECT_EQ(ack.settle(7, std::chrono::seconds(5)), 7);
    rest.join();
    ack.clear();
    ack.set();
    EXPECT_EQ(ack.settle(7, std::chrono::milliseconds(5)), 1); // one for the run, then quiet
}

} // namespace
