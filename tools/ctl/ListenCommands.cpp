// listen: the key event listener and the host actions without the window; it follows the
// keyboard being unplugged and plugged in again. It carries out host-action keys only while it
// holds the keyboard's host-action lock (device/HostActionLock.h); while the window or another
// listen holds it, this one says so, ignores host-action reports and takes over when that one ends.
// virtual press KEY: a finger for the virtual keyboard of another quenlar-ctl.
//
// A virtual keyboard lives inside one process, so a press from another process travels through
// a small file beside the state file, "<STATE_FILE>.presses": `virtual press` appends the key's
// index on a line of its own, and every `listen` on the same state file reads the lines added
// since it started and presses those keys on its keyboard, as every program that opens a USB
// keyboard hears each of its reports.

#include "CommandLine.h"
#include "KeyboardFollower.h"

#include "device/HostActionLock.h"
#include "keymap/ConfigurationCheck.h"
#include "keymap/HostAction.h"
#include "keymap/KeymapFile.h"
#include "model/KeyTable.h"
#include "platform/Shell.h"
#ifdef QUENLAR_HAVE_HIDAPI
#include "platform/UsbDeviceNotices.h"
#endif

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace quenlar::ctl {

namespace {

std::atomic<bool> stopRequested{false};

extern "C" void requestStop(int) {
    stopRequested = true;
}

std::string pressFile(const std::string &stateFile) {
    return stateFile + ".presses";
}

// The presses appended to the press file since the last look: whole lines after `offset`.
class PressReader {
public:
    explicit PressReader(std::string stateFile) : file_(pressFile(stateFile)) {
        std::error_code error;
        const auto size = std::filesystem::file_size(file_, error);
        offset_ = error ? 0 : size; // presses made before this listen started are not its own
    }

    std::vector<int> take() {
        std::vector<int> keys;
        std::ifstream in(file_, std::ios::binary);
        if (!in)
            return keys;
        in.seekg(0, std::ios::end);
        const auto size = static_cast<std::uintmax_t>(in.tellg());
        if (size < offset_)
            offset_ = 0; // the file was started afresh
        in.seekg(static_cast<std::streamoff>(offset_));
        std::string text(size - offset_, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(in.gcount()));
        const auto end = text.rfind('\n');
        if (end == std::string::npos)
            return keys; // a line still being written
        offset_ += end + 1;
        std::istringstream lines(text.substr(0, end + 1));
        for (int key; lines >> key;)
            if (key >= 0 && key < kKeyCount)
                keys.push_back(key);
        return keys;
    }

private:
    std::string file_;
    std::uintmax_t offset_ = 0;
};

const char *outcomeText(HostActionOutcome outcome) {
    switch (outcome) {
    case HostActionOutcome::NoRecord:
        return "no key has a host action for this code";
    case HostActionOutcome::NothingToOpen:
        return "the stored path names no file";
    case HostActionOutcome::Started:
        return "started";
    case HostActionOutcome::Failed:
        return "could not be started (no opener or program to run)";
    }
    return "";
}

// The host action of the key that reported `code`. keymap.bin is read again for every key, so
// assignments made meanwhile count; a file damaged meanwhile is ignored here (and kept aside at
// the next start), and the records read at the start count instead.
HostActionOutcome carryOut(const Context &context, const HostKeyRecords &atStart, DesktopShell &shell, uint32_t code) {
    auto current = std::make_unique<HostKeyRecords>();
    KeyboardState unused;
    const auto bytes = readConfigurationFile(context.paths.keymapFile());
    if (bytes && !configurationProblem(*bytes))
        takeKeymapFileBytes(*bytes, KeymapLoadMode::RecordsOnly, unused, *current);
    else
        *current = atStart;
    fillVirtualKeys(*current);
    return runHostAction(code, *current, shell);
}

std::string carrierName(const LockHolder &carrier) {
    if (carrier.process == 0)
        return carrier.program;
    return carrier.program + " (process " + std::to_string(carrier.process) + ")";
}

// Whether this listen carries out host-action keys now, and if not why, as one line.
std::string roleLine(const HostActionLock &lock) {
    switch (lock.role()) {
    case HostActionLock::Role::Carrying:
        return "Carrying out host-action keys.";
    case HostActionLock::Role::Waiting:
        return "Waiting: " + carrierName(lock.carrier()) +
               " carries out host-action keys; this listen takes over when it ends.";
    case HostActionLock::Role::Unusable: {
        const LockAttempt problem = lock.problem();
        return "host-action keys are not carried out: the lock file " + problem.file +
               " cannot be used: " + problem.reason.english();
    }
    }
    return {};
}

// udev's notices of the keyboard leaving and coming back, where this build and device have them.
class UsbWatch {
public:
    explicit UsbWatch([[maybe_unused]] bool wanted) {
#ifdef QUENLAR_HAVE_HIDAPI
        if (wanted)
            usb_ = std::make_unique<UsbDeviceNotices>();
#endif
    }
    // Hands the notices of the next 50 ms to the follower (or just waits, without udev).
    void wait([[maybe_unused]] KeyboardFollower &follower) {
#ifdef QUENLAR_HAVE_HIDAPI
        if (usb_ && usb_->isActive()) {
            for (DeviceNotice notice : usb_->wait(50))
                follower.notice(notice);
            return;
        }
#endif
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

private:
#ifdef QUENLAR_HAVE_HIDAPI
    std::unique_ptr<UsbDeviceNotices> usb_;
#endif
};

// Until Ctrl+C: the keyboard's leaving and return (udev's notices, or the virtual keyboard's
// cable) drive the follower, and presses from `virtual press` reach the virtual keyboard.
void followUntilStopped(const Context &context, KeyboardSession &session, KeyboardFollower &follower, UsbWatch &usb) {
    VirtualKeyboard *keyboard = session.virtualKeyboard();
    if (keyboard)
        keyboard->setPlugListener(
            [&follower](bool plugged) { follower.notice(plugged ? DeviceNotice::Arrived : DeviceNotice::Removed); });
    std::optional<PressReader> presses;
    if (keyboard && !context.options.stateFile.empty())
        presses.emplace(context.options.stateFile);
    auto lastTry = std::chrono::steady_clock::now();
    while (!stopRequested) {
        usb.wait(follower);
        if (presses)
            for (int key : presses->take())
                keyboard->pressKey(key);
        // The listener ends when its interface fails: the keyboard is going, whether or not the
        // notice came yet.
        if (!follower.waitingForReturn() && !session.link().listenerRunning())
            follower.notice(DeviceNotice::Removed);
        follower.act();
        // While the keyboard is away, look for it every two seconds as well: an arrival whose
        // notice was missed (or, without udev, never comes) must not leave listen waiting.
        if (follower.waitingForReturn() && std::chrono::steady_clock::now() - lastTry >= std::chrono::seconds(2)) {
            lastTry = std::chrono::steady_clock::now();
            follower.retry();
        }
    }
    if (keyboard)
        keyboard->setPlugListener({});
}

int runListen(Context &context) {
    DesktopShell shell;
    KeyboardState state;
    auto records = std::make_unique<HostKeyRecords>();
    if (int status = loadWorkingConfiguration(context, state, *records); status != kDone)
        return status;
    std::mutex outputMutex;
    auto print = [&](const std::string &line) {
        std::lock_guard lock(outputMutex);
        context.out << line << std::endl;
    };
    HostActionLock hostActions(
        hostActionLockOptions("quenlar-ctl listen", context.options.virtualDevice, context.options.stateFile),
        [&] { print(roleLine(hostActions)); });
    auto onHostAction = [&](uint32_t code) {
        char text[32];
        std::snprintf(text, sizeof text, "key 0x%02X: ", code & 0xFF);
        if (!hostActions.carries()) {
            print(text + std::string("left to ") + carrierName(hostActions.carrier()));
            return;
        }
        const HostActionOutcome outcome = carryOut(context, *records, shell, code);
        print(text + std::string(outcomeText(outcome)));
    };
    // Whether this listen carries out host-action keys is settled before the keyboard reports.
    if (hostActions.start() == HostActionLock::Role::Unusable)
        return fail(roleLine(hostActions));
    // udev's notices are watched before the keyboard is opened, so that a keyboard leaving and
    // coming back at any moment after "Listening" is seen.
    UsbWatch usb(!context.options.virtualDevice);
    KeyboardSession session(context.options);
    if (int status = session.open(true, onHostAction); status != kDone)
        return status;
    stopRequested = false;
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    print("Listening for host-action keys; Ctrl+C stops.");
    if (hostActions.role() == HostActionLock::Role::Waiting)
        print(roleLine(hostActions));
    KeyboardFollower follower(session.link(), onHostAction, print);
    followUntilStopped(context, session, follower, usb);
    return kDone; // the listener stops with the session, before the lock goes to a program waiting
}

int pressVirtualKey(Context &context, const std::string &keyText) {
    if (!context.options.virtualDevice || context.options.stateFile.empty())
        return fail("virtual press needs --device=virtual:STATE_FILE", kUsageError);
    std::string error;
    const auto key = parseKey(keyText, error);
    if (!key)
        return fail(error, kUsageError);
    VirtualKeyboard keyboard(context.options.stateFile);
    if (!keyboard.stateFileError().empty())
        return fail(keyboard.stateFileError());
    // Pressing this copy tells whether the key reports to the computer; only such a key has
    // anything to deliver.
    if (!keyboard.pressKey(*key))
        return fail("key " + keyText + " does not report to the computer (give it a host action with assign)");
    const std::string file = pressFile(context.options.stateFile);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return fail("cannot write " + file);
    const std::string line = std::to_string(*key) + "\n";
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    if (!written)
        return fail("cannot write " + file);
    context.out << "Pressed key " << *key << " (" << keyAt(*key).label << ").\n";
    return kDone;
}

} // namespace

void addListenCommands(CommandLine &commandLine, CLI::App &program) {
    commandLine.add(program, "listen", "carry out host-action keys until interrupted",
                    {"  Runs the key event listener: keys assigned sound, program, file or folder open it on this\n"
                     "  computer. Stops on Ctrl+C. One program carries out these keys: while the window or\n"
                     "  another listen does, this one says so, waits and takes over when that one ends.\n",
                     {},
                     "listen takes no arguments"},
                    runListen);
    auto key = std::make_shared<std::string>();
    auto &virtualCommand = commandLine.add(
        program, "virtual", "press a key of the virtual keyboard",
        {"  With --device=virtual:STATE_FILE: presses KEY on the virtual keyboard; a quenlar-ctl listen\n"
         "  on the same state file carries out its host action.\n",
         {"quenlar-ctl --device=virtual:keyboard.state assign F5 folder ~/Music",
          "quenlar-ctl --device=virtual:keyboard.state virtual press F5"},
         "usage: quenlar-ctl --device=virtual:STATE_FILE virtual press KEY"});
    commandLine.add(virtualCommand, "press", "", {}, [key](Context &context) { return pressVirtualKey(context, *key); })
        .add_option("key", *key, "a key label or index")
        ->required()
        ->type_name("KEY");
}

} // namespace quenlar::ctl
