/*
 * Runs a thread that reads the event interface until stop() sets the atomic flag and joins it.
 * Reads time out every pollMs_, so the flag is checked at least that often. Only report id 4 is
 * acted on: type 4 raises the shared WriteAck, and any other type goes to the host-action
 * callback.
 */
#include "device/KeyEventListener.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <span>
#include <string>

namespace quenlar {

void KeyEventListener::start(HidHandle &eventHandle, HostActionHandler onHostAction) {
    // The handle is captured by reference, so it must outlive the thread, up to stop().
    if (thread_.joinable())
        return;
    onHostAction_ = std::move(onHostAction);
    // The flag is cleared before the thread starts, so a stop() from an earlier run does not end
    // the new thread at once.
    listenerStop_ = false;
    thread_ = std::thread([this, &eventHandle] { run(eventHandle); });
}

void KeyEventListener::stop() {
    listenerStop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void KeyEventListener::run(HidHandle &eventHandle) {
    while (!listenerStop_) {
        std::array<uint8_t, kEventReadSize> report{};
        report[0] = kEventReportId;
        const int n = eventHandle.read(report, pollMs_);
        if (n == 0)
            continue;
        if (n < 0) {
            // The interface failed (the keyboard went away). Deliver nothing and keep polling at
            // the usual pace until the link is closed, rather than spinning on the error.
            std::this_thread::sleep_for(std::chrono::milliseconds(pollMs_));
            continue;
        }
        // n is clamped to the 65-byte buffer, so the span never reaches past it.
        const std::span<const uint8_t> received(report.data(), std::min<std::size_t>(n, report.size()));
        if (received[0] != kEventReportId) {
            trace_.note("event interface: input report " + std::to_string(received[0]) + " (" +
                        std::to_string(received.size()) + " bytes), the keyboard's own input, ignored");
            continue;
        }
        trace_.eventReceived(received);
        // A report 04 04 … is an acknowledgement. A report 04 01 2B 00 passes 0x2B to the handler;
        // a 2-byte report passes 0.
        if (received.size() >= 2 && received[1] == kAcknowledgementType)
            ack_.set();
        else if (onHostAction_)
            onHostAction_(received.size() >= 3 ? received[2] : 0);
    }
}

} // namespace quenlar
