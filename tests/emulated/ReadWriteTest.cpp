// quenlar-ctl --device=hid, unchanged, on the keyboard emulated at the kernel boundary: what it
// reads is what the firmware model holds, what it writes ends in the model byte for byte, and its
// reports are the same as on the in-process virtual keyboard.

#include "EmulatedFixture.h"

#include <algorithm>

#include "ReportDescriptors.h"
#include "device/ReportDescriptor.h"

using namespace quenlar;
using namespace quenlar::testing;
namespace fs = std::filesystem;

namespace {

// The firmware model away from its factory state in every section.
void changeEverySection(VirtualKeyboardMemory &m) {
    m.reportRate = 1;
    m.responseTime = 6;
    m.lightEffect = 5;
    m.lightWireSpeed = 2;
    m.lightBrightness = 17;
    m.lightColour = 4;
    m.lightDirection = 3;
    m.presetColours[4] = 0x12;
    m.keyEnableMask[3] ^= 0x10;
    m.keyMatrix[40] ^= 0x01;
    for (std::size_t i = 0; i < m.macroSlots.size(); i += 7)
        m.macroSlots[i] = static_cast<uint8_t>(i);
    for (std::size_t i = 0; i < m.customLayers.size(); i += 5)
        m.customLayers[i] = static_cast<uint8_t>(i * 3);
}

int count(const std::string &text, const std::string &part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class EmulatedReadWrite : public EmulatedKeyboardTest {};

TEST_F(EmulatedReadWrite, DescriptorsDeclareWhatTheProgramLooksFor) {
    // The program finds the event interface by its input report 4 and reads the configuration
    // interface's reports without an id byte.
    for (int i = 0; i < emulated::EmulatedKeyboard::kInterfaceCount; ++i) {
        const auto facts = readReportDescriptor(emulated::interfaceDescriptor(i));
        EXPECT_EQ(facts.declaresInputReport4, i == 1) << "interface " << i;
        EXPECT_EQ(facts.usesReportIds, i == 1) << "interface " << i;
    }
}

TEST_F(EmulatedReadWrite, ReadAllShowsTheModelsMemoryLikeTheVirtualKeyboard) {
    VirtualComparison virtualRun;
    emulated::EmulatedKeyboardOptions options;
    options.stateFile = virtualRun.stateFile().string();
    start(options);
    if (!emulated_)
        return;
    VirtualKeyboardMemory memory = model().memory();
    changeEverySection(memory);
    model().setMemory(memory);
    // A completed write makes the model save its state file, where the virtual keyboard of the
    // comparison starts from.
    ASSERT_EQ(ctl({"set", "lightBrightness=17"}).status, 0);
    ASSERT_EQ(virtualRun.memory(), model().memory());

    const Outcome hid = ctl({"dump", "--json"}, true);
    ASSERT_EQ(hid.status, 0) << hid.err;
    const std::string hidTrace = readText(traceFile());
    const Outcome virt = virtualRun.ctl({"dump", "--json"}, true);
    ASSERT_EQ(virt.status, 0) << virt.err;
    EXPECT_EQ(hid.out, virt.out);
    EXPECT_NE(hid.out.find("\"lightBrightness\": 17"), std::string::npos) << hid.out;
    EXPECT_EQ(traceLines(hidTrace), traceLines(readText(virtualRun.traceFile())));
    EXPECT_NE(hidTrace.find("< input 00 "), std::string::npos) << "no block came through the hidraw node";

    const Outcome status = ctl({"status"});
    EXPECT_EQ(status.status, 0) << status.err;
    EXPECT_EQ(status.out, virtualRun.ctl({"status"}).out);
}

// Each write command, run on the emulated keyboard and on the virtual keyboard from the same
// state: the model ends holding exactly what the virtual keyboard holds, and the reports match.
TEST_F(EmulatedReadWrite, EveryWriteEndsInTheModelAsOnTheVirtualKeyboard) {
    const std::vector<std::vector<std::string>> commands = {
        {"set", "lightEffect=5", "lightSpeed=7", "lightBrightness=20", "lightColour=3", "lightDirection=2"},
        {"set", "gameMode=1", "winLock=1", "responseTime=4", "reportRate=1"},
        {"paint", "2", "Esc", "#FF8000", "F1", "on", "Q", "off"},
        {"assign", "F2", "key", "LCtrl"},
        {"assign", "R", "program", "/bin/true"},
        {"assign", "T", "combo", "LCtrl+C"},
        {"assign", "Q", "disable"},
        {"macro", "new"},
        {"assign", "W", "macro", "0"},
        {"apply"},
        {"reset"},
    };
    VirtualComparison virtualRun;
    for (const auto &command : commands) {
        std::string text;
        for (const auto &word : command)
            text += word + " ";
        SCOPED_TRACE(text);
        const Outcome hid = ctl(command, true);
        ASSERT_EQ(hid.status, 0) << hid.err;
        const std::string hidTrace = readText(traceFile());
        const Outcome virt = virtualRun.ctl(command, true);
        ASSERT_EQ(virt.status, 0) << virt.err;
        EXPECT_EQ(model().memory(), virtualRun.memory());
        const std::string virtualTrace = readText(virtualRun.traceFile());
        EXPECT_EQ(traceLines(hidTrace), traceLines(virtualTrace));
        EXPECT_EQ(count(hidTrace, "< event 04 04 00 00"), count(virtualTrace, "< event 04 04 00 00"))
            << "acknowledgements went missing";
    }
    EXPECT_EQ(model().badChecksumCount(), 0);
}

TEST_F(EmulatedReadWrite, AWriteTheKeyboardDoesNotAcknowledgeFails) {
    VirtualKeyboardFaults faults;
    faults.dropAcknowledgements = true;
    model().setFaults(faults);
    const auto before = model().memory();
    const Outcome set = ctl({"set", "lightBrightness=9"});
    EXPECT_NE(set.status, 0) << set.out;
    EXPECT_EQ(model().memory(), before);
}

// Every kind of keyboard firmware the link is built for, through hidapi: each write ends in the
// model exactly as on the in-process virtual keyboard playing the same firmware, and what is read
// back is what was written.
class EmulatedFirmware : public EmulatedKeyboardTest, public ::testing::WithParamInterface<VirtualFirmware> {};

TEST_P(EmulatedFirmware, WritesAndReadsEndWithTheKeyboardHoldingTheImage) {
    model().setFirmware(GetParam());
    const std::vector<std::vector<std::string>> commands = {
        {"set", "lightEffect=5", "lightSpeed=7", "lightBrightness=20", "lightColour=3", "lightDirection=2"},
        {"set", "gameMode=1", "winLock=1", "responseTime=4", "reportRate=1"},
        {"paint", "2", "Esc", "#FF8000", "F1", "on"},
        {"assign", "F2", "key", "LCtrl"},
        {"reset"},
        {"set", "lightBrightness=44"},
    };
    VirtualComparison virtualRun(GetParam());
    for (const auto &command : commands) {
        SCOPED_TRACE(command[0] + " " + (command.size() > 1 ? command[1] : ""));
        const Outcome hid = ctl(command);
        ASSERT_EQ(hid.status, 0) << hid.err;
        ASSERT_EQ(virtualRun.ctl(command).status, 0);
        EXPECT_EQ(model().memory(), virtualRun.memory());
    }
    const Outcome dump = ctl({"dump", "--json"});
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(dump.out, virtualRun.ctl({"dump", "--json"}).out);
}

INSTANTIATE_TEST_SUITE_P(Firmware, EmulatedFirmware, ::testing::ValuesIn(kAllFirmware), [](const auto &info) {
    std::string name = firmwareName(info.param);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

class EmulatedProducts : public EmulatedKeyboardTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(EmulatedProducts, EachProductIsTheKeyboardAndTheOther04D9DeviceIsLeftAlone) {
    emulated::EmulatedKeyboardOptions options;
    options.productId = GetParam();
    start(options);
    if (!emulated_)
        return;
    const Outcome doctor = ctl({"doctor"});
    const std::string product = GetParam() == 0xA131 ? "04D9:A131" : "04D9:0001";
    EXPECT_NE(doctor.out.find(product + " interface 3"), std::string::npos) << doctor.out;
    EXPECT_NE(doctor.out.find("configuration interface: " + emulatedKeyboard().nodePath(3) + " opens"),
              std::string::npos)
        << doctor.out;
    EXPECT_NE(doctor.out.find("event interface: " + emulatedKeyboard().nodePath(1) + " opens"), std::string::npos)
        << doctor.out;
    EXPECT_EQ(doctor.out.find("1702"), std::string::npos) << doctor.out;
    EXPECT_EQ(doctor.out.find(emulatedKeyboard().otherDeviceNodePath()), std::string::npos) << doctor.out;

    const Outcome set = ctl({"set", "lightBrightness=33"});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(model().memory().lightBrightness, 33);
    const Outcome status = ctl({"status"});
    EXPECT_EQ(status.status, 0) << status.err;
    EXPECT_NE(status.out.find("33"), std::string::npos) << status.out;
}

INSTANTIATE_TEST_SUITE_P(Products, EmulatedProducts, ::testing::Values(0xA131, 0x0001),
                         [](const auto &info) { return info.param == 0xA131 ? "A131" : "P0001"; });

TEST_F(EmulatedReadWrite, UnpluggedTheKeyboardIsGoneAndPluggedInItIsBack) {
    emulatedKeyboard().unplug();
    const Outcome gone = ctl({"status"});
    EXPECT_NE(gone.status, 0) << gone.out;
    emulatedKeyboard().plug();
    const Outcome back = ctl({"set", "lightBrightness=41"});
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(model().memory().lightBrightness, 41);
}

} // namespace
