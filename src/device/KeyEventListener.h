#pragma once
// Watches the keyboard's event interface on its own thread. The keyboard's own reports there are
// 4-byte input reports:
//
//   byte 0  report id 4
//   byte 1  4 = acknowledgement of a write step; anything else = a key asks the computer to act
//   byte 2  for a request: the action code (the key's virtual-key code)
//   byte 3  unused
//
// The same interface also carries what the user types: keyboard (id 1: modifiers, then keys),
// consumer-control (id 2) and system-control (id 3) reports of up to 9 bytes. Only report id 4 is
// looked at; the others are noted in the trace by id and length (never their keys) and otherwise
// ignored, whatever their byte 1 holds (an Alt key held down puts a 4 there). The read buffer
// holds the longest report any interface of the keyboard can give.
//
// Acknowledgements raise WriteAck. Requests are handed over, in the order they arrived and
// without waiting, through the host-action callback (the window posts them to itself). The thread
// wakes at least every 200 ms to notice a stop request.

#include "device/HidTransport.h"
#include "device/ReportTrace.h"
#include "device/WriteAck.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace quenlar {

inline constexpr int kListenerPollMs = 200;
inline constexpr uint8_t kEventReportId = 4;
inline constexpr uint8_t kAcknowledgementType = 4; // 04 04 00 00: a write step completed
inline constexpr uint8_t kHostKeyType = 1;         // 04 01 vk 00: a key of kind 10 was pressed
inline constexpr std::size_t kEventReadSize = 65;

class KeyEventListener {
public:
    // Called on the listener thread; must not block.
    using HostActionHandler = std::function<void(uint8_t code)>;

    KeyEventListener(WriteAck &ack, ReportTrace &trace, int pollMs = kListenerPollMs)
        : ack_(ack), trace_(trace), pollMs_(pollMs) {}
    ~KeyEventListener() { stop(); }
    KeyEventListener(const KeyEventListener &) = delete;
    KeyEventListener &operator=(const KeyEventListener &) = delete;

    // Does nothing while a listener already runs.
    void start(HidHandle &eventHandle, HostActionHandler onHostAction);
    // Asks the thread to stop and waits for it to end (within one polling interval).
    void stop();
    bool running() const { return thread_.joinable(); }

private:
    void run(HidHandle &eventHandle);

    WriteAck &ack_;
    ReportTrace &trace_;
    int pollMs_;
    HostActionHandler onHostAction_;
    std::atomic<bool> listenerStop_{false};
    std::thread thread_;
};

} // namespace quenlar
