// listen carries out host-action keys pressed on the virtual keyboard from another process, only
// one of several listens carries out a key (the next takes over when it ends), and listen
// follows the keyboard being unplugged and plugged in again.

#include "CtlRunner.h"
#include "KeyboardFollower.h"

#include "device/ReportTrace.h"
#include "platform/StubOpener.h"
#include "virtual/VirtualKeyboard.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace quenlar;
using namespace quenlar::testing;
namespace fs = std::filesystem;

namespace {

// quenlar-ctl started in the background with its output in a file.
class BackgroundCtl {
public:
    // environment: "NAME=VALUE" settings, "NAME=" unsets.
    BackgroundCtl(const std::vector<std::string> &args, const fs::path &output,
                  const std::vector<std::string> &environment = {})
        : output_(output) {
        pid_ = ::fork();
        if (pid_ == 0) {
            for (const auto &setting : environment) {
                const auto equals = setting.find('=');
                if (equals + 1 == setting.size())
                    ::unsetenv(setting.substr(0, equals).c_str());
                else
                    ::setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
            }
            const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            std::vector<char *> argv;
            static std::string program = QUENLAR_CTL_PATH;
            argv.push_back(program.data());
            std::vector<std::string> copies = args;
            for (auto &arg : copies)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
    }
    ~BackgroundCtl() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool waitForOutput(const std::string &text, std::chrono::seconds limit) const {
        return waitFor([&] { return readText(output_).find(text) != std::string::npos; }, limit);
    }
    // Interrupts it and returns its exit status.
    int interrupt() {
        ::kill(pid_, SIGINT);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string output() const { return readText(output_); }
    pid_t pid() const { return pid_; }
    // Ends it as a crash would: nothing of its own runs.
    void kill() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        waited_ = true;
    }

    static bool waitFor(const std::function<bool()> &done, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

private:
    fs::path output_;
    pid_t pid_ = -1;
    bool waited_ = false;
};

TEST(ListenCommand, APressOnTheVirtualKeyboardStartsTheKeysProgramInItsFolder) {
    CtlFixtureFolders folders;
    const fs::path programFolder = folders.root / "tools";
    fs::create_directories(programFolder);
    const fs::path program = programFolder / "mark.sh";
    writeText(program, "#!/bin/sh\ntouch ran-here\n");
    fs::permissions(program, fs::perms::owner_all);
    ASSERT_EQ(folders.run({"assign", "R", "program", program.string()}).status, 0);

    auto args = folders.options();
    args.push_back("listen");
    BackgroundCtl listener(args, folders.root / "listen.txt");
    ASSERT_TRUE(listener.waitForOutput("Listening", std::chrono::seconds(20))) << listener.output();

    const auto pressed = folders.run({"virtual", "press", "R"});
    ASSERT_EQ(pressed.status, 0) << pressed.err;
    EXPECT_TRUE(
        BackgroundCtl::waitFor([&] { return fs::exists(programFolder / "ran-here"); }, std::chrono::seconds(20)))
        << listener.output();
    EXPECT_TRUE(listener.waitForOutput("key 0x52: started", std::chrono::seconds(5))) << listener.output();
    EXPECT_EQ(listener.interrupt(), 0);
}

TEST(ListenCommand, WithoutAGraphicalSessionAFolderKeyReachesTheDesktopsOpener) {
    CtlFixtureFolders folders;
    StubOpener opener(folders.root.path());
    // A folder name no shell could take as it is.
    const fs::path folder = folders.root / "it's a \"folder\"; $(touch pwned)";
    fs::create_directories(folder);
    ASSERT_EQ(folders.run({"assign", "F5", "folder", folder.string()}).status, 0);

    auto args = folders.options();
    args.push_back("listen");
    BackgroundCtl listener(args, folders.root / "listen.txt",
                           {"PATH=" + opener.path(), "DISPLAY=", "WAYLAND_DISPLAY="});
    ASSERT_TRUE(listener.waitForOutput("Listening", std::chrono::seconds(20))) << listener.output();
    const auto pressed = folders.run({"virtual", "press", "F5"});
    ASSERT_EQ(pressed.status, 0) << pressed.err;

    const auto calls = opener.waitForCalls(1, std::chrono::seconds(20));
    ASSERT_EQ(calls.size(), 1u) << "the opener was not called; listen said:\n" << listener.output();
    EXPECT_EQ(calls[0], std::vector<std::string>{folder.string()});
    EXPECT_TRUE(listener.waitForOutput("key 0x74: started", std::chrono::seconds(5))) << listener.output();
    EXPECT_EQ(listener.interrupt(), 0);
    EXPECT_EQ(listener.output().find("QGuiApplication"), std::string::npos) << listener.output();
}

TEST(ListenCommand, OneOfTwoListensCarriesOutAKeyAndTheOtherTakesOverWhenItIsKilled) {
    CtlFixtureFolders folders;
    StubOpener opener(folders.root.path());
    const fs::path folder = folders.root / "music";
    fs::create_directories(folder);
    ASSERT_EQ(folders.run({"assign", "F5", "folder", folder.string()}).status, 0);

    auto args = folders.options();
    args.push_back("listen");
    const std::vector<std::string> environment{"PATH=" + opener.path(), "DISPLAY=", "WAYLAND_DISPLAY="};
    auto first = std::make_unique<BackgroundCtl>(args, folders.root / "first.txt", environment);
    ASSERT_TRUE(first->waitForOutput("Listening", std::chrono::seconds(20))) << first->output();
    BackgroundCtl second(args, folders.root / "second.txt", environment);
    const std::string waitLine =
        "Waiting: quenlar-ctl listen (process " + std::to_string(first->pid()) + ") carries out host-action keys";
    ASSERT_TRUE(second.waitForOutput(waitLine, std::chrono::seconds(20))) << second.output();
    const auto doctor = folders.run({"doctor"});
    EXPECT_NE(doctor.out.find("host-action keys: carried out by quenlar-ctl listen (process " +
                              std::to_string(first->pid()) + ")"),
              std::string::npos)
        << doctor.out;

    // Both hear the press; the opener runs once.
    ASSERT_EQ(folders.run({"virtual", "press", "F5"}).status, 0);
    EXPECT_TRUE(first->waitForOutput("key 0x74: started", std::chrono::seconds(20))) << first->output();
    EXPECT_TRUE(second.waitForOutput("key 0x74: left to quenlar-ctl listen", std::chrono::seconds(20)))
        << second.output();
    EXPECT_EQ(opener.waitForCalls(1, std::chrono::seconds(20)).size(), 1u);

    // The carrier is killed: its lock goes with it, and the second carries the next press.
    first->kill();
    ASSERT_TRUE(second.waitForOutput("Carrying out host-action keys.", std::chrono::seconds(20))) << second.output();
    ASSERT_EQ(folders.run({"virtual", "press", "F5"}).status, 0);
    EXPECT_TRUE(second.waitForOutput("key 0x74: started", std::chrono::seconds(20))) << second.output();
    const auto calls = opener.waitForCalls(2, std::chrono::seconds(20));
    ASSERT_EQ(calls.size(), 2u) << second.output();
    EXPECT_EQ(calls[1], std::vector<std::string>{folder.string()});
    EXPECT_EQ(second.interrupt(), 0);
}

TEST(ListenCommand, OnlyAHostActionKeyCanBePressed) {
    CtlFixtureFolders folders;
    ASSERT_EQ(folders.run({"set", "gameMode=0"}).status, 0);
    const auto outcome = folders.run({"virtual", "press", "R"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("does not report to the computer"), std::string::npos) << outcome.err;
    EXPECT_FALSE(fs::exists(folders.stateFile.string() + ".presses"));

    // Without a state file there is no keyboard another process could reach.
    const auto inMemory = runCtl({"--device=virtual", "virtual", "press", "R"});
    EXPECT_EQ(inMemory.status, 2);
}

class NoSleep final : public Sleeper {
public:
    void sleepMs(int) override {}
};

// listen's loop in one process: the virtual keyboard's cable tells the follower, which the loop
// runs after every turn.
struct FollowerRig {
    FollowerRig() : link(keyboard, sleeper, trace, timeouts()) {
        keyboard.setPlugListener(
            [this](bool plugged) { follower.notice(plugged ? DeviceNotice::Arrived : DeviceNotice::Removed); });
    }
    ~FollowerRig() { keyboard.setPlugListener({}); }
    static LinkTimeouts timeouts() {
        LinkTimeouts t;
        t.listenerPoll = std::chrono::milliseconds(20);
        return t;
    }
    std::vector<std::string> linesSaid() {
        std::lock_guard lock(mutex);
        return lines;
    }
    VirtualKeyboard keyboard;
    NoSleep sleeper;
    std::ostringstream traceText;
    ReportTrace trace{traceText};
    HidLink link;
    std::mutex mutex;
    std::vector<std::string> lines;
    ctl::KeyboardFollower follower{link, nullptr, [this](const std::string &line) {
                                       std::lock_guard lock(mutex);
                                       lines.push_back(line);
                                   }};
};

TEST(ListenFollowsTheKeyboard, UnpluggedThenBackWithTheSettlePause) {
    FollowerRig rig;
    ASSERT_TRUE(rig.link.open(nullptr));
    rig.follower.act();
    EXPECT_TRUE(rig.linesSaid().empty()) << "nothing happened yet";

    rig.keyboard.unplug();
    rig.follower.act();
    EXPECT_FALSE(rig.link.eventOpen());
    EXPECT_FALSE(rig.link.listenerRunning());
    EXPECT_TRUE(rig.follower.waitingForReturn());

    rig.keyboard.plug();
    rig.follower.act();
    EXPECT_EQ(rig.linesSaid(), (std::vector<std::string>{ctl::kKeyboardGoneLine, ctl::kKeyboardBackLine}));
    EXPECT_TRUE(rig.link.listenerRunning());
    EXPECT_FALSE(rig.follower.waitingForReturn());
    EXPECT_NE(rig.traceText.str().find(". sleep 2000"), std::string::npos) << "no settle pause before reopening";
}

TEST(ListenFollowsTheKeyboard, NoticesThatChangeNothingSayNothing) {
    FollowerRig rig;
    ASSERT_TRUE(rig.link.open(nullptr));
    // Another USB device arrives while the keyboard is there.
    rig.follower.notice(DeviceNotice::Arrived);
    rig.follower.act();
    EXPECT_TRUE(rig.linesSaid().empty());
    EXPECT_TRUE(rig.link.listenerRunning());

    // Gone, and an arrival that is not the keyboard: still waiting, one line only.
    rig.keyboard.unplug();
    rig.follower.notice(DeviceNotice::Removed); // the udev notice after the cable's
    rig.follower.notice(DeviceNotice::Arrived);
    rig.keyboard.setPlugListener({});
    rig.follower.act();
    EXPECT_EQ(rig.linesSaid(), std::vector<std::string>{ctl::kKeyboardGoneLine});
    EXPECT_TRUE(rig.follower.waitingForReturn());

    // Back without a notice of its own (the removal was another device's): the retry finds it.
    rig.keyboard.plug();
    rig.follower.retry();
    EXPECT_EQ(rig.linesSaid(), (std::vector<std::string>{ctl::kKeyboardGoneLine, ctl::kKeyboardBackLine}));
    EXPECT_TRUE(rig.link.listenerRunning());
}

} // namespace
