/*
 * Implements the exchange layer on one HID handle. set and query both go through send, which
 * traces the feature report before handing it to the handle, and each looks up the command's
 * pauses by the code in byte 1. Block transfers use the same handle's output and input reports,
 * and drainInput empties the input queue with zero-wait reads. Any negative return from the handle
 * becomes a Disconnected failure naming the step, while an odd answer only adds a trace note.
 */
#include "device/ConfigInterface.h"

namespace quenlar {

namespace {
// The cast does not check that byte 1 is one of the listed codes; set and query pass whatever the
// report carries to commandPauses.
Command commandOf(const CommandReport &report) {
    return static_cast<Command>(report[1]);
}
} // namespace

void ConfigInterface::pause(int ms) {
    // A negative pause means none at all: nothing is traced and nothing is slept, while zero still
    // reaches both the trace and the sleeper.
    if (ms < 0)
        return;
    trace_.sleep(ms);
    sleeper_.sleepMs(ms);
}

LinkResult ConfigInterface::send(const CommandReport &report, const std::string &step) {
    trace_.featureSent(report);
    if (handle_.sendFeatureReport(report) < 0)
        return LinkResult::fail(LinkFailure::Disconnected, step);
    return LinkResult::success();
}

LinkResult ConfigInterface::set(const CommandReport &report, const std::string &step) {
    if (auto sent = send(report, step); !sent)
        return sent;
    pause(commandPauses(commandOf(report)).afterSend);
    return LinkResult::success();
}

LinkResult ConfigInterface::query(const CommandReport &report, CommandReport &answer, const std::string &step,
                                  Answer use) {
    const CommandPauses pauses = commandPauses(commandOf(report));
    if (auto sent = send(report, step); !sent)
        return sent;
    pause(pauses.afterSend);
    // Zeroed first so that bytes the read leaves unfilled hold 0 rather than the caller's earlier
    // contents.
    answer.fill(0);
    if (handle_.getFeatureReport(answer) < 0)
        return LinkResult::fail(LinkFailure::Disconnected, step);
    trace_.featureReceived(answer);
    pause(pauses.afterAnswer);
    // Neither check fails the query: the answer is returned as read and the caller decodes it
    // anyway.
    if (use == Answer::Checked) {
        if (answer[1] != report[1])
            trace_.note("answer to " + step + " does not repeat its command code");
        if (!hasValidChecksum(answer))
            trace_.note("answer to " + step + " has a wrong checksum");
    }
    return LinkResult::success();
}

LinkResult ConfigInterface::writeBlock(const DataReport &report, const std::string &step) {
    trace_.outputSent(report);
    if (handle_.write(report) < 0)
        return LinkResult::fail(LinkFailure::Disconnected, step);
    return LinkResult::success();
}

LinkResult ConfigInterface::readBlock(DataReport &report, const std::string &step) {
    report.fill(0);
    // Waits at most blockRead milliseconds (1000 by default); 0 bytes means that time passed with
    // no block, a failure kept apart from a broken handle.
    const int n = handle_.read(report, static_cast<int>(timeouts_.blockRead.count()));
    if (n < 0)
        return LinkResult::fail(LinkFailure::Disconnected, step);
    if (n == 0)
        return LinkResult::fail(LinkFailure::NoBlockData, step);
    trace_.inputReceived(report);
    return LinkResult::success();
}

LinkResult ConfigInterface::drainInput(const std::string &step) {
    // Bounded, in case a keyboard kept streaming: more than a whole key matrix of late blocks is
    // not a leftover any more but a keyboard gone wrong, and the block reads will say so.
    for (int drained = 0; drained < 64; ++drained) {
        DataReport report{};
        // A zero time-out makes this a poll: 0 bytes means the queue is empty and ends the loop.
        const int n = handle_.read(report, 0);
        if (n < 0)
            return LinkResult::fail(LinkFailure::Disconnected, step);
        if (n == 0)
            break;
        // Only the n bytes actually read go into the note.
        trace_.note("before " + step + ", dropped a late input report: " +
                    ReportTrace::hex(std::span<const uint8_t>(report.data(), static_cast<std::size_t>(n))));
    }
    return LinkResult::success();
}

} // namespace quenlar
