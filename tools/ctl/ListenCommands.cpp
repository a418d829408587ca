// listen: the key event listener and the host actions without the window; it follows the
// keyboard being unplugged and plugged in again.
// virtual press KEY: a finger for the virtual keyboard of another quenlar-ctl.
//
// A virtual keyboard lives inside one process, so a press from another process travels through
// a small file beside the state file, "<STATE_FILE>.presses": `virtual press` appends the key's
// index on a line of its own, and a `listen` on the same state file takes the file away (by
// renaming it) and presses those keys on its keyboard.

#include "CommandLine.h"
#include "KeyboardFollower.h"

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

std::vector<int> takePresses(const std::string &stateFile) {
    const std::string file = pressFile(stateFile);
    const std::string taken = file + ".taken." + std::to_string(::getpid());
    std::vector<int> keys;
    if (std::rename(file.c_str(), taken.c_str()) != 0)
        return keys;
    std::ifstream in(taken);
    for (int key; in >> key;)
        if (key >= 0 && key < kKeyCount)
            keys.push_back(key);
    std::error_code error;
    std::filesystem::remove(taken, error);
    return keys;
}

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
    auto lastTry = std::chrono::steady_clock::now();
    while (!stopRequested) {
        usb.wait(follower);
        if (keyboard && !context.options.stateFile.empty())
            for (int key : takePresses(context.options.stateFile))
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
    auto onHostAction = [&](uint32_t code) {
        const HostActionOutcome outcome = carryOut(context, *records, shell, code);
        char text[32];
        std::snprintf(text, sizeof text, "key 0x%02X: ", code & 0xFF);
        print(text + std::string(outcomeText(outcome)));
    };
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
    KeyboardFollower follower(session.link(), onHostAction, print);
    followUntilStopped(context, session, follower, usb);
    return kDone;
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
                     "  computer. Stops on Ctrl+C.\n",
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
