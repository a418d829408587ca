// The window on the emulated keyboard while the keyboard is unplugged and plugged in again: one
// settle pause and one re-read per replug (the keyboard's four hidraw nodes are one device), the
// pause kept off the window's own thread, and host-action keys reaching the window before and
// after.

#include "EmulatedFixture.h"

#include <map>
#include <sys/syscall.h>

using namespace quenlar;
using namespace quenlar::testing;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto npos = std::string::npos;
constexpr const char *kSettlePause = ". sleep 2000";
constexpr const char *kGetVersion = "> feature 00 80 ";

// A read of the whole keyboard ends with the custom layers (command 92); the window's refresh
// after it ends by asking for the lighting (command 88).
bool readAndRefreshDone(const std::string &trace) {
    const auto lastLayerBlock = trace.rfind("> feature 00 92");
    return lastLayerBlock != npos && trace.find("< feature 00 88", lastLayerBlock) != npos;
}

std::size_t occurrences(const std::string &text, const std::string &what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The system call each thread of a process is in, by thread id: the first field of
// /proc/PID/task/TID/syscall (a number, or "running"). Threads the kernel does not tell about
// are missing.
std::map<int, std::string> threadSystemCalls(pid_t pid) {
    std::map<int, std::string> calls;
    std::error_code error;
    for (const auto &task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "syscall");
        std::string call;
        if (in >> call)
            calls[std::stoi(task.path().filename().string())] = call;
    }
    return calls;
}

bool isSleepCall(const std::string &call) {
    return call == std::to_string(SYS_clock_nanosleep) || call == std::to_string(SYS_nanosleep);
}

class EmulatedWindow : public EmulatedKeyboardTest {
protected:
    void startWindowAndWaitForRead() {
        window_ = startWindow(trace_);
        ASSERT_TRUE(waitUntil([&] { return readAndRefreshDone(readText(trace_)); }, 60s))
            << "the window's read at start and the refresh after it:\n"
            << readText(trace_).substr(0, 2000) << window_->err();
    }
    // Unplugs the keyboard and plugs it in again; the trace from here on is sinceReplug().
    void replug() {
        replugAt_ = readText(trace_).size();
        emulatedKeyboard().unplug();
        emulatedKeyboard().plug();
    }
    std::string sinceReplug() const {
        const std::string text = readText(trace_);
        return text.size() > replugAt_ ? text.substr(replugAt_) : std::string();
    }
    static bool rereadStarted(const std::string &text) {
        const auto pause = text.find(kSettlePause);
        return pause != npos && text.find(kGetVersion, pause) != npos;
    }
    static bool rereadDone(const std::string &text) {
        const auto pause = text.find(kSettlePause);
        return pause != npos && readAndRefreshDone(text.substr(pause));
    }
    void waitForReread() {
        ASSERT_TRUE(waitUntil([&] { return rereadDone(sinceReplug()); }, 60s))
            << "the window's re-read after the settle pause:\n"
            << sinceReplug().substr(0, 3000) << window_->err();
    }

    const fs::path trace_ = folder_ / "window-trace.txt";
    std::unique_ptr<Child> window_;
    std::size_t replugAt_ = 0;
};

// One settle pause and one read per replug, although udev tells of four hidraw nodes. (The link
// lets an arrival that comes while another still waits replace it, so arrivals told once per
// node in one burst may still end in one pause here: UsbDeviceNoticesTest counts the notices.)
TEST_F(EmulatedWindow, AReplugGivesOneSettlePauseAndOneReread) {
    ASSERT_NO_FATAL_FAILURE(startWindowAndWaitForRead());
    replug();
    ASSERT_NO_FATAL_FAILURE(waitForReread());
    const std::string text = sinceReplug();
    EXPECT_EQ(occurrences(text, kSettlePause), 1u) << text.substr(0, 3000);
    EXPECT_EQ(occurrences(text, kGetVersion), 1u) << "GetVersion queries after the replug\n" << text.substr(0, 3000);
    EXPECT_TRUE(window_->running()) << window_->err();
}

// The settle pause runs on the link's arrival worker: while it lasts the window's own thread
// (the event loop; its thread id is the process id) is never the one asleep, and another is.
// Watched from outside through /proc, sampled only between the pause's trace line and the
// re-read's first query.
TEST_F(EmulatedWindow, TheSettlePauseLeavesTheWindowsThreadFree) {
    ASSERT_NO_FATAL_FAILURE(startWindowAndWaitForRead());
    const pid_t pid = window_->pid();
    if (!threadSystemCalls(pid).contains(pid))
        GTEST_SKIP() << "/proc does not tell which system call the window's threads are in";
    replug();
    int samples = 0, windowThreadAsleep = 0, otherThreadAsleep = 0;
    std::string windowThreadCalls;
    const bool reread = waitUntil(
        [&] {
            if (sinceReplug().find(kSettlePause) == npos)
                return false;
            const auto calls = threadSystemCalls(pid);
            if (rereadStarted(sinceReplug()))
                return true; // this sample may be from after the pause
            ++samples;
            for (const auto &[thread, call] : calls) {
                if (thread == pid) {
                    windowThreadCalls += call + " ";
                    windowThreadAsleep += isSleepCall(call);
                } else {
                    otherThreadAsleep += isSleepCall(call);
                }
            }
            return false;
        },
        60s);
    EXPECT_TRUE(reread) << "the window's re-read after the settle pause:\n" << sinceReplug().substr(0, 3000);
    EXPECT_EQ(windowThreadAsleep, 0) << "the window's thread slept during the settle pause; system calls seen: "
                                     << windowThreadCalls;
    EXPECT_GT(otherThreadAsleep, 0) << "no thread was seen in the settle pause (" << samples << " samples)";
    EXPECT_TRUE(window_->running()) << window_->err();
}

// A host-action key pressed on the keyboard starts its program from the window, and again once
// the keyboard was unplugged and plugged in again (the window listens on the new event node).
TEST_F(EmulatedWindow, AHostActionKeyStartsItsProgramBeforeAndAfterAReplug) {
    const fs::path mark = assignMarkingProgram("R");
    ASSERT_NO_FATAL_FAILURE(startWindowAndWaitForRead());
    ASSERT_TRUE(model().pressKey(keyIndex("R")));
    EXPECT_TRUE(waitUntil([&] { return fs::exists(mark); }, 30s))
        << "the program of the host-action key R did not run\n"
        << window_->err();

    fs::remove(mark);
    replug();
    ASSERT_NO_FATAL_FAILURE(waitForReread());
    ASSERT_TRUE(model().pressKey(keyIndex("R")));
    EXPECT_TRUE(waitUntil([&] { return fs::exists(mark); }, 30s))
        << "the program of the host-action key R did not run after the replug\n"
        << window_->err();
    EXPECT_TRUE(window_->running()) << window_->err();
}

} // namespace
