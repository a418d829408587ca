// doctor on a keyboard whose node cannot be opened, and the window on the emulated keyboard.

#include "EmulatedFixture.h"

#include <cerrno>
#include <cstring>

using namespace quenlar;
using namespace quenlar::testing;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class EmulatedDiagnostics : public EmulatedKeyboardTest {};

// Needs doctor to pass on hidapi's own reason for a failed open. (As root no file mode keeps a
// node from opening, so there the node is absent instead of inaccessible.)
TEST_F(EmulatedDiagnostics, DoctorGivesHidapisReasonForANodeThatCannotBeOpened) {
    emulatedKeyboard().denyOpen(emulated::EmulatedKeyboard::kConfigInterface);
    const Outcome doctor = ctl({"doctor"});
    const std::string node = emulatedKeyboard().nodePath(emulated::EmulatedKeyboard::kConfigInterface);
    EXPECT_NE(doctor.out.find("configuration interface: " + node + " cannot be opened"), std::string::npos)
        << doctor.out;
    EXPECT_NE(doctor.out.find("event interface: " + emulatedKeyboard().nodePath(1) + " opens"), std::string::npos)
        << doctor.out;
    const std::string reason = std::strerror(::geteuid() == 0 ? ENOENT : EACCES);
    EXPECT_NE((doctor.out + doctor.err).find(reason), std::string::npos)
        << "hidapi's reason \"" << reason << "\" is missing:\n"
        << doctor.out << doctor.err;
    // Each node once, although hidapi lists the event node once per collection.
    EXPECT_NE(doctor.out.find("found, 4 HID interface(s)"), std::string::npos) << doctor.out;
    if (::geteuid() == 0) { // the node is missing: no permission the udev rule could give
        EXPECT_EQ(doctor.out.find("install the rule"), std::string::npos) << doctor.out;
    }
}

TEST_F(EmulatedDiagnostics, TheKeyboardOpensAgainOnceTheNodeCanBeOpened) {
    emulatedKeyboard().denyOpen(emulated::EmulatedKeyboard::kConfigInterface);
    EXPECT_NE(ctl({"status"}).status, 0);
    emulatedKeyboard().allowOpen(emulated::EmulatedKeyboard::kConfigInterface);
    const Outcome status = ctl({"status"});
    EXPECT_EQ(status.status, 0) << status.err;
}

// The window reads the keyboard at start through hidapi like quenlar-ctl does.
TEST_F(EmulatedDiagnostics, TheWindowReadsTheEmulatedKeyboardAtStart) {
    auto memory = model().memory();
    memory.lightBrightness = 23;
    model().setMemory(memory);
    const fs::path trace = folder_ / "window-trace.txt";
    auto window = startWindow(trace);
    // Read-all ends with the custom layers, each read in 8 blocks.
    const bool read = waitUntil(
        [&] {
            const std::string text = readText(trace);
            return text.find("< feature 00 88 00 03 05 17") != std::string::npos &&
                   text.find("> feature 00 92 00 04") != std::string::npos &&
                   std::count(text.begin(), text.end(), '\n') > 200;
        },
        60s);
    EXPECT_TRUE(read) << readText(trace).substr(0, 2000) << window->err();
    EXPECT_TRUE(window->running()) << window->err();
    EXPECT_NE(readText(trace).find("< input 00 "), std::string::npos);
}

} // namespace
