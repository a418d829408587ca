#pragma once
// What every quenlar-ctl command shares: exit statuses, the one-line error, the data folder, the
// keyboard connection, and the terminal's answers to the questions the core asks.

#include "CtlOptions.h"

#include "device/HidLink.h"
#include "keymap/HostKeyRecord.h"
#include "keymap/ProgramFolder.h"
#include "model/DataFolderLock.h"
#include "model/KeyNameTable.h"
#include "model/KeyboardState.h"
#include "model/UserPrompts.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenlar::ctl {

inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;     // the keyboard or a file failed, or the core refused
inline constexpr int kUsageError = 2; // the command line was wrong; nothing was done

// Prints "quenlar-ctl: MESSAGE" (a message's line breaks become blanks, its trailing ones go) and
// returns status.
int fail(const std::string &message, int status = kFailed);
// A core message as one line: inner line breaks become "; ", trailing ones are dropped.
std::string oneLine(std::string message);

struct Context {
    const CtlOptions &options;
    DataPaths paths;
    std::ostream &out;
};

// The keyboard the options name, with its trace. Nothing is opened before open().
class KeyboardSession {
public:
    explicit KeyboardSession(const CtlOptions &options);
    ~KeyboardSession();
    // Opens the trace file and both interfaces (the listener runs with onHostAction). Returns
    // kDone, or prints why not and returns the status to exit with. With needEvents false, an
    // open configuration interface is enough (reads only).
    // With quiet set, a missing keyboard is not reported (the caller carries on without one).
    int open(bool needEvents, KeyEventListener::HostActionHandler onHostAction = nullptr, bool quiet = false);
    HidLink &link() { return *link_; }
    HidTransport &transport() { return *transport_; }
    VirtualKeyboard *virtualKeyboard() { return virtual_; }

private:
    const CtlOptions &options_;
    std::unique_ptr<ReportTrace> trace_;
    std::unique_ptr<HidTransport> transport_;
    VirtualKeyboard *virtual_ = nullptr;
    RealSleeper sleeper_;
    std::unique_ptr<KeyboardLock> lock_; // the window and other quenlar-ctl wait for this one's sequences
    std::unique_ptr<HidLink> link_;
};

// "No keyboard found." with the system's reason when the keyboard was found but not opened.
std::string noKeyboardMessage(const CtlOptions &options, const HidLink &link);

// The transport the options name: the virtual keyboard (with its state file and faults) or USB;
// nullptr when this build has no USB support.
std::unique_ptr<HidTransport> makeTransport(const CtlOptions &options, VirtualKeyboard **virtualKeyboard = nullptr);

// The core's questions on a terminal, in the language of the options: confirmations are answered by --yes (without it
// the question is printed and answered no), notices are collected, and the file choosers return the paths given on the
// command line.
class TerminalPrompts final : public UserPrompts {
public:
    TerminalPrompts(bool yes, Language language) : yes_(yes), language_(language) {}
    bool confirm(const Text &text, const Text &caption) override;
    void inform(const Text &text, const Text &caption) override;
    std::string interfaceText(const Text &text) override;
    std::optional<std::filesystem::path> chooseFileToOpen(const std::string &filter) override;
    std::optional<std::filesystem::path> chooseFileToSave(const std::string &suggestedName,
                                                          const std::string &filter) override;
    // Files a key opens come from the command line; nothing asks for them in a terminal.
    std::optional<std::filesystem::path> chooseActionFile(const ChooserFilter &) override { return std::nullopt; }
    std::optional<std::filesystem::path> chooseFolder(const Text &) override { return std::nullopt; }

    std::optional<std::filesystem::path> fileToOpen;
    std::optional<std::filesystem::path> fileToSave;
    const std::vector<std::string> &notices() const { return notices_; }
    bool refusedConfirmation() const { return refused_; }
    // The first notice as one line, or the refused question; empty when there was neither.
    std::string problem() const;

private:
    bool yes_;
    Language language_;
    bool refused_ = false;
    std::string refusedQuestion_;
    std::vector<std::string> notices_;
};

// A key of the key table by its index (0..112) or its label ("F1", "Esc"). A label that several
// keys carry is refused with the indexes to choose from.
std::optional<int> parseKey(const std::string &text, std::string &error);
// A virtual-key code: a number (decimal or 0x hex, 1..255) or a name of the key-name table
// ("F1", "LCtrl", "A"), compared without case and without the names' trailing blank.
std::optional<uint8_t> parseVirtualKey(const std::string &text, const KeyNameTable &names, std::string &error);
// A key name without its trailing blanks.
std::string trimmedName(std::string_view name);

// The data folder's lock for a command that reads and changes the data files, held until the
// returned object goes; nullptr after printing who holds the folder.
std::unique_ptr<DataFolderLock> lockDataFolder(const Context &context);

// keymap.bin of the data folder into state and records (created when missing, as at the
// window's start). A failure prints its message and returns kFailed; a damaged file that was
// kept aside is named on stderr and the command goes on as after a first start.
int loadWorkingConfiguration(const Context &context, KeyboardState &state, HostKeyRecords &records);

// keymap.bin's state after the keyboard went from `before` to `after` (a command wrote it): the
// settings the keyboard changed take their new value, the others keep what keymap.bin holds,
// which may wait for the next apply. A keymap.bin made by this command (`keymapIsNew`) holds
// nothing of its own and takes `after` whole.
void takeIntoKeymap(KeyboardState &saved, bool keymapIsNew, const KeyboardState &before, const KeyboardState &after);

// keymap.bin holds the working configuration between runs, so what the keyboard took is saved
// there too, as the window saves it after every write. Only the settings the keyboard changed
// (from `before` to `after`) are taken: macro slots and key functions in keymap.bin that wait for
// the next apply, and the key records, stay as they are. A damaged keymap.bin is kept aside
// (`keptAside` says so) and a new one takes what the keyboard holds.
Result keepInKeymapFile(const Context &context, const KeyboardState &before, const KeyboardState &after,
                        const std::function<void(const Text &)> &keptAside);

} // namespace quenlar::ctl

#include "macro/MacroRecord.h"

namespace quenlar::ctl {

// MacroDefine.bin of the data folder into table. A missing file gives the empty table and is
// created only when `create` is set (as the window does at start); a failure prints its message
// and returns kFailed; a damaged file that was kept aside is named on stderr and the command goes
// on with the empty table.
int loadMacroTable(const Context &context, MacroTable &table, bool create);

} // namespace quenlar::ctl
