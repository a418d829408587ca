// The virtual keyboard in one file: the handles' reports, the firmware's command handling, what a
// person does to the keyboard, inspection and the state file all work on one memory under one
// mutex (mutex_), and kept together the rules of that lock (which functions take it, which expect
// it held) can be read in one place.
#include "virtual/VirtualKeyboard.h"

#include "device/ConfigInterface.h"
#include "device/InterfaceMatching.h"
#include "device/KeyEventListener.h"
#include "model/FileIo.h"
#include "model/KeyTable.h"
#include "model/LightingEffects.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace quenlar {

namespace {

// The keyboard shows itself with the usual product id; its event interface is USB interface 1.
constexpr uint16_t kVirtualProductId = kKeyboardProductIds[1];
// Reported by enumerate() for the event path; the configuration path uses kConfigInterfaceNumber.
constexpr int kEventInterfaceNumber = 1;

// State file: "QVKB", a format number, then the memory record byte for byte.
constexpr char kStateMagic[4] = {'Q', 'V', 'K', 'B'};
// loadStateFile rejects a file with any other format number.
constexpr uint8_t kStateFormat = 1;
// Four magic bytes plus the format byte: 5 bytes, so a valid file is exactly 5 +
// sizeof(VirtualKeyboardMemory) bytes long.
constexpr std::size_t kStateHeaderSize = sizeof kStateMagic + 1;
// Declared here so that the constructor can use it before its definition in the state file's
// section.
std::string stateFileSaveProblem(const std::string &file); // with the state file's functions below

// What the user of the typing firmware does, over and over: Alt held (modifier bit 0x04 in byte 1
// of the keyboard report), released, F8 pressed and released, Volume Up on the consumer-control
// report, then the system-control report with its bit 2 (Wake Up) set and cleared.
constexpr uint8_t kKeysReportId = 1;     // the 8-byte keyboard report: id, modifiers, keys
constexpr uint8_t kConsumerReportId = 2; // the 16-bit consumer usage
constexpr uint8_t kSystemReportId = 3;   // the system-control bits

// Built once and shared; typeSomething sends one entry per command received, going round the eight
// entries by typed_ modulo their count.
const std::vector<std::vector<uint8_t>> &typingScript() {
    constexpr uint8_t K = kKeysReportId, C = kConsumerReportId, S = kSystemReportId;
    static const std::vector<std::vector<uint8_t>> script = {
        {K, 0x04, 0, 0, 0, 0, 0, 0},
        {K, 0, 0, 0, 0, 0, 0, 0},
        {K, 0, 0x41, 0, 0, 0, 0, 0},
        {K, 0, 0, 0, 0, 0, 0, 0},
        {C, 0xE9, 0x00},
        {C, 0x00, 0x00},
        {S, 0x04},
        {S, 0x00},
    };
    return script;
}

// Runs f_ when the scope ends, on every return path. In sendFeatureReport it is declared after the
// lock, so it runs while the lock is still held and may unlock it itself.
template <typename F> struct OnScopeExit {
    explicit OnScopeExit(F f) : f_(std::move(f)) {}
    ~OnScopeExit() { f_(); }
    F f_;
};

// Forwards each call to the keyboard with the interface and the generation it was opened with.
// After an unplug bumps the keyboard's generation, every call returns -1, even once the keyboard
// is plugged in again. Holds a reference, so the keyboard must outlive its handles.
class VirtualHandle final : public HidHandle {
public:
    VirtualHandle(VirtualKeyboard &keyboard, VirtualKeyboard::Interface which, unsigned generation)
        : keyboard_(keyboard), which_(which), generation_(generation) {}
    int sendFeatureReport(std::span<const uint8_t> report) override {
        return keyboard_.sendFeatureReport(which_, generation_, report);
    }
    int getFeatureReport(std::span<uint8_t> buffer) override {
        return keyboard_.getFeatureReport(which_, generation_, buffer);
    }
    int write(std::span<const uint8_t> report) override { return keyboard_.write(which_, generation_, report); }
    int read(std::span<uint8_t> buffer, int timeoutMs) override {
        return keyboard_.read(which_, generation_, buffer, timeoutMs);
    }

private:
    VirtualKeyboard &keyboard_;
    VirtualKeyboard::Interface which_;
    unsigned generation_;
};

} // namespace

// Starts from the factory memory, which loadStateFile overwrites when a valid state file exists;
// whether a save could succeed is checked once here and later only by the saves themselves.
VirtualKeyboard::VirtualKeyboard(std::string stateFile) : stateFile_(std::move(stateFile)), memory_(factoryMemory()) {
    loadStateFile();
    saveError_ = stateFileSaveProblem(stateFile_);
}

VirtualKeyboard::~VirtualKeyboard() = default;

// Nothing while unplugged, so a program scanning for the keyboard sees it disappear.
std::vector<HidInterfaceInfo> VirtualKeyboard::enumerate() {
    std::lock_guard lock(mutex_);
    if (!plugged_)
        return {};
    return {
        {kEventPath, kKeyboardVendorId, kVirtualProductId, kEventInterfaceNumber, true},
        {kConfigPath, kKeyboardVendorId, kVirtualProductId, kConfigInterfaceNumber, false},
    };
}

// Each handle carries the generation current at opening; an unknown path or an unplugged keyboard
// gives nullptr.
std::unique_ptr<HidHandle> VirtualKeyboard::open(const std::string &path) {
    std::lock_guard lock(mutex_);
    if (!plugged_)
        return nullptr;
    if (path == kConfigPath)
        return std::make_unique<VirtualHandle>(*this, Interface::Config, generation_);
    if (path == kEventPath)
        return std::make_unique<VirtualHandle>(*this, Interface::Event, generation_);
    return nullptr;
}

// --- handle side ------------------------------------------------------------------------------

int VirtualKeyboard::sendFeatureReport(Interface which, unsigned generation, std::span<const uint8_t> report) {
    // A unique_lock, since deliverPendingNotice must unlock it before calling the plug listener.
    std::unique_lock lock(mutex_);
    if (!handleAlive(generation))
        return -1;
    // Destroyed before the lock, so a pending unplug notice is sent after the lock is released on
    // any return path.
    OnScopeExit notice([&] { deliverPendingNotice(lock); });
    // Every feature report is recorded, even one on the event interface or too short to be a
    // command.
    received_.push_back({ReceivedReport::Kind::Feature, {report.begin(), report.end()}});
    // Only a full-size report on the configuration interface is a command; anything else is
    // accepted and reports its size as written.
    if (which != Interface::Config || report.size() < kCommandReportSize)
        return static_cast<int>(report.size());
    CommandReport command{};
    std::copy_n(report.begin(), kCommandReportSize, command.begin());
    // With commandsBeforeUnplug = 2, commands 0 and 1 are taken and the third pulls the cable: it
    // is neither counted nor handled, and the caller gets -1.
    if (faults_.commandsBeforeUnplug >= 0 && commandsSinceFaults_ >= faults_.commandsBeforeUnplug) {
        unplugNoticePending_ = unplugLocked();
        return -1;
    }
    // Counted before the checksum check, so commands with a wrong checksum count too.
    ++commandsSinceFaults_;
    // Another program on the same state file may have written to the keyboard since.
    if (!inWrite_)
        reloadStateFileIfChanged();
    // Sent before the command is handled, so the typed report is queued ahead of that command's
    // acknowledgement.
    if (faults_.firmware == VirtualFirmware::Typing)
        typeSomething();
    // A command with a wrong checksum changes nothing: answer_ keeps the previous frame and no
    // acknowledgement is sent.
    if (!hasValidChecksum(command))
        ++badChecksums_;
    else
        handleCommand(command);
    return static_cast<int>(report.size());
}

// Returns the frame of the last command taken, cut to the buffer's size; the event interface has
// no feature report to give.
int VirtualKeyboard::getFeatureReport(Interface which, unsigned generation, std::span<uint8_t> buffer) {
    std::lock_guard lock(mutex_);
    if (!handleAlive(generation))
        return -1;
    if (which != Interface::Config)
        return -1;
    const std::size_t n = std::min(buffer.size(), answer_.size());
    std::copy_n(answer_.begin(), n, buffer.begin());
    return static_cast<int>(n);
}

// Output reports are recorded always but count as blocks only on the configuration interface,
// while a block write is expected, and when they hold the report id byte plus a whole block; byte
// 0 is skipped.
int VirtualKeyboard::write(Interface which, unsigned generation, std::span<const uint8_t> report) {
    std::lock_guard lock(mutex_);
    if (!handleAlive(generation))
        return -1;
    received_.push_back({ReceivedReport::Kind::Output, {report.begin(), report.end()}});
    if (which != Interface::Config || !blockWrite_.target || report.size() < 1 + kBlockSize)
        return static_cast<int>(report.size());
    blockWrite_.data.insert(blockWrite_.data.end(), report.begin() + 1, report.begin() + 1 + kBlockSize);
    // Copies only `size` bytes, so padding in the last block is dropped; the whole block write
    // then counts as one completed step with one acknowledgement.
    if (++blockWrite_.received == blockWrite_.blocks) {
        std::memcpy(blockWrite_.target, blockWrite_.data.data(), blockWrite_.size);
        blockWrite_ = {};
        completedWrite();
    }
    return static_cast<int>(report.size());
}

// Serves only the front report of the interface's queue. A zero timeout polls once, and the handle
// is re-checked after every wake-up, so an unplug wakes a waiting reader that then returns -1.
int VirtualKeyboard::read(Interface which, unsigned generation, std::span<uint8_t> buffer, int timeoutMs) {
    std::unique_lock lock(mutex_);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        if (!handleAlive(generation))
            return -1;
        auto &input = which == Interface::Config ? configInput_ : eventInput_;
        // The earlier of the deadline and the front report's availability, so a delayed report is
        // picked up when it comes due.
        auto wakeAt = deadline;
        if (!input.empty()) {
            const auto &report = input.front();
            if (report.availableAt <= Clock::now()) {
                const std::size_t n = std::min(buffer.size(), report.bytes.size());
                std::copy_n(report.bytes.begin(), n, buffer.begin());
                input.pop_front();
                return static_cast<int>(n);
            }
            wakeAt = std::min(wakeAt, report.availableAt);
        }
        // A non-negative timeout that has passed with nothing ready gives 0.
        if (timeoutMs >= 0 && Clock::now() >= deadline)
            return 0;
        // A negative timeout with no earlier wake-up time waits until notified; otherwise the wait
        // ends at wakeAt at the latest.
        if (timeoutMs < 0 && wakeAt == deadline)
            changed_.wait(lock);
        else
            changed_.wait_until(lock, wakeAt);
    }
}

// --- firmware -----------------------------------------------------------------------------------

void VirtualKeyboard::answer(uint8_t code, std::array<uint8_t, 6> data) {
    // Byte 0 is 0, byte 1 the command code, bytes 2 to 7 the data, and byte 8 the checksum
    // commandChecksum computes over the frame.
    answer_ = {0, code, data[0], data[1], data[2], data[3], data[4], data[5], 0};
    answer_[8] = commandChecksum(answer_);
    if (faults_.firmware == VirtualFirmware::LooseAnswers) {
        // Only the data bytes are meant: the command code is not repeated and the checksum is
        // that of the frame before byte 1 was cleared.
        answer_[1] = 0;
    }
}

// Queries are numbered from 0 since the faults were set. A garbled answer inverts bytes 2 to 7
// after the checksum was computed, e.g. 0x05 becomes 0xFA, so the checksum no longer matches.
void VirtualKeyboard::answerQuery(uint8_t code, std::array<uint8_t, 6> data) {
    answer(code, data);
    const int query = queriesSinceFaults_++;
    if (faults_.wrongAnswers && (faults_.wrongAnswerAt < 0 || faults_.wrongAnswerAt == query))
        for (int i = 2; i <= 7; ++i)
            answer_[i] = static_cast<uint8_t>(~answer_[i]);
}

// Block reads are numbered like queries. With blocks = 4 and blocksBeforeCut = 1 on a cut read,
// one report is queued. Each report is kDataReportSize zero bytes with the block from byte 1, the
// last block holding only what remains of `size`; all share one availability time.
void VirtualKeyboard::queueBlocks(const uint8_t *source, std::size_t size, int blocks) {
    const int read = blockReadsSinceFaults_++;
    const bool cut = faults_.blocksBeforeCut >= 0 && (faults_.cutBlockReadAt < 0 || faults_.cutBlockReadAt == read);
    const int delivered = cut ? std::min(blocks, faults_.blocksBeforeCut) : blocks;
    const bool late =
        faults_.lateBlockDelay.count() > 0 && (faults_.lateBlockReadAt < 0 || faults_.lateBlockReadAt == read);
    const auto availableAt = Clock::now() + (late ? faults_.lateBlockDelay : Clock::duration::zero());
    for (int i = 0; i < delivered; ++i) {
        std::vector<uint8_t> report(kDataReportSize, 0);
        const std::size_t from = static_cast<std::size_t>(i) * kBlockSize;
        std::memcpy(report.data() + 1, source + from, std::min<std::size_t>(kBlockSize, size - from));
        configInput_.push_back({availableAt, std::move(report)});
    }
    changed_.notify_all();
}

// Replaces any block write still pending; the blocks then arrive through write().
void VirtualKeyboard::expectBlocks(uint8_t *target, std::size_t size, int blocks) {
    blockWrite_ = {target, size, blocks, 0, {}};
}

void VirtualKeyboard::handleCommand(const CommandReport &c) {
    const uint8_t code = c[1];
    VirtualKeyboardMemory &m = memory_;
    // A new command abandons a block write that did not get all its blocks.
    blockWrite_ = {};
    // Only the commands right after a factory reset are its follow-ups.
    const int followUps = std::exchange(resetFollowUps_, 0);
    // Every command leaves a frame with its code and zero data; queries overwrite it through
    // answerQuery.
    answer(code, {});
    // The acknowledgement is the keyboard's word that it completed a write step. A keyboard that
    // drops acknowledgements is one that does not complete writes: it still answers queries.
    const bool dropping = faults_.dropAcknowledgements ||
                          (faults_.writeStepsBeforeDrop >= 0 && stepsSinceFaults_ >= faults_.writeStepsBeforeDrop);
    if (dropping && !isQuery(code))
        return;
    // Checked against the range of each kind below; an out-of-range index is ignored without
    // acknowledgement.
    const uint8_t index = c[3]; // the preset colour, macro slot or custom layer a command names
    switch (static_cast<Command>(code)) {
    case Command::GetVersion:
        answerQuery(code, m.version);
        break;
    case Command::SetReportRate:
        m.reportRate = c[2];
        completedWrite();
        break;
    case Command::GetReportRate:
        answerQuery(code, {m.reportRate});
        break;
    case Command::SetResponseTime:
        m.responseTime = c[2];
        completedWrite();
        break;
    case Command::GetResponseTime:
        answerQuery(code, {m.responseTime});
        break;
    // The closing phase stores bytes 3 to 7; inWrite_ becomes true only on the opening phase, and
    // any other phase ends the write.
    case Command::SetLighting: {
        const auto phase = static_cast<LightingPhase>(c[2]);
        if (phase == LightingPhase::Close) {
            m.lightEffect = c[3];
            m.lightWireSpeed = c[4];
            m.lightBrightness = c[5];
            m.lightColour = c[6];
            m.lightDirection = c[7];
            if (faults_.firmware == VirtualFirmware::ReportsOwnValues)
                storeLightingOwnWay();
        }
        inWrite_ = phase == LightingPhase::Open;
        completedWrite(phase != LightingPhase::Close || faults_.firmware != VirtualFirmware::NoCloseAck);
        break;
    }
    case Command::GetLighting:
        answerQuery(code, {0, m.lightEffect, m.lightWireSpeed, m.lightBrightness, m.lightColour, m.lightDirection});
        break;
    // Outside a write the command only counts as a step and is acknowledged, with the exception of
    // a silent reset's follow-ups.
    case Command::SetGameMode:
        if (inWrite_)
            m.gameMode = c[2];
        if (followUps > 0)
            resetFollowUps_ = followUps - 1;
        completedWrite(followUps == 0 || faults_.firmware != VirtualFirmware::SilentReset);
        break;
    case Command::GetGameMode:
        answerQuery(code, {m.gameMode});
        break;
    // Without the confirmation byte in byte 2 nothing happens and nothing is acknowledged.
    // resetFollowUps_ is set after the exchange above, so it reaches the next command.
    case Command::FactoryReset:
        if (c[2] == kFactoryResetConfirm) {
            m = factoryMemory(faults_.firmware);
            inWrite_ = false;
            resetFollowUps_ = 2;
            completedWrite(faults_.firmware != VirtualFirmware::SilentReset);
        }
        break;
    // Bytes 4 to 6 go to slot 3 × index. Under one-preset-ack every colour is still saved, but
    // only index kPresetColourCount - 1 is acknowledged.
    case Command::SetPresetColour:
        if (index < kPresetColourCount) {
            std::memcpy(m.presetColours.data() + 3 * index, &c[4], 3);
            completedWrite(faults_.firmware != VirtualFirmware::OnePresetAck || index == kPresetColourCount - 1);
        }
        break;
    // The data carries 0, the index, then the three colour bytes.
    case Command::GetPresetColour:
        if (index < kPresetColourCount) {
            const uint8_t *colour = m.presetColours.data() + 3 * index;
            answerQuery(code, {0, index, colour[0], colour[1], colour[2], 0});
        }
        break;
    // No step is completed here: the acknowledgement comes when the last block arrives through
    // write().
    case Command::WriteKeyMatrix:
        expectBlocks(m.keyMatrix.data(), m.keyMatrix.size(), kKeyMatrixBlocks);
        break;
    case Command::ReadKeyMatrix:
        queueBlocks(m.keyMatrix.data(), m.keyMatrix.size(), kKeyMatrixBlocks);
        break;
    case Command::WriteKeyEnableMask:
        expectBlocks(m.keyEnableMask.data(), m.keyEnableMask.size(), kKeyEnableMaskBlocks);
        break;
    // The bit is set on a copy, so the stored mask is unchanged and a later write sends back
    // whatever the program puts there.
    case Command::ReadKeyEnableMask: {
        // The keyboard reports its Windows-key lock in a bit no key uses (kWinLockReportBit): set
        // while the Windows key is enabled.
        KeyboardState reported;
        reported.keyEnableMask = m.keyEnableMask;
        reported.setEnableBit(kWinLockReportBit, reported.enableBit(kWinKeyEnableBit));
        queueBlocks(reported.keyEnableMask.data(), reported.keyEnableMask.size(), kKeyEnableMaskBlocks);
        break;
    }
    case Command::WriteMacroSlot:
        if (index < kMacroSlotCount)
            expectBlocks(m.macroSlots.data() + kMacroSlotSize * index, kMacroSlotSize, kMacroSlotBlocks);
        break;
    case Command::ReadMacroSlot:
        if (index < kMacroSlotCount)
            queueBlocks(m.macroSlots.data() + kMacroSlotSize * index, kMacroSlotSize, kMacroSlotBlocks);
        break;
    case Command::WriteCustomLayer:
        if (index < kCustomLayerCount)
            expectBlocks(m.customLayers.data() + kCustomLayerSize * index, kCustomLayerSize, kCustomLayerBlocks);
        break;
    case Command::ReadCustomLayer:
        if (index < kCustomLayerCount)
            queueBlocks(m.customLayers.data() + kCustomLayerSize * index, kCustomLayerSize, kCustomLayerBlocks);
        break;
    }
}

// An effect code missing from the effect table keeps its direction; a custom effect always loses
// its colour.
void VirtualKeyboard::storeLightingOwnWay() {
    VirtualKeyboardMemory &m = memory_;
    const LightingEffect *effect = findLightingEffect(m.lightEffect);
    if (effect && !isCustomEffect(effect->code) && effect->directionCount() == 0)
        m.lightDirection = 0;
    if (isCustomEffect(m.lightEffect))
        m.lightColour = 0;
}

// The step counts even when unacknowledged or unsaved. A failed save sends no acknowledgement.
// With acknowledgementDelay 200 ms for every step and the late-acks firmware at its default 900
// ms, the acknowledgement comes 1100 ms later.
void VirtualKeyboard::completedWrite(bool acknowledge) {
    const bool saved = saveStateFile();
    const int step = stepsSinceFaults_++;
    if (!acknowledge || !saved)
        return;
    ++acknowledgements_;
    const bool late = faults_.delayedAcknowledgementAt < 0 || faults_.delayedAcknowledgementAt == step;
    Clock::duration delay = late ? faults_.acknowledgementDelay : Clock::duration::zero();
    if (faults_.firmware == VirtualFirmware::LateAcks)
        delay += faults_.lateAcknowledgement;
    sendEvent({kEventReportId, kAcknowledgementType, 0, 0}, delay);
}

// Wakes readers so that one waiting on the event interface sees the report, or its new
// availability time.
void VirtualKeyboard::sendEvent(std::vector<uint8_t> bytes, Clock::duration delay) {
    eventInput_.push_back({Clock::now() + delay, std::move(bytes)});
    changed_.notify_all();
}

// The n-th command gets entry n modulo 8, so the user's actions repeat in order.
void VirtualKeyboard::typeSomething() {
    const auto &script = typingScript();
    sendEvent(script[typed_++ % script.size()], Clock::duration::zero());
}

// --- what a person does ---------------------------------------------------------------------------

bool VirtualKeyboard::pressKey(int keyIndex) {
    // A key whose action is of another kind, or an unplugged keyboard, sends nothing. Byte 2 of
    // the event is the action's p2. Outside a write the state file is reloaded first, so a key
    // mapped by another program counts.
    const KeyTableEntry &key = keyAt(keyIndex);
    std::lock_guard lock(mutex_);
    if (!plugged_)
        return false;
    if (!inWrite_)
        reloadStateFileIfChanged();
    KeyAction action;
    std::memcpy(&action, memory_.keyMatrix.data() + sizeof(KeyAction) * key.matrixSlot(), sizeof action);
    if (action.kind != KeyAction::kReportedKind)
        return false;
    sendEvent({kEventReportId, kHostKeyType, action.p2, 0}, Clock::duration::zero());
    return true;
}

// Bumping the generation kills every open handle. Queued acknowledgements are subtracted, so
// acknowledgementsSent counts only those delivered or still deliverable. False when already
// unplugged, so the listener is told once.
bool VirtualKeyboard::unplugLocked() {
    if (!plugged_)
        return false;
    plugged_ = false;
    ++generation_;
    configInput_.clear();
    // Acknowledgements still waiting in the keyboard never reach the computer.
    for (const auto &event : eventInput_)
        if (event.bytes[0] == kEventReportId && event.bytes[1] == kAcknowledgementType)
            --acknowledgements_;
    eventInput_.clear();
    blockWrite_ = {};
    inWrite_ = false;
    changed_.notify_all();
    return true;
}

// Unlocks first because tellPlugListener takes the mutex again and the listener may call back into
// the keyboard.
void VirtualKeyboard::deliverPendingNotice(std::unique_lock<std::mutex> &lock) {
    if (!unplugNoticePending_)
        return;
    unplugNoticePending_ = false;
    lock.unlock();
    tellPlugListener(false);
}

// The listener is copied under the lock and called outside it, so it may call any of the
// keyboard's methods.
void VirtualKeyboard::tellPlugListener(bool plugged) {
    std::function<void(bool)> listener;
    {
        std::lock_guard lock(mutex_);
        listener = plugListener_;
    }
    if (listener)
        listener(plugged);
}

// The listener is told only after the lock is released, and only if this call pulled the cable.
void VirtualKeyboard::unplug() {
    bool pulled;
    {
        std::lock_guard lock(mutex_);
        pulled = unplugLocked();
    }
    if (pulled)
        tellPlugListener(false);
}

// The generation stays bumped, so handles opened before the unplug stay dead; the program must
// open new ones.
void VirtualKeyboard::plug() {
    {
        std::lock_guard lock(mutex_);
        if (plugged_)
            return;
        plugged_ = true;
    }
    tellPlugListener(true);
}

bool VirtualKeyboard::plugged() const {
    std::lock_guard lock(mutex_);
    return plugged_;
}

void VirtualKeyboard::setPlugListener(std::function<void(bool)> listener) {
    std::lock_guard lock(mutex_);
    plugListener_ = std::move(listener);
}

// --- inspection ---------------------------------------------------------------------------------

VirtualKeyboardMemory VirtualKeyboard::memory() const {
    std::lock_guard lock(mutex_);
    return memory_;
}

// The set memory no longer counts as built, so later firmware changes keep it; a failed save only
// shows in saveError_.
void VirtualKeyboard::setMemory(const VirtualKeyboardMemory &memory) {
    std::lock_guard lock(mutex_);
    memory_ = memory;
    builtMemory_ = false;
    saveStateFile();
}

VirtualKeyboardFaults VirtualKeyboard::faults() const {
    std::lock_guard lock(mutex_);
    return faults_;
}

// Expects the lock held. Only a keyboard still built and still equal to the old firmware's factory
// memory takes the new firmware's.
void VirtualKeyboard::changeFirmware(VirtualFirmware firmware) {
    if (builtMemory_ && memory_ == factoryMemory(faults_.firmware))
        memory_ = factoryMemory(firmware);
    faults_.firmware = firmware;
}

// changeFirmware runs before faults_ is replaced, because it compares against the factory memory
// of the firmware still in faults_.
void VirtualKeyboard::setFaults(const VirtualKeyboardFaults &faults) {
    std::lock_guard lock(mutex_);
    changeFirmware(faults.firmware);
    faults_ = faults;
    stepsSinceFaults_ = commandsSinceFaults_ = queriesSinceFaults_ = blockReadsSinceFaults_ = 0;
}

// Unlike setFaults, the counters and other faults are left as they are.
void VirtualKeyboard::setFirmware(VirtualFirmware firmware) {
    std::lock_guard lock(mutex_);
    changeFirmware(firmware);
}

std::vector<ReceivedReport> VirtualKeyboard::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void VirtualKeyboard::clearReceived() {
    std::lock_guard lock(mutex_);
    received_.clear();
}

int VirtualKeyboard::badChecksumCount() const {
    std::lock_guard lock(mutex_);
    return badChecksums_;
}

int VirtualKeyboard::acknowledgementsSent() const {
    std::lock_guard lock(mutex_);
    return acknowledgements_;
}

VirtualKeyboardCounters VirtualKeyboard::counters() const {
    std::lock_guard lock(mutex_);
    return {commandsSinceFaults_, stepsSinceFaults_, queriesSinceFaults_, blockReadsSinceFaults_};
}

// Both reasons joined by a space when both exist, otherwise whichever one is there.
std::string VirtualKeyboard::stateFileError() const {
    std::lock_guard lock(mutex_);
    if (stateFileError_.empty() || saveError_.empty())
        return stateFileError_ + saveError_;
    return stateFileError_ + " " + saveError_;
}

bool VirtualKeyboard::canSaveState() const {
    std::lock_guard lock(mutex_);
    return saveError_.empty();
}

// --- state file -----------------------------------------------------------------------------------

namespace {

// Why no state file can be saved at `file`, as far as can be told without writing one: a save
// writes a temporary file in the folder of the file (of the file a link points to) and renames it
// over the file, so that folder must exist and take new files, and nothing but a file may be in
// the file's place. Empty when nothing stands in the way, or the keyboard keeps no file.
std::string stateFileSaveProblem(const std::string &file) {
    // A target that does not exist yet is fine; only something other than a regular file in its
    // place is a problem. errno comes from the failed stat or access call.
    if (file.empty())
        return {};
    const std::filesystem::path target = writeTarget(file);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const std::string cannot = "The virtual keyboard's state file " + file + " cannot be saved: ";
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return cannot + target.string() + " is not a file.";
    if (::stat(folder.c_str(), &info) != 0)
        return cannot + "its folder " + folder.string() +
               (errno == ENOENT ? " does not exist." : " cannot be used (" + std::string(std::strerror(errno)) + ").");
    if (!S_ISDIR(info.st_mode))
        return cannot + folder.string() + " is not a folder.";
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return cannot + "its folder " + folder.string() + " cannot be written (" + std::strerror(errno) + ").";
    return {};
}

} // namespace

// Device and inode change when a file is renamed over this one, so another program's atomic save
// is seen even within the same modification time; nullopt when the file cannot be stat'ed.
std::optional<VirtualKeyboard::FileStamp> VirtualKeyboard::stateFileStamp() const {
    struct stat info {};
    if (::stat(stateFile_.c_str(), &info) != 0)
        return std::nullopt;
    return FileStamp{static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino),
                     static_cast<long long>(info.st_size),
                     static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
}

// A missing file leaves the memory and the stamp as they were. A malformed file keeps the current
// memory, but its stamp is recorded so it is not re-read until it changes again.
void VirtualKeyboard::loadStateFile() {
    if (stateFile_.empty())
        return;
    // Taken before the read: a program that rewrites the file meanwhile is seen at the next check.
    const auto stamp = stateFileStamp();
    const auto bytes = readWholeFile(stateFile_);
    if (!bytes)
        return; // first run: the keyboard starts from its factory configuration
    stateFileStamp_ = stamp;
    if (bytes->size() != kStateHeaderSize + sizeof(VirtualKeyboardMemory) ||
        !std::equal(std::begin(kStateMagic), std::end(kStateMagic), bytes->begin()) ||
        (*bytes)[sizeof kStateMagic] != kStateFormat) {
        stateFileError_ = "The virtual keyboard's state file " + stateFile_ +
                          " is not a virtual keyboard state; starting from the factory configuration.";
        return;
    }
    std::memcpy(&memory_, bytes->data() + kStateHeaderSize, sizeof memory_);
    builtMemory_ = false;
}

// A file that has disappeared is not reloaded: the keyboard keeps its memory.
void VirtualKeyboard::reloadStateFileIfChanged() {
    if (stateFile_.empty())
        return;
    const auto stamp = stateFileStamp();
    if (stamp && stamp != stateFileStamp_)
        loadStateFile();
}

// Writes the magic, the format byte, then the memory record as is. The stamp is taken after the
// write so that this keyboard's own save is not later mistaken for another program's.
bool VirtualKeyboard::saveStateFile() {
    if (stateFile_.empty())
        return true;
    std::vector<uint8_t> bytes(std::begin(kStateMagic), std::end(kStateMagic));
    bytes.push_back(kStateFormat);
    const auto *raw = reinterpret_cast<const uint8_t *>(&memory_);
    bytes.insert(bytes.end(), raw, raw + sizeof memory_);
    if (Result written = writeFileAtomically(stateFile_, bytes); !written) {
        saveError_ =
            "The virtual keyboard's state file " + stateFile_ + " could not be saved: " + written.message().english();
        return false;
    }
    saveError_.clear();
    stateFileStamp_ = stateFileStamp();
    return true;
}

} // namespace quenlar
