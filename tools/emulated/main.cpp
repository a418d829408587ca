// quenlar-emulated-keyboard: runs a command with the keyboard emulated at the kernel boundary,
// like umockdev-run with the keyboard's firmware model behind the device nodes.
//
//   quenlar-emulated-keyboard [OPTIONS] -- COMMAND [ARGS...]
//
// Exit status: the command's, 124 when it overran --timeout, 77 when umockdev cannot build the
// testbed on this machine, 2 for a wrong command line.

#include "EmulatedKeyboard.h"

#include "model/KeyTable.h"
#include "options/SharedOptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace quenlar;
using namespace quenlar::emulated;

namespace {

// One scheduled event, due when the milliseconds since the fork reach atMs; key is read only for
// Press and report only for Input, and the main loop carries out each action once.
struct Action {
    long atMs;
    enum class Kind { Press, Input, Unplug, Plug, Stop } kind;
    int key = 0;
    std::vector<uint8_t> report;
};

// Accepts only a whole non-negative decimal number: "250" gives 250, while "", "25ms" and "-3"
// give nothing. The empty check is needed because strtol on "" leaves end at the terminator, so
// *end alone would accept it.
std::optional<long> number(const std::string &text) {
    char *end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || value < 0)
        return std::nullopt;
    return value;
}

// "VALUE@MS"
bool splitAt(const std::string &text, std::string &value, long &ms) {
    // The last '@' splits the text, so "a@b@100" gives the value "a@b" and 100 ms.
    const auto at = text.rfind('@');
    if (at == std::string::npos)
        return false;
    const auto parsed = number(text.substr(at + 1));
    value = text.substr(0, at);
    // ms becomes -1 when the time is not a number; the caller sees false in that case and does not
    // use it.
    ms = parsed.value_or(-1);
    return parsed.has_value() && !value.empty();
}

// Text that parses as a number is taken as an index and is never tried as a label, so an
// out-of-range number such as kKeyCount fails. Any other text is matched against the labels, and
// the first key whose label matches wins.
std::optional<int> keyIndex(const std::string &text) {
    if (const auto index = number(text))
        return *index < kKeyCount ? std::optional<int>(static_cast<int>(*index)) : std::nullopt;
    for (int i = 0; i < kKeyCount; ++i)
        if (keyAt(i).label == text)
            return i;
    return std::nullopt;
}

// Spaces are dropped first, so "01 0A" and "010A" both give {0x01, 0x0A}. After that, an empty or
// odd-length string is rejected, and any pair that is not fully hex fails the *end check.
std::optional<std::vector<uint8_t>> hexBytes(std::string text) {
    std::erase(text, ' ');
    if (text.empty() || text.size() % 2)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        char *end = nullptr;
        const std::string pair = text.substr(i, 2);
        bytes.push_back(static_cast<uint8_t>(std::strtoul(pair.c_str(), &end, 16)));
        if (*end)
            return std::nullopt;
    }
    return bytes;
}

// The 2 returned here becomes the process's exit status for any command-line problem.
int usage(const std::string &problem, const CLI::App &app) {
    std::cerr << "quenlar-emulated-keyboard: " << problem << "\n" << app.help();
    return 2;
}

} // namespace

// The steps run in this order: parse the options, turn them into a list of timed actions, build
// the testbed, fork the command with the testbed's environment, then poll every 5 ms to run due
// actions, enforce the timeout and report how the command ended.
int main(int argc, char **argv) {
    CLI::App app("quenlar-emulated-keyboard [OPTIONS] -- COMMAND [ARGS...]\n"
                 "Runs COMMAND with the Quenlar keyboard emulated at the kernel boundary (umockdev):\n"
                 "a USB device with interfaces 0-3 and one hidraw node each, answered by the firmware model.",
                 "quenlar-emulated-keyboard");
    std::string product = "a131";
    std::string stateFile;
    options::SharedOptionWords shared;
    bool noOtherDevice = false, printEnv = false;
    std::vector<std::string> presses, inputs, replugs;
    std::vector<int> denied;
    std::vector<long> stops;
    long timeoutS = 120;
    std::vector<std::string> command;
    app.add_option("--product", product, "the keyboard's product id")
        ->check(CLI::IsMember({"a131", "0001"}))
        ->capture_default_str();
    app.add_option("--state", stateFile, "the firmware model's state file (kept in memory without it)")
        ->type_name("FILE");
    options::addValueOption(app, "--firmware", shared.firmware,
                            "how the firmware behaves: " + options::firmwareNames(", ") + " (acknowledge-all)")
        ->type_name("NAME");
    app.add_flag("--no-other-device", noOtherDevice, "leave out the other 04D9 keyboard (04D9:1702)");
    app.add_option("--press", presses, "press a key (index or label) of the keyboard MS ms after the start")
        ->type_name("KEY@MS");
    app.add_option("--input", inputs, "send the input report HEX (id first) on interface 1 after MS ms")
        ->type_name("HEX@MS");
    app.add_option("--replug-after", replugs, "unplug after MS ms, plug in again GAP ms later (1000)")
        ->type_name("MS[:GAP]");
    app.add_option("--deny-open", denied, "the node of interface N cannot be opened")
        ->check(CLI::Range(0, EmulatedKeyboard::kInterfaceCount - 1))
        ->type_name("N");
    app.add_option("--stop-after", stops, "interrupt COMMAND (SIGINT) after MS ms")
        ->check(CLI::NonNegativeNumber)
        ->type_name("MS");
    app.add_option("--timeout", timeoutS, "kill COMMAND after S seconds")
        ->check(CLI::PositiveNumber)
        ->capture_default_str()
        ->type_name("S");
    app.add_flag("--print-env", printEnv, "print the environment COMMAND runs with");
    app.add_option("command", command, "the command to run, after --")->type_name("COMMAND [ARGS...]");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError &error) {
        return usage(error.what(), app);
    }

    EmulatedKeyboardOptions options;
    // IsMember admits only "a131" and "0001", so anything other than "a131" here is 0x0001.
    options.productId = product == "a131" ? 0xA131 : 0x0001;
    options.stateFile = stateFile;
    options.withOtherDevice = !noOtherDevice;
    options::SharedOptions chosen;
    if (std::string error; !options::toSharedOptions(shared, chosen, error))
        return usage(error, app);
    const VirtualFirmware firmware = chosen.firmware;

    std::vector<Action> actions;
    std::string text;
    long ms = 0;
    // text and ms are reused for every option; a failure in any entry returns before the testbed
    // exists.
    for (const std::string &press : presses) {
        std::optional<int> key;
        if (!splitAt(press, text, ms) || !(key = keyIndex(text)))
            return usage("--press takes KEY@MS with a key index or label", app);
        actions.push_back({ms, Action::Kind::Press, *key, {}});
    }
    for (const std::string &input : inputs) {
        std::optional<std::vector<uint8_t>> report;
        if (!splitAt(input, text, ms) || !(report = hexBytes(text)))
            return usage("--input takes HEX@MS", app);
        actions.push_back({ms, Action::Kind::Input, 0, *report});
    }
    for (const std::string &replug : replugs) {
        const auto colon = replug.find(':');
        const auto after = number(replug.substr(0, colon));
        // Without a colon the gap is 1000 ms, so "500" unplugs at 500 ms and plugs at 1500 ms, and
        // "500:200" plugs at 700 ms.
        const auto gap = colon == std::string::npos ? std::optional<long>(1000) : number(replug.substr(colon + 1));
        if (!after || !gap)
            return usage("--replug-after takes MS or MS:GAP", app);
        actions.push_back({*after, Action::Kind::Unplug, 0, {}});
        actions.push_back({*after + *gap, Action::Kind::Plug, 0, {}});
    }
    for (const long stop : stops)
        actions.push_back({stop, Action::Kind::Stop, 0, {}});
    // This is checked after the actions, so a malformed action is reported ahead of a missing
    // command.
    if (command.empty())
        return usage("no command given", app);
    // The pointers point into command's strings, so command must stay unchanged until execvp; the
    // trailing null is the end marker that execvp needs.
    std::vector<char *> commandLine;
    for (std::string &word : command)
        commandLine.push_back(word.data());
    commandLine.push_back(nullptr);
    // Only the udev events of replugging need the preload here; without it each request on the
    // nodes costs less, which the timing of the link through this keyboard shows.
    if (std::any_of(actions.begin(), actions.end(), [](const Action &a) { return a.kind == Action::Kind::Unplug; }))
        runUnderPreload(argv);

    std::string error;
    // A testbed that cannot be built ends the run with 77 before any fork.
    auto emulated = EmulatedKeyboard::create(options, error);
    if (!emulated) {
        std::cerr << "quenlar-emulated-keyboard: " << error << "\n";
        return 77;
    }
    // Firmware behaviour and denied nodes are set before the environment is read and before the
    // fork, so they are in place from the command's first access.
    emulated->keyboard().setFirmware(firmware);
    for (int n : denied)
        emulated->denyOpen(n);
    const auto environment = emulated->environment();
    if (printEnv) {
        for (const auto &setting : environment)
            std::cout << setting << "\n";
        for (int i = 0; i < EmulatedKeyboard::kInterfaceCount; ++i)
            std::cout << "# interface " << i << ": " << emulated->nodePath(i) << "\n";
        // The flush puts these lines out before the child starts; otherwise the child inherits
        // them unwritten in its copy of the buffer.
        std::cout.flush();
    }

    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("quenlar-emulated-keyboard: fork");
        return 1;
    }
    // Each setting is split at its first '=' and overrides any inherited value. If exec fails, the
    // child leaves with 127 through _exit, which skips the parent's atexit handlers and stdio
    // flushing.
    if (child == 0) {
        for (const auto &setting : environment) {
            const auto eq = setting.find('=');
            ::setenv(setting.substr(0, eq).c_str(), setting.substr(eq + 1).c_str(), 1);
        }
        ::execvp(commandLine[0], commandLine.data());
        std::fprintf(stderr, "quenlar-emulated-keyboard: cannot run %s: %s\n", commandLine[0], std::strerror(errno));
        ::_exit(127);
    }
    // Hand Ctrl+C and termination on to the command.
    static pid_t forwardTo = child;
    auto forward = [](int signal) { ::kill(forwardTo, signal); };
    std::signal(SIGINT, forward);
    std::signal(SIGTERM, forward);

    const auto start = std::chrono::steady_clock::now();
    std::vector<bool> done(actions.size(), false);
    for (;;) {
        int status = 0;
        // With WNOHANG the call returns 0 while the command runs. A signal death maps to 128 plus
        // the signal number, for example 130 for SIGINT.
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        const long elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
        // The command is killed with SIGKILL and reaped before returning 124, so no zombie
        // outlives the tool.
        if (elapsed > std::chrono::seconds(timeoutS)) {
            std::cerr << "quenlar-emulated-keyboard: " << command[0] << " ran longer than " << timeoutS
                      << " s; killed\n";
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return 124;
        }
        // The actions are not sorted. Every pass checks all of them, so timing is only as exact as
        // the 5 ms sleep plus the work done in a pass. Actions due in the same pass run in list
        // order: presses, inputs, replugs, then stops.
        for (std::size_t i = 0; i < actions.size(); ++i) {
            if (done[i] || actions[i].atMs > elapsedMs)
                continue;
            done[i] = true;
            switch (actions[i].kind) {
            case Action::Kind::Press:
                // A key that does not report only triggers a warning, and the remaining actions
                // still run.
                if (!emulated->keyboard().pressKey(actions[i].key))
                    std::cerr << "quenlar-emulated-keyboard: key " << actions[i].key
                              << " does not report to the computer\n";
                break;
            case Action::Kind::Input:
                // Input reports always go to the event interface; no option chooses another
                // interface.
                emulated->sendInput(EmulatedKeyboard::kEventInterface, actions[i].report);
                break;
            case Action::Kind::Unplug:
                emulated->unplug();
                break;
            case Action::Kind::Plug:
                emulated->plug();
                break;
            // The SIGINT goes straight to the child, the same way the forwarding handler passes on
            // Ctrl+C.
            case Action::Kind::Stop:
                ::kill(child, SIGINT);
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
