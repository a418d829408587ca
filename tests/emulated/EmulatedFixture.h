#pragma once
// What the tests of the emulated keyboard share: the testbed in this process, the unchanged
// programs (quenlar-ctl, quenlar-uk) as child processes under umockdev's preload, every wait
// with a deadline, and the same commands on the in-process virtual keyboard for comparison.

#include "EmulatedKeyboard.h"
#include "keymap/TempFolder.h"
#include "model/KeyTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quenlar::testing {

inline std::string readText(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A program started in the background with extra environment settings, its standard output and
// error in files. Killed when still running at the end.
class Child {
public:
    Child(const std::string &program, const std::vector<std::string> &args, const std::vector<std::string> &environment,
          const std::filesystem::path &outputBase)
        : out_(outputBase.string() + ".out"), err_(outputBase.string() + ".err") {
        // Everything the child needs is made before fork(): this process has threads.
        std::vector<std::string> settings = environment;
        for (char **entry = environ; *entry; ++entry) {
            const std::string setting = *entry;
            const auto name = setting.substr(0, setting.find('=') + 1);
            if (std::none_of(environment.begin(), environment.end(),
                             [&](const auto &s) { return s.rfind(name, 0) == 0; }))
                settings.push_back(setting);
        }
        std::vector<std::string> words{program};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char *> argv, envp;
        for (auto &word : words)
            argv.push_back(word.data());
        for (auto &setting : settings)
            envp.push_back(setting.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        const int out = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int err = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out, 1);
            ::dup2(err, 2);
            ::dup2(in, 0);
            ::execve(program.c_str(), argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(out);
        ::close(err);
        ::close(in);
    }
    ~Child() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    pid_t pid() const { return pid_; }
    std::string out() const { return readText(out_); }
    std::string err() const { return readText(err_); }
    bool running() {
        if (ended_)
            return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            ended_ = true;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return !ended_;
    }
    bool waitForOutput(const std::string &text, std::chrono::milliseconds limit) const {
        return waitUntil([&] { return out().find(text) != std::string::npos; }, limit);
    }
    // The exit status, or -1 when it did not end in time (it is killed then).
    int wait(std::chrono::milliseconds limit) {
        if (!waitUntil([&] { return !running(); }, limit)) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            ended_ = true;
            return -1;
        }
        return status_;
    }
    int interrupt(std::chrono::milliseconds limit) {
        if (running())
            ::kill(pid_, SIGINT);
        return wait(limit);
    }

private:
    std::string out_;
    std::string err_;
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = -1;
};

struct Outcome {
    int status = -1; // -1: it did not end within its time
    std::string out;
    std::string err;
};

inline constexpr std::chrono::seconds kCommandTime{60};

inline Outcome runToEnd(const std::string &program, const std::vector<std::string> &args,
                        const std::vector<std::string> &environment, const std::filesystem::path &outputBase) {
    Child child(program, args, environment, outputBase);
    Outcome outcome;
    outcome.status = child.wait(kCommandTime);
    outcome.out = child.out();
    outcome.err = child.err();
    if (outcome.status == -1)
        outcome.err += "\n(" + program + " did not end within " + std::to_string(kCommandTime.count()) + " s)";
    return outcome;
}

// The lines of a report trace without their times; event lines (whose place among the others
// depends on timing) left out.
inline std::vector<std::string> traceLines(const std::string &trace) {
    std::vector<std::string> lines;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const auto blank = line.find(' ');
        if (blank == std::string::npos)
            continue;
        line.erase(0, blank + 1);
        if (line.rfind("< event", 0) != 0)
            lines.push_back(line);
    }
    return lines;
}

// The index of the key with this label in the key table, -1 when there is none.
inline int keyIndex(const std::string &label) {
    for (int i = 0; i < kKeyCount; ++i)
        if (keyAt(i).label == label)
            return i;
    return -1;
}

// The emulated keyboard, a data folder, and quenlar-ctl --device=hid run on it.
class EmulatedKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override { start({}); }

    // Builds the testbed (again) with these options; skips the test where umockdev cannot.
    void start(emulated::EmulatedKeyboardOptions options) {
        emulated_.reset();
        std::string error;
        emulated_ = emulated::EmulatedKeyboard::create(options, error);
        if (!emulated_)
            GTEST_SKIP() << "umockdev cannot build the testbed here: " << error;
        // Each test is a session of its own: its programs' runtime lock files (the keyboard's,
        // the carrier of host-action keys) meet only each other's.
        std::filesystem::create_directories(runtimeDir());
        std::filesystem::permissions(runtimeDir(), std::filesystem::perms::owner_all);
    }

    emulated::EmulatedKeyboard &emulatedKeyboard() { return *emulated_; }
    VirtualKeyboard &model() { return emulated_->keyboard(); }

    std::vector<std::string> environment() const {
        auto settings = emulated_->environment();
        settings.push_back("QT_QPA_PLATFORM=offscreen");
        settings.push_back("XDG_RUNTIME_DIR=" + runtimeDir().string());
        return settings;
    }
    std::filesystem::path runtimeDir() const { return folder_ / "runtime"; }
    std::filesystem::path dataDir() const { return folder_ / "data"; }
    std::filesystem::path traceFile() const { return folder_ / "trace.txt"; }
    std::filesystem::path outputBase(const std::string &tag) {
        return folder_ / (tag + "-" + std::to_string(outputs_++));
    }

    std::vector<std::string> ctlArgs(const std::vector<std::string> &command, bool traced = false) const {
        std::vector<std::string> args{"--device=hid", "--data-dir=" + dataDir().string()};
        if (traced)
            args.push_back("--trace=" + traceFile().string());
        args.insert(args.end(), command.begin(), command.end());
        return args;
    }
    Outcome ctl(const std::vector<std::string> &command, bool traced = false) {
        std::filesystem::remove(traceFile());
        return runToEnd(QUENLAR_CTL_PATH, ctlArgs(command, traced), environment(), outputBase("ctl"));
    }
    std::unique_ptr<Child> startCtl(const std::vector<std::string> &command) {
        return std::make_unique<Child>(QUENLAR_CTL_PATH, ctlArgs(command), environment(), outputBase("ctl"));
    }
    // The window on the emulated keyboard and the data folder, tracing the keyboard link.
    std::unique_ptr<Child> startWindow(const std::filesystem::path &trace) {
        auto settings = environment();
        settings.push_back("HOME=" + (folder_ / "home").string());
        return std::make_unique<Child>(
            QUENLAR_UK_PATH,
            std::vector<std::string>{"--device=hid", "--data-dir=" + dataDir().string(), "--trace=" + trace.string()},
            settings, outputBase("window"));
    }

    // Gives the key `label` the host action "start this program" (with quenlar-ctl assign); the
    // program leaves a mark in its folder, the file returned.
    std::filesystem::path assignMarkingProgram(const std::string &label) {
        const std::filesystem::path folder = folder_ / "tools";
        std::filesystem::create_directories(folder);
        const std::filesystem::path program = folder / "mark.sh";
        std::ofstream(program) << "#!/bin/sh\ntouch ran-here\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        const Outcome assigned = ctl({"assign", label, "program", program.string()});
        EXPECT_EQ(assigned.status, 0) << assigned.err;
        return folder / "ran-here";
    }

    TempFolder folder_{"quenlar-emulated"};
    std::unique_ptr<emulated::EmulatedKeyboard> emulated_;
    int outputs_ = 0;

public:
    EmulatedKeyboardTest() {
        std::filesystem::create_directories(dataDir());
        std::filesystem::create_directories(runtimeDir());
        std::filesystem::permissions(runtimeDir(), std::filesystem::perms::owner_all);
    }
};

// The same commands on the in-process virtual keyboard with its state in a file, for comparison.
class VirtualComparison {
public:
    // The in-process virtual keyboard plays `firmware` (acknowledge-all when none is named).
    explicit VirtualComparison(std::optional<VirtualFirmware> firmware = std::nullopt) : firmware_(firmware) {
        std::filesystem::create_directories(dataDir());
    }
    std::filesystem::path stateFile() const { return folder_ / "keyboard.state"; }
    std::filesystem::path dataDir() const { return folder_ / "data"; }
    std::filesystem::path traceFile() const { return folder_ / "trace.txt"; }
    Outcome ctl(const std::vector<std::string> &command, bool traced = false) {
        std::vector<std::string> args{"--device=virtual:" + stateFile().string(), "--data-dir=" + dataDir().string()};
        if (firmware_)
            args.push_back(std::string("--firmware=") + firmwareName(*firmware_));
        if (traced)
            args.push_back("--trace=" + traceFile().string());
        args.insert(args.end(), command.begin(), command.end());
        std::filesystem::remove(traceFile());
        return runToEnd(QUENLAR_CTL_PATH, args, {}, folder_ / ("ctl-" + std::to_string(outputs_++)));
    }
    // What the virtual keyboard holds after the commands run so far.
    VirtualKeyboardMemory memory() const { return VirtualKeyboard(stateFile().string()).memory(); }

private:
    TempFolder folder_{"quenlar-virtual"};
    std::optional<VirtualFirmware> firmware_;
    int outputs_ = 0;
};

} // namespace quenlar::testing
