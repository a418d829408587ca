#pragma once
// The program's connection to the keyboard: its configuration interface (commands and data
// blocks) and its event interface (acknowledgements and key requests), the listener on the
// event interface, and the sequences that run over them.
//
// Sequences on the configuration interface never interleave: each holds the link's lock from
// its first report to its last, and, when a KeyboardLock is in use, the keyboard's lock file too,
// so that other programs on the same keyboard wait. The keyboard's unplugging and return are
// followed through handleRemoval() and handleArrival() (or startArrival(), which runs it on a
// worker), which the window calls on the system's device notices.

#include "device/ConfigInterface.h"
#include "device/FactoryResetResult.h"
#include "device/HidTransport.h"
#include "device/KeyEventListener.h"
#include "device/KeyboardLock.h"
#include "device/ReportTrace.h"
#include "device/Sequences.h"
#include "device/Sleeper.h"
#include "device/WriteAck.h"
#include "model/KeyboardState.h"
#include "model/WaitControl.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace quenlar {

// The pause after a USB device arrived, while the keyboard's interfaces come up one after another.
inline constexpr int kArrivalSettleMs = 2000;

struct DeviceInfo {
    DeviceVersion version{};
    VersionCopy versionCopy{}; // (major, minor, 0, 0)
};

struct ReadAllOutcome {
    LinkResult result;
    KeyboardState state; // the image as read; meaningful only when result is ok
    DeviceInfo device;
};

struct ArrivalOutcome {
    bool configReopened = false; // the configuration interface came back and was read
    bool eventReopened = false;  // the event interface came back (listener running)
    LinkResult readResult;       // how the read after the return went
    KeyboardState state;         // startArrival: the image as read (when configReopened and read ok)
    DeviceInfo device;           // startArrival: the version as read
};

class HidLink {
public:
    HidLink(HidTransport &transport, Sleeper &sleeper, ReportTrace &trace, LinkTimeouts timeouts = {});
    ~HidLink();
    HidLink(const HidLink &) = delete;
    HidLink &operator=(const HidLink &) = delete;

    // --- connection -------------------------------------------------------------------------
    bool openConfig();
    bool openEvent();
    // Never waits for a running sequence (the window asks while it paints).
    bool configOpen() const;
    bool eventOpen() const;
    // The path of the interface found by the last successful search.
    std::string devicePath() const;
    // Why the last search found the keyboard but could not open it, in the system's words (for
    // example "Failed to open a device with path '/dev/hidraw3': Permission denied"): the
    // configuration interface's reason, else the event interface's; empty when both opened, when
    // nothing was found, or when the transport does not say.
    std::string openError() const;
    // Opens both interfaces and starts the listener; true when both are open.
    bool open(KeyEventListener::HostActionHandler onHostAction);
    void startListener(KeyEventListener::HostActionHandler onHostAction);
    bool listenerRunning() const { return listener_.running(); }
    // Stops the listener and closes both interfaces.
    void closeLink();

    // --- sequences ---------------------------------------------------------------------------
    // The whole configuration and the firmware version, read into a copy of `start` (so the bytes
    // the keyboard does not carry survive).
    //
    // The sequences the window runs on its worker take the worker's WaitControl: the wait for the
    // keyboard's lock and for each acknowledgement end when it is cancelled (LinkFailure::
    // LockWaitCancelled, AcknowledgementCancelled), with the same outcome as a wait that ran out.
    ReadAllOutcome readAll(const KeyboardState &start, WaitControl *control = nullptr);
    // readAll on a worker thread; `done` runs on that thread when the read ended.
    void startReadAllWorker(const KeyboardState &start, std::function<void(ReadAllOutcome)> done);
    void waitForReadAllWorker();

    // The read after a return or a factory reset. `state` is only changed when it succeeded.
    LinkResult readAllSections(KeyboardState &state);
    // Needs both interfaces: write steps are acknowledged on the event interface.
    WriteAllOutcome writeAll(KeyboardImages &images, WaitControl *control = nullptr);
    // The refresh's single queries; `state` is changed only on success.
    LinkResult getReportRate(KeyboardState &state, WaitControl *control = nullptr);
    LinkResult getLighting(KeyboardState &state, WaitControl *control = nullptr);
    // Factory reset, then the read of everything (readAfterFactoryReset) into `state`, which
    // starts as `before` (the image as the caller holds it, so that the bytes the keyboard does not
    // carry survive). `state` is left alone when the reset could not be sent or read back; a
    // keyboard that acknowledges none of the reset's steps is no failure.
    FactoryResetResult factoryReset(const KeyboardState &before, KeyboardState &state, WaitControl *control = nullptr);

    // --- device notices ----------------------------------------------------------------------
    // A USB device arrived: after 2 s, reopen what is closed; a reopened configuration interface
    // is read (version, every section, the custom layers once more) into `working` and `device`.
    ArrivalOutcome handleArrival(KeyboardState &working, DeviceInfo &device,
                                 KeyEventListener::HostActionHandler onHostAction);
    // The settle pause after an arrival (kArrivalSettleMs).
    void settleAfterArrival();
    // handleArrival on the arrival worker, so that the settle pause blocks nobody: the read goes
    // into a copy of `working` (outcome.state, outcome.device), and `done` runs on the worker with
    // the outcome. A removal, or a newer arrival, during the pause cancels it: `done` is not
    // called. Arrivals that come while the worker runs are queued behind it.
    void startArrival(const KeyboardState &working, KeyEventListener::HostActionHandler onHostAction,
                      std::function<void(ArrivalOutcome)> done);
    // Cancels pending arrivals and waits for the worker.
    void waitForArrivalWorker();
    // A USB device was removed: cancel a pending arrival, stop the listener and close the link.
    void handleRemoval();

    // --- other programs on the keyboard --------------------------------------------------------
    // Every sequence takes this lock for the keyboard (none by default). Set before use.
    void useKeyboardLock(KeyboardLock *lock) { keyboardLock_ = lock; }
    // Whether another program wrote the keyboard since this link last read or wrote all of it.
    bool keyboardChangedElsewhere() const;

    WriteAck &writeAck() { return ack_; }

private:
    class Claim;
    bool openInterface(bool config);
    ArrivalOutcome reopenAfterArrival(KeyboardState &working, DeviceInfo &device,
                                      KeyEventListener::HostActionHandler onHostAction);
    void arrivalWorkerLoop();
    // `whole`: the sequence reads all of the keyboard.
    template <typename Sequence>
    LinkResult runOnCopy(KeyboardState &state, const char *step, bool whole, WaitControl *control, Sequence sequence);

    HidTransport &transport_;
    Sleeper &sleeper_;
    ReportTrace &trace_;
    LinkTimeouts timeouts_;

    mutable std::mutex mutex_; // held for every sequence and every open or close
    std::unique_ptr<HidHandle> configHandle_;
    std::atomic<bool> configIsOpen_{false}; // configHandle_ is set; readable without mutex_
    std::unique_ptr<HidHandle> eventHandle_;
    std::string devicePath_;
    std::string configError_; // why the last search could not open what it found
    std::string eventError_;
    mutable std::mutex keyMutex_;
    std::string deviceKey_; // the configuration interface's name for the keyboard lock (under keyMutex_)

    KeyboardLock *keyboardLock_ = nullptr;
    std::atomic<int64_t> syncedWrites_{-1}; // the lock file's write count at the last full read or write

    WriteAck ack_;
    KeyEventListener listener_;
    std::thread readAllWorker_;

    struct PendingArrival {
        KeyboardState working;
        KeyEventListener::HostActionHandler onHostAction;
        std::function<void(ArrivalOutcome)> done;
    };
    std::mutex arrivalMutex_; // guards the fields below
    std::unique_ptr<PendingArrival> pendingArrival_;
    uint64_t arrivalGeneration_ = 0; // raised by every arrival and removal
    bool arrivalWorkerBusy_ = false;
    std::thread arrivalWorker_;
};

} // namespace quenlar
