// Whole configurations written to the virtual keyboard come back unchanged, across runs too, and
// the link follows the keyboard being unplugged and plugged in again.

#include "LinkFixture.h"

#include "model/KeyTable.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace quenlar;
using namespace quenlar::test;
namespace fs = std::filesystem;

namespace {

// The two images agree in every field a keyboard holds. Bit 8 of the mask, a position no key
// uses, is where the keyboard reports its Windows-key lock, which winLock carries.
void expectSectionsEqual(KeyboardState a, KeyboardState b) {
    a.keyEnableMask[1] &= 0xFE;
    b.keyEnableMask[1] &= 0xFE;
    EXPECT_EQ(quenlar::testing::imageDifferences(a, b, quenlar::testing::ComparedFields::KeptByTheKeyboard), "");
}

using RoundTrip = LinkFixture;

TEST_F(RoundTrip, EverySectionWrittenIsReadBackUnchanged) {
    openLink();
    KeyboardImages images = readKeyboard();
    images.working = everySectionChanged(images.working);
    auto written = link.writeAll(images);
    ASSERT_TRUE(written.result.ok()) << written.result.message();
    EXPECT_EQ(images.synced, images.working);
    settleAcknowledgements();

    auto read = link.readAll(KeyboardState{});
    ASSERT_TRUE(read.result.ok());
    expectSectionsEqual(read.state, images.working);
}

TEST(VirtualKeyboardStateFile, KeepsTheConfigurationAcrossRuns) {
    const fs::path file = fs::temp_directory_path() / ("quenlar-vkb-" + std::to_string(::getpid()) + ".bin");
    fs::remove(file);
    KeyboardState expected;
    {
        VirtualKeyboard keyboard(file.string());
        CountingSleeper sleeper;
        ReportTrace trace;
        HidLink link(keyboard, sleeper, trace);
        ASSERT_TRUE(link.open(nullptr));
        KeyboardImages images;
        images.working = link.readAll(KeyboardState{}).state;
        images.commit();
        images.working = everySectionChanged(images.working);
        ASSERT_TRUE(link.writeAll(images).result.ok());
        expected = images.working;
        EXPECT_TRUE(keyboard.stateFileError().empty()) << keyboard.stateFileError();
    }
    {
        VirtualKeyboard keyboard(file.string());
        CountingSleeper sleeper;
        ReportTrace trace;
        HidLink link(keyboard, sleeper, trace);
        ASSERT_TRUE(link.open(nullptr));
        auto read = link.readAll(KeyboardState{});
        ASSERT_TRUE(read.result.ok());
        expectSectionsEqual(read.state, expected);
    }
    // A damaged state file is reported and the keyboard starts from its factory configuration.
    std::ofstream(file, std::ios::trunc) << "not a keyboard";
    VirtualKeyboard damaged(file.string());
    EXPECT_FALSE(damaged.stateFileError().empty());
    EXPECT_EQ(damaged.memory(), factoryMemory());
    fs::remove(file);
}

// A keyboard whose state file cannot be saved would lose what it is sent with the program that
// made it: one made where no file can be saved says so at once, and one whose folder went away
// since acknowledges no write, so the write fails instead of seeming done.
TEST(VirtualKeyboardStateFile, AWriteThatCannotBeSavedIsNotAcknowledged) {
    const fs::path folder = fs::temp_directory_path() / ("quenlar-vkb-gone-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    VirtualKeyboard nowhere((folder / "state.bin").string());
    EXPECT_FALSE(nowhere.canSaveState());
    EXPECT_NE(nowhere.stateFileError().find("does not exist"), std::string::npos) << nowhere.stateFileError();

    fs::create_directories(folder);
    VirtualKeyboard keyboard((folder / "state.bin").string());
    EXPECT_TRUE(keyboard.canSaveState()) << keyboard.stateFileError();
    CountingSleeper sleeper;
    ReportTrace trace;
    LinkTimeouts timeouts;
    timeouts.acknowledgement = std::chrono::milliseconds(300);
    HidLink link(keyboard, sleeper, trace, timeouts);
    ASSERT_TRUE(link.open(nullptr));
    KeyboardImages images;
    const auto read = link.readAll(KeyboardState{});
    ASSERT_TRUE(read.result.ok()) << read.result.message();
    images.working = read.state;
    images.commit();

    fs::remove_all(folder);
    images.working.reportRate = static_cast<uint8_t>((images.working.reportRate + 1) % 4);
    const auto written = link.writeAll(images);
    EXPECT_FALSE(written.result.ok());
    EXPECT_FALSE(keyboard.canSaveState());
    EXPECT_NE(keyboard.stateFileError().find("could not be saved"), std::string::npos) << keyboard.stateFileError();
    link.closeLink();
}

// Two programs on one state file (the window and a quenlar-ctl beside it) behave like two programs
// on one keyboard: each sees what the other wrote, and neither undoes the other's writes.
TEST(VirtualKeyboardStateFile, TwoProgramsOnOneFileSeeEachOthersWrites) {
    const fs::path file = fs::temp_directory_path() / ("quenlar-vkb-shared-" + std::to_string(::getpid()) + ".bin");
    fs::remove(file);
    VirtualKeyboard first(file.string()), second(file.string());
    CountingSleeper sleeper;
    ReportTrace trace;
    HidLink firstLink(first, sleeper, trace), secondLink(second, sleeper, trace);
    ASSERT_TRUE(firstLink.open(nullptr));
    ASSERT_TRUE(secondLink.open(nullptr));
    auto readInto = [](HidLink &link) {
        auto outcome = link.readAll(KeyboardState{});
        EXPECT_TRUE(outcome.result.ok()) << outcome.result.message();
        KeyboardImages images;
        images.working = outcome.state;
        images.commit();
        return images;
    };
    KeyboardImages firstImages = readInto(firstLink);
    KeyboardImages secondImages = readInto(secondLink);

    firstImages.working.reportRate = 1;
    firstImages.working.macroSlot(4)[0] = 9;
    ASSERT_TRUE(firstLink.writeAll(firstImages).result.ok());

    // The second program's next read sees the first one's write.
    secondImages = readInto(secondLink);
    EXPECT_EQ(secondImages.working.reportRate, 1);
    EXPECT_EQ(secondImages.working.macroSlot(4)[0], 9);

    // Its own write, lighting only, keeps what the first one wrote.
    secondImages.working.lightBrightness = 5;
    ASSERT_TRUE(secondLink.writeAll(secondImages).result.ok());
    EXPECT_EQ(second.memory().reportRate, 1);

    // And the first program's keyboard takes that in at its next command.
    KeyboardState refreshed = firstImages.working;
    ASSERT_TRUE(firstLink.getLighting(refreshed).ok());
    EXPECT_EQ(refreshed.lightBrightness, 5);
    EXPECT_EQ(first.memory(), second.memory());
    fs::remove(file);
}

TEST_F(RoundTrip, UnplugAndReplugReopensReadsAndRestartsTheListener) {
    std::vector<bool> notices;
    keyboard.setPlugListener([&](bool plugged) { notices.push_back(plugged); });
    openLink();
    KeyboardImages images = readKeyboard();
    EXPECT_TRUE(link.listenerRunning());

    keyboard.unplug();
    link.handleRemoval();
    EXPECT_FALSE(link.configOpen());
    EXPECT_FALSE(link.eventOpen());
    EXPECT_FALSE(link.listenerRunning());

    // Changed behind the program's back while unplugged (on another computer, say).
    VirtualKeyboardMemory m = keyboard.memory();
    m.lightBrightness = 5;
    keyboard.setMemory(m);
    keyboard.plug();
    EXPECT_EQ(notices, (std::vector<bool>{false, true}));

    DeviceInfo device;
    const long slept = sleeper.total();
    auto outcome = link.handleArrival(images.working, device, [this](uint8_t code) { takeHostCode(code); });
    EXPECT_EQ(sleeper.total() - slept >= 2000, true);
    EXPECT_TRUE(outcome.configReopened);
    EXPECT_TRUE(outcome.eventReopened);
    EXPECT_TRUE(outcome.readResult.ok());
    EXPECT_TRUE(link.listenerRunning());
    EXPECT_EQ(images.working.lightBrightness, 5);
    EXPECT_EQ(device.versionCopy, (VersionCopy{1, 4, 0, 0}));
    // The replug read does not commit.
    EXPECT_NE(images.synced.lightBrightness, 5);

    // A second arrival notice (another USB device) finds everything open and does nothing.
    auto again = link.handleArrival(images.working, device, nullptr);
    EXPECT_FALSE(again.configReopened);
    EXPECT_FALSE(again.eventReopened);
}

TEST_F(RoundTrip, TheReadAllWorkerReadsOnItsOwnThreadAndHandsTheImageOver) {
    openLink();
    VirtualKeyboardMemory m = keyboard.memory();
    m.lightBrightness = 12;
    keyboard.setMemory(m);
    KeyboardState start; // what keymap.bin held
    start.reservedArea[5] = 0x77;
    std::atomic<bool> done{false};
    ReadAllOutcome delivered;
    std::thread::id workerThread;
    link.startReadAllWorker(start, [&](ReadAllOutcome outcome) {
        delivered = std::move(outcome);
        workerThread = std::this_thread::get_id();
        done = true;
    });
    link.waitForReadAllWorker();
    ASSERT_TRUE(done);
    EXPECT_NE(workerThread, std::this_thread::get_id());
    ASSERT_TRUE(delivered.result.ok());
    EXPECT_EQ(delivered.state.lightBrightness, 12);
    EXPECT_EQ(delivered.state.reservedArea[5], 0x77);
    EXPECT_EQ(delivered.device.versionCopy, (VersionCopy{1, 4, 0, 0}));
}

TEST_F(RoundTrip, ArrivalWithTheKeyboardAbsentOpensNothing) {
    keyboard.unplug();
    KeyboardState working;
    DeviceInfo device;
    auto outcome = link.handleArrival(working, device, nullptr);
    EXPECT_FALSE(outcome.configReopened);
    EXPECT_FALSE(outcome.eventReopened);
    EXPECT_FALSE(link.configOpen());
}

TEST_F(RoundTrip, HostActionKeysAreReportedToTheProgram) {
    openLink();
    KeyboardImages images = readKeyboard();
    const auto &key = keyAt(42); // Q
    images.working.setKeyAction(key.matrixSlot(), {10, 0, key.virtualKey, 0});
    ASSERT_TRUE(link.writeAll(images).result.ok());
    EXPECT_FALSE(keyboard.pressKey(43)); // W still types
    ASSERT_TRUE(keyboard.pressKey(42));
    EXPECT_EQ(quenlar::testing::pollUntil([&] { return !receivedHostCodes().empty(); }, std::chrono::seconds(10),
                                          "the listener to hand over the key's request"),
              "");
    link.closeLink();
    EXPECT_EQ(receivedHostCodes(), (std::vector<uint8_t>{key.virtualKey}));
}

} // namespace
