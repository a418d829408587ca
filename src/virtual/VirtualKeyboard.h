#pragma once
// A keyboard that lives inside the program: a HID transport that answers like the keyboard's
// firmware. The window and quenlar-ctl use it where no keyboard is plugged in, and the tests use
// it everywhere.
//
// It presents two interfaces (configuration: USB interface 3; events: declares input report 4),
// answers every query with a 9-byte frame (byte 1 = command code, checksummed like every frame),
// takes and gives the 64-byte blocks, ignores (and counts) commands whose checksum is wrong, and
// sends the acknowledgement 04 04 00 00 on its event interface after every completed write step (a
// set command, or the last block of a block write). A state file, when named, is loaded at
// construction and rewritten after every completed write, so the keyboard remembers its
// configuration across runs like the real one.
//
// The keyboard's firmware treats game-mode command 0x09 as a setting only between the two
// lighting commands that open and close a write (SetLighting phase 1 and 2); outside a write, the
// read sequences and the factory reset send it to wake the keyboard, and it changes nothing.
//
// Firmware varies between keyboards in what the protocol leaves open, and the virtual keyboard can
// play each known variant (VirtualFirmware) so that the link is shown to work with all. Two of them
// go beyond what the keyboard says back:
//   - reports-own-values comes from its factory with values the program's controls never produce
//     (factoryMemory), and on every closing lighting command (SetLighting phase 2) stores what it
//     got its own way: no direction (0) for a built-in effect of the effect table that has no
//     directions, colour 0 for a custom effect (codes 51 and up), everything else as sent.
//   - silent-reset does not acknowledge the factory reset nor the two game-mode commands that
//     follow it; it resets all the same.
// The keyboard's factory reset restores the factory memory of the firmware it plays. A keyboard
// that still holds the factory memory it was built with (no state file loaded, nothing written
// since) takes the factory memory of the firmware it is given, so that a new state file starts
// from the factory configuration of the firmware chosen.
//
// Several programs may use one state file (a second quenlar-ctl beside the window): before it
// takes a command outside a write, the keyboard reloads the file if another program rewrote it
// since this one last loaded or saved it, as one real keyboard would hold what either program wrote.
//
// For tests it records every report it received and can misbehave on demand: drop acknowledgements
// (a keyboard that completes no write step, since the acknowledgement is its word that it did),
// delay them, cut a block read short or deliver it late, answer queries with wrong bytes, and be
// unplugged.

#include "device/CommandReport.h"
#include "device/HidTransport.h"
#include "virtual/VirtualFirmware.h"
#include "virtual/VirtualKeyboardMemory.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenlar {

// Misbehaviour on demand. Every "at" counts from 0, from the moment the faults were set: the
// write steps the keyboard completes, the commands it receives, the queries it answers, the block
// reads it serves. -1 means every one.
struct VirtualKeyboardFaults {
    // Write steps not completed, hence not acknowledged (the acknowledgement is the keyboard's
    // word that it completed the step): every one, or from step `writeStepsBeforeDrop` on.
    bool dropAcknowledgements = false;
    int writeStepsBeforeDrop = -1;
    // Acknowledgements that arrive late: every one, or only that of write step `delayedAcknowledgementAt`.
    std::chrono::milliseconds acknowledgementDelay{0};
    int delayedAcknowledgementAt = -1;
    // The cable is pulled as command number `commandsBeforeUnplug` arrives (it is not taken).
    int commandsBeforeUnplug = -1;
    // Block reads that deliver only `blocksBeforeCut` blocks: every one, or only read `cutBlockReadAt`.
    int blocksBeforeCut = -1;
    int cutBlockReadAt = -1;
    // Answers garbled on the way (data bytes inverted, checksum no longer matching): every one,
    // or only that of query `wrongAnswerAt`.
    bool wrongAnswers = false;
    int wrongAnswerAt = -1;
    // The blocks of block read `lateBlockReadAt` (or every one, with -1 and a delay) come
    // `lateBlockDelay` after their command.
    std::chrono::milliseconds lateBlockDelay{0};
    int lateBlockReadAt = -1;
    // The firmware variant, and how late the late-acks firmware acknowledges.
    VirtualFirmware firmware = VirtualFirmware::AcknowledgeAll;
    std::chrono::milliseconds lateAcknowledgement{900};
};

// What the keyboard did since its faults were last set.
struct VirtualKeyboardCounters {
    int commands = 0;
    int writeSteps = 0;
    int queries = 0;
    int blockReads = 0;
};

struct ReceivedReport {
    enum class Kind { Feature, Output };
    Kind kind;
    std::vector<uint8_t> bytes;
};

class VirtualKeyboard final : public HidTransport {
public:
    static constexpr char kConfigPath[] = "virtual:quenlar/config";
    static constexpr char kEventPath[] = "virtual:quenlar/event";

    // An empty path keeps the configuration in memory only.
    explicit VirtualKeyboard(std::string stateFile = {});
    ~VirtualKeyboard() override;

    std::vector<HidInterfaceInfo> enumerate() override;
    std::unique_ptr<HidHandle> open(const std::string &path) override;

    // --- what a person does to a keyboard ----------------------------------------------------
    // Presses the key with this key-table index. A key whose action is "report to the computer"
    // (kind 10) sends 04 01 vk 00 on the event interface; returns whether it did.
    bool pressKey(int keyIndex);
    // Pulls the cable: every open handle fails from now on, and the interfaces disappear.
    void unplug();
    void plug();
    bool plugged() const;
    // Told of every unplug (false) and plug (true), like the system's device notices.
    void setPlugListener(std::function<void(bool plugged)> listener);

    // --- inspection and faults ---------------------------------------------------------------
    VirtualKeyboardMemory memory() const;
    void setMemory(const VirtualKeyboardMemory &memory);
    VirtualKeyboardFaults faults() const;
    void setFaults(const VirtualKeyboardFaults &faults);
    // Changes the firmware variant only (the faults and their counters are kept). Like setFaults,
    // gives a keyboard that still holds the factory memory it was built with the new firmware's.
    void setFirmware(VirtualFirmware firmware);
    std::vector<ReceivedReport> received() const;
    void clearReceived();
    int badChecksumCount() const;
    // Acknowledgements on their way or delivered (those lost to a pulled cable are not counted).
    int acknowledgementsSent() const;
    VirtualKeyboardCounters counters() const;
    // Why the state file could not be read or cannot be saved; empty when all went well.
    std::string stateFileError() const;
    // False while the state file cannot be saved: when the keyboard is made, its folder is missing
    // or cannot be written, or something other than a file is in its place; later, the last save
    // failed. stateFileError() says why. Such a keyboard acknowledges no write, as one whose memory
    // failed would not: what it is sent would be gone with the program.
    bool canSaveState() const;

    // --- handle side (called by the handles this transport opens) ----------------------------
    enum class Interface { Config, Event };
    int sendFeatureReport(Interface which, unsigned generation, std::span<const uint8_t> report);
    int getFeatureReport(Interface which, unsigned generation, std::span<uint8_t> buffer);
    int write(Interface which, unsigned generation, std::span<const uint8_t> report);
    int read(Interface which, unsigned generation, std::span<uint8_t> buffer, int timeoutMs);

private:
    using Clock = std::chrono::steady_clock;
    // An input report on its way to the computer; it can be read from `availableAt` on.
    struct PendingInput {
        Clock::time_point availableAt;
        std::vector<uint8_t> bytes;
    };
    // Which version of the state file this keyboard last loaded or saved.
    struct FileStamp {
        unsigned long long device = 0, inode = 0;
        long long size = -1, modifiedNs = 0;
        friend bool operator==(const FileStamp &, const FileStamp &) = default;
    };
    struct PendingBlockWrite {
        uint8_t *target = nullptr;
        std::size_t size = 0;
        int blocks = 0;
        int received = 0;
        std::vector<uint8_t> data;
    };

    bool handleAlive(unsigned generation) const { return plugged_ && generation == generation_; }
    // Pulls the cable with the lock held; the caller tells the plug listener once it let go.
    bool unplugLocked();
    void tellPlugListener(bool plugged);
    void deliverPendingNotice(std::unique_lock<std::mutex> &lock);
    void handleCommand(const CommandReport &command);
    void answer(uint8_t code, std::array<uint8_t, 6> data);
    void answerQuery(uint8_t code, std::array<uint8_t, 6> data);
    void queueBlocks(const uint8_t *source, std::size_t size, int blocks);
    void expectBlocks(uint8_t *target, std::size_t size, int blocks);
    // Saves the state file and, unless the firmware keeps quiet about this step, acknowledges it.
    void completedWrite(bool acknowledge = true);
    void sendEvent(std::vector<uint8_t> bytes, Clock::duration delay);
    void typeSomething();
    // The firmware changes to `firmware`: a keyboard still as it was built takes its factory memory.
    void changeFirmware(VirtualFirmware firmware);
    // What the reports-own-values firmware makes of the closing lighting command.
    void storeLightingOwnWay();
    void loadStateFile();
    void reloadStateFileIfChanged();
    std::optional<FileStamp> stateFileStamp() const;
    // False when the state file could not be written (saveError_ says why).
    bool saveStateFile();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string stateFile_;
    std::string stateFileError_; // the state file could not be read
    std::string saveError_;      // the state file cannot be saved
    VirtualKeyboardMemory memory_;
    VirtualKeyboardFaults faults_;
    bool plugged_ = true;
    unsigned generation_ = 1;
    bool inWrite_ = false; // between SetLighting phase 1 and phase 2
    // The memory is the factory memory the keyboard was built with, unless it changed since: no
    // state file was loaded and no memory was set.
    bool builtMemory_ = true;
    int resetFollowUps_ = 0; // game-mode commands still to come after a factory reset
    bool unplugNoticePending_ = false;
    CommandReport answer_{};
    std::optional<FileStamp> stateFileStamp_; // none: the file was never loaded or saved
    std::deque<PendingInput> configInput_;
    std::deque<PendingInput> eventInput_;
    std::size_t typed_ = 0; // how far the typing firmware's user got through the script
    PendingBlockWrite blockWrite_;
    std::vector<ReceivedReport> received_;
    int badChecksums_ = 0;
    int acknowledgements_ = 0;
    // Counted since the faults were set.
    int stepsSinceFaults_ = 0;
    int commandsSinceFaults_ = 0;
    int queriesSinceFaults_ = 0;
    int blockReadsSinceFaults_ = 0;
    std::function<void(bool)> plugListener_;
};

} // namespace quenlar
