/*
 * Owns the keyboard's two HID interfaces: the configuration one used for command sequences and the
 * event one fed to a key-event listener. Every sequence runs with mutex_ held and under a Claim on
 * the keyboard lock, building a ConfigInterface over the open configuration handle. Arrivals are
 * handled on a worker thread that settles, then reopens whichever interfaces are closed and
 * rereads the keyboard; a generation counter lets a later arrival or a removal supersede one still
 * settling. keyMutex_ guards the device key on its own, so Claim and keyboardChangedElsewhere can
 * read it.
 */
#include "device/HidLink.h"

#include "device/InterfaceMatching.h"
#include "model/StateSummary.h"

#include <algorithm>

namespace quenlar {

// The keyboard's lock file for one sequence, taken with the link's mutex held (nothing when the
// link has no KeyboardLock). A lock that cannot be used fails the sequence before its first report.
class HidLink::Claim {
public:
    // Copies the key under keyMutex_ only, then waits in acquire; the outcome is checked for
    // cancelled first, then busy, then unusable, and any other outcome leaves result_
    // default-constructed.
    Claim(HidLink &link, WaitControl *control) : link_(link) {
        if (!link.keyboardLock_)
            return;
        std::string key;
        {
            std::lock_guard lock(link.keyMutex_);
            key = link.deviceKey_;
        }
        const LockAttempt attempt = link.keyboardLock_->acquire(key, control);
        if (attempt.outcome == LockOutcome::Cancelled)
            result_ = LinkResult::lockWaitCancelled(attempt.holder.program, attempt.holder.process);
        else if (attempt.busy())
            result_ = LinkResult::busy(attempt.holder.program, attempt.holder.process);
        else if (attempt.unusable())
            result_ = LinkResult::lockUnusable(attempt.file, attempt.reason);
    }
    // Scope-bound: the lock is given back when the sequence function returns, on every return
    // path.
    ~Claim() {
        if (link_.keyboardLock_)
            link_.keyboardLock_->release();
    }
    // Not copyable, so release runs once per claim.
    Claim(const Claim &) = delete;
    Claim &operator=(const Claim &) = delete;

    // Ok when the keyboard is this program's for the sequence.
    const LinkResult &result() const { return result_; }
    // The sequence changed the keyboard: other programs can tell.
    void wrote() {
        if (link_.keyboardLock_ && link_.keyboardLock_->held())
            link_.keyboardLock_->countWrite();
    }
    // The sequence read or wrote all of the keyboard: this link is in step with it.
    void inStep() {
        if (link_.keyboardLock_ && link_.keyboardLock_->held())
            link_.syncedWrites_ = static_cast<int64_t>(link_.keyboardLock_->writeCount());
    }

private:
    HidLink &link_;
    LinkResult result_;
};

// The listener gets ack_ to count acknowledgements in, and the poll interval as plain milliseconds
// (200 by default).
HidLink::HidLink(HidTransport &transport, Sleeper &sleeper, ReportTrace &trace, LinkTimeouts timeouts)
    : transport_(transport), sleeper_(sleeper), trace_(trace), timeouts_(timeouts),
      listener_(ack_, trace, static_cast<int>(timeouts.listenerPoll.count())) {}

// Both workers are joined before the handles close, as each of them calls into the link.
HidLink::~HidLink() {
    waitForArrivalWorker();
    waitForReadAllWorker();
    closeLink();
}

bool HidLink::openInterface(bool config) {
    // Enumerates afresh on each open, so a replugged keyboard's new path is found.
    const auto interfaces = transport_.enumerate();
    const auto matches = config ? findConfigInterfaces(interfaces) : findEventInterfaces(interfaces);
    // The first match that opens wins; the reasons of those that did not are kept for the user.
    std::string errors;
    for (const auto &match : matches) {
        auto handle = transport_.open(match.path);
        if (!handle) {
            const std::string reason = transport_.lastError();
            // Reasons are deduplicated and joined with "; ": two matches failing with the same
            // text leave that text once.
            if (!reason.empty() && errors.find(reason) == std::string::npos)
                errors += (errors.empty() ? "" : "; ") + reason;
            continue;
        }
        // mutex_ is taken only once a handle opened; the error of the other interface kind is left
        // as it was.
        std::lock_guard lock(mutex_);
        devicePath_ = match.path;
        (config ? configError_ : eventError_).clear();
        (config ? configHandle_ : eventHandle_) = std::move(handle);
        if (config) {
            // configOpen reads this flag rather than the handle and takes no mutex, so asking it
            // never waits for a running sequence.
            configIsOpen_ = true;
            std::lock_guard keyLock(keyMutex_);
            // The key names this keyboard to the lock; Claim and keyboardChangedElsewhere read it
            // under keyMutex_.
            deviceKey_ = transport_.deviceKey(match.path);
        }
        return true;
    }
    std::lock_guard lock(mutex_);
    (config ? configError_ : eventError_) = errors;
    return false;
}

bool HidLink::openConfig() {
    // Short-circuits: an interface already open is not opened again.
    return configOpen() || openInterface(true);
}

bool HidLink::openEvent() {
    return eventOpen() || openInterface(false);
}

bool HidLink::configOpen() const {
    return configIsOpen_;
}

bool HidLink::eventOpen() const {
    std::lock_guard lock(mutex_);
    return eventHandle_ != nullptr;
}

std::string HidLink::devicePath() const {
    std::lock_guard lock(mutex_);
    return devicePath_;
}

std::string HidLink::openError() const {
    std::lock_guard lock(mutex_);
    // The configuration error wins when both are set.
    return configError_.empty() ? eventError_ : configError_;
}

bool HidLink::open(KeyEventListener::HostActionHandler onHostAction) {
    // Both opens are tried even when the first fails, so the listener starts whenever the event
    // interface opens.
    const bool config = openConfig();
    const bool event = openEvent();
    if (event)
        startListener(std::move(onHostAction));
    return config && event;
}

void HidLink::startListener(KeyEventListener::HostActionHandler onHostAction) {
    std::lock_guard lock(mutex_);
    // Guarded so a second open does not restart a listener already running.
    if (eventHandle_ && !listener_.running())
        listener_.start(*eventHandle_, std::move(onHostAction));
}

void HidLink::closeLink() {
    // The listener stops before the event handle it reads from is reset.
    listener_.stop();
    std::lock_guard lock(mutex_);
    configHandle_.reset();
    configIsOpen_ = false;
    eventHandle_.reset();
}

ReadAllOutcome HidLink::readAll(const KeyboardState &start, WaitControl *control) {
    // With no handle or a failed claim the caller's image comes back unchanged; a failed read
    // sequence returns whatever it left in this copy.
    ReadAllOutcome outcome{LinkResult::success(), start, {}};
    std::lock_guard lock(mutex_);
    if (!configHandle_) {
        outcome.result = LinkResult::fail(LinkFailure::NoKeyboard, "GetVersion");
        return outcome;
    }
    Claim claim(*this, control);
    if (!claim.result())
        return {claim.result(), start, {}};
    ConfigInterface config(*configHandle_, sleeper_, trace_, timeouts_, control);
    outcome.result = readAllWithVersion(config, outcome.state, outcome.device.version, outcome.device.versionCopy);
    if (outcome.result)
        claim.inStep();
    return outcome;
}

void HidLink::startReadAllWorker(const KeyboardState &start, std::function<void(ReadAllOutcome)> done) {
    waitForReadAllWorker();
    // Joins any earlier worker first, so at most one read-all thread exists; start is copied into
    // it, and done is called on the worker thread.
    readAllWorker_ = std::thread([this, start, done = std::move(done)] { done(readAll(start)); });
}

void HidLink::waitForReadAllWorker() {
    if (readAllWorker_.joinable())
        readAllWorker_.join();
}

// Runs a read sequence under the lock into a copy of `state`, which takes the copy on success.
template <typename Sequence>
LinkResult HidLink::runOnCopy(KeyboardState &state, const char *step, bool whole, WaitControl *control,
                              Sequence sequence) {
    std::lock_guard lock(mutex_);
    if (!configHandle_)
        return LinkResult::fail(LinkFailure::NoKeyboard, step);
    Claim claim(*this, control);
    if (!claim.result())
        return claim.result();
    ConfigInterface config(*configHandle_, sleeper_, trace_, timeouts_, control);
    // The sequence writes into a copy: a failure halfway leaves state as it was, never half-read.
    KeyboardState read = state;
    LinkResult result = sequence(config, read);
    if (result) {
        state = read;
        // Only whole-keyboard reads mark the link in step with the lock's write count; a
        // single-section read does not.
        if (whole)
            claim.inStep();
    }
    return result;
}

LinkResult HidLink::readAllSections(KeyboardState &state) {
    return runOnCopy(state, "SetGameMode", true, nullptr,
                     [](ConfigInterface &config, KeyboardState &s) { return quenlar::readAllSections(config, s); });
}

LinkResult HidLink::getReportRate(KeyboardState &state, WaitControl *control) {
    return runOnCopy(state, "GetReportRate", false, control,
                     [](ConfigInterface &config, KeyboardState &s) { return quenlar::getReportRate(config, s); });
}

LinkResult HidLink::getLighting(KeyboardState &state, WaitControl *control) {
    return runOnCopy(state, "GetLighting", false, control,
                     [](ConfigInterface &config, KeyboardState &s) { return quenlar::getLighting(config, s); });
}

WriteAllOutcome HidLink::writeAll(KeyboardImages &images, WaitControl *control) {
    std::lock_guard lock(mutex_);
    // Writing also needs the event listener running, because writeAll is given ack_, which the
    // listener counts acknowledgements into.
    if (!configHandle_ || !eventHandle_ || !listener_.running())
        return {LinkResult::fail(LinkFailure::NoKeyboard, "SetLighting"), false};
    Claim claim(*this, control);
    if (!claim.result())
        return {claim.result(), false};
    ConfigInterface config(*configHandle_, sleeper_, trace_, timeouts_, control);
    WriteAllOutcome outcome = quenlar::writeAll(config, images, ack_);
    // The write count rises as soon as anything went out, even if the sequence then failed, so
    // other programs can tell the keyboard may differ; only a full success marks this link in
    // step.
    if (outcome.sentAnything)
        claim.wrote();
    if (outcome.sentAnything && outcome.result)
        claim.inStep();
    return outcome;
}

FactoryResetResult HidLink::factoryReset(const KeyboardState &before, KeyboardState &state, WaitControl *control) {
    FactoryResetResult result;
    std::lock_guard lock(mutex_);
    if (!configHandle_) {
        result.sent = LinkResult::fail(LinkFailure::NoKeyboard, "FactoryReset");
        return result;
    }
    Claim claim(*this, control);
    if (!claim.result()) {
        result.sent = claim.result();
        return result;
    }
    ConfigInterface config(*configHandle_, sleeper_, trace_, timeouts_, control);
    // Acknowledgements counted before the sequence; any change by its end counts as acknowledged.
    const long acknowledgementsBefore = ack_.count();
    result.sent = factoryResetSequence(config);
    // Counted as a write whether or not the sequence succeeded, as part of it may have reached the
    // keyboard.
    claim.wrote();
    // The sequence's pauses give the keyboard time to acknowledge; nothing waits beyond them, and
    // a keyboard that keeps quiet is no failure.
    result.acknowledged = ack_.count() != acknowledgementsBefore;
    if (!result.acknowledged)
        trace_.note("FactoryReset: the keyboard acknowledged none of the reset's steps");
    if (!result.sent)
        return result;
    // The read back starts from before, and the caller's state is replaced only once it succeeded.
    KeyboardState read = before;
    result.readBack = readAfterFactoryReset(config, read);
    if (!result.readBack)
        return result;
    claim.inStep();
    result.holds = lightingSummary(read);
    state = read;
    return result;
}

ArrivalOutcome HidLink::handleArrival(KeyboardState &working, DeviceInfo &device,
                                      KeyEventListener::HostActionHandler onHostAction) {
    settleAfterArrival();
    return reopenAfterArrival(working, device, std::move(onHostAction));
}

void HidLink::settleAfterArrival() {
    // The settle pause is traced first, then slept.
    trace_.sleep(kArrivalSettleMs);
    sleeper_.sleepMs(kArrivalSettleMs);
}

ArrivalOutcome HidLink::reopenAfterArrival(KeyboardState &working, DeviceInfo &device,
                                           KeyEventListener::HostActionHandler onHostAction) {
    ArrivalOutcome outcome;
    // Only a configuration interface that was closed and now opens is read back; the claim here
    // gets no WaitControl.
    if (!configOpen() && openConfig()) {
        std::lock_guard lock(mutex_);
        outcome.configReopened = true;
        Claim claim(*this, nullptr);
        outcome.readResult = claim.result();
        KeyboardState read = working;
        DeviceInfo info;
        if (outcome.readResult) {
            ConfigInterface config(*configHandle_, sleeper_, trace_, timeouts_);
            // Version, all sections, then custom layers, each only if the one before succeeded;
            // working and device change only when all three did.
            outcome.readResult = getVersion(config, info.version, info.versionCopy);
            if (outcome.readResult)
                outcome.readResult = quenlar::readAllSections(config, read);
            if (outcome.readResult)
                outcome.readResult = readCustomLayers(config, read);
        }
        if (outcome.readResult) {
            claim.inStep();
            working = read;
            device = info;
        }
    }
    if (!eventOpen() && openEvent()) {
        startListener(std::move(onHostAction));
        outcome.eventReopened = true;
    }
    return outcome;
}

void HidLink::startArrival(const KeyboardState &working, KeyEventListener::HostActionHandler onHostAction,
                           std::function<void(ArrivalOutcome)> done) {
    std::lock_guard lock(arrivalMutex_);
    // Each call bumps the generation and replaces any pending arrival, so only the latest one is
    // handled.
    ++arrivalGeneration_;
    pendingArrival_ =
        std::make_unique<PendingArrival>(PendingArrival{working, std::move(onHostAction), std::move(done)});
    if (arrivalWorkerBusy_)
        return; // the running worker takes it when its current arrival is done
    // A joinable thread that is not busy has already cleared busy and left its loop, so this join
    // does not wait on an arrival.
    if (arrivalWorker_.joinable())
        arrivalWorker_.join(); // finished: it cleared busy as its last step
    arrivalWorkerBusy_ = true;
    arrivalWorker_ = std::thread([this] { arrivalWorkerLoop(); });
}

void HidLink::arrivalWorkerLoop() {
    for (;;) {
        std::unique_ptr<PendingArrival> arrival;
        uint64_t generation = 0;
        {
            std::lock_guard lock(arrivalMutex_);
            if (!pendingArrival_) {
                arrivalWorkerBusy_ = false;
                return;
            }
            arrival = std::move(pendingArrival_);
            // The generation is taken with the arrival; if anything bumps it during the settle,
            // this arrival is dropped.
            generation = arrivalGeneration_;
        }
        settleAfterArrival();
        {
            std::lock_guard lock(arrivalMutex_);
            if (generation != arrivalGeneration_)
                continue; // removed again, or another arrival came: that one counts
        }
        KeyboardState state = arrival->working;
        DeviceInfo device;
        // Runs outside arrivalMutex_, so new arrivals can be queued meanwhile and are picked up on
        // the next pass.
        ArrivalOutcome outcome = reopenAfterArrival(state, device, std::move(arrival->onHostAction));
        outcome.state = std::move(state);
        outcome.device = device;
        // done is called on the worker thread.
        if (arrival->done)
            arrival->done(std::move(outcome));
    }
}

void HidLink::waitForArrivalWorker() {
    {
        std::lock_guard lock(arrivalMutex_);
        // Bumping the generation and dropping the pending arrival makes a worker still settling
        // discard its arrival and leave at its next check.
        ++arrivalGeneration_;
        pendingArrival_.reset();
    }
    if (arrivalWorker_.joinable())
        arrivalWorker_.join();
    std::lock_guard lock(arrivalMutex_);
    // Cleared after the join, so a later startArrival starts a fresh worker.
    arrivalWorkerBusy_ = false;
}

void HidLink::handleRemoval() {
    {
        std::lock_guard lock(arrivalMutex_);
        // A removal cancels any pending or settling arrival before the handles close.
        ++arrivalGeneration_;
        pendingArrival_.reset();
    }
    closeLink();
}

bool HidLink::keyboardChangedElsewhere() const {
    const int64_t synced = syncedWrites_;
    // Without a lock, or with a negative synced count, no change is reported.
    if (!keyboardLock_ || synced < 0)
        return false;
    std::string key;
    {
        std::lock_guard lock(keyMutex_);
        key = deviceKey_;
    }
    const auto writes = keyboardLock_->peekWriteCount(key);
    // No count from the lock reports no change; otherwise any difference, say synced 4 against 5
    // now, means the keyboard was written since this link was last in step.
    return writes && static_cast<int64_t>(*writes) != synced;
}

} // namespace quenlar
