// The link works with every firmware variant the virtual keyboard can play: each read, each kind of
// write (twice in a row, so that whatever the first left on the event interface meets the second),
// the factory reset and the window's refresh succeed, and the keyboard ends up holding exactly the
// working image (also where the keyboard put the lighting its own way: both images take its values). No operation here
// presses a key, so no host action may come out of any of them, whatever the user of the typing firmware types
// meanwhile.

#include "LinkFixture.h"

#include "keymap/TempFolder.h"
#include "model/KeyTable.h"

#include <algorithm>

using namespace quenlar;
using namespace quenlar::test;

namespace {

// Late enough to be well behind every step, short enough for a suite; the 900 ms of the program's
// late-acks firmware is exercised once on its own below.
constexpr auto kLateInTests = std::chrono::milliseconds(300);
constexpr LinkTimeouts kProgramTimeouts{std::chrono::milliseconds(3000), std::chrono::milliseconds(1000),
                                        std::chrono::milliseconds(20)};

// The firmware's factory configuration with data in every macro slot and custom layer.
VirtualKeyboardMemory patternedMemory(VirtualFirmware firmware) {
    VirtualKeyboardMemory m = factoryMemory(firmware);
    for (std::size_t i = 0; i < m.macroSlots.size(); ++i)
        m.macroSlots[i] = static_cast<uint8_t>(i % 251);
    for (std::size_t i = 0; i < m.customLayers.size(); ++i)
        m.customLayers[i] = static_cast<uint8_t>(i % 241 + 1);
    m.reportRate = 2;
    return m;
}

// One kind of write: changes the working image; `v` differs between the two writes of a case.
struct WriteKind {
    const char *name;
    void (*change)(KeyboardState &, uint8_t v);
};

const WriteKind kWrites[] = {
    {"LightingOnly", [](KeyboardState &s, uint8_t v) { s.lightBrightness = v, s.lightEffect = v % 5; }},
    {"PresetColours", [](KeyboardState &s, uint8_t v) { s.presetColour(v % 7)[1] = v; }},
    {"GameMode", [](KeyboardState &s, uint8_t v) { s.gameMode = v & 1; }},
    {"ReportRate", [](KeyboardState &s, uint8_t v) { s.reportRate = v % 4; }},
    {"ResponseTime", [](KeyboardState &s, uint8_t v) { s.responseTime = v % 9; }},
    {"KeyMatrix", [](KeyboardState &s, uint8_t v) { s.keyMatrix[v] ^= 0x21; }},
    {"EnableMask", [](KeyboardState &s, uint8_t v) { s.keyEnableMask[v % 18] ^= 0x10; }},
    {"MacroSlot", [](KeyboardState &s, uint8_t v) { s.macroSlot(v % 32)[v] ^= 0x5A; }},
    {"CustomLayer", [](KeyboardState &s, uint8_t v) { s.customLayer(v % 5)[v] ^= 0xA5; }},
    {"Everything",
     [](KeyboardState &s, uint8_t v) {
         s.lightBrightness = v;
         s.lightSpeed = v % 11;
         s.presetColours[v % 21] ^= 0x81;
         s.gameMode = v & 1;
         s.winLock = v & 1;
         s.reportRate = v % 4;
         s.responseTime = v % 9;
         s.keyMatrix[v] ^= 0x10;
         for (std::size_t i = v; i < s.macroSlots.size(); i += 97)
             s.macroSlots[i] ^= 0x3C;
         for (std::size_t i = v; i < s.customLayers.size(); i += 61)
             s.customLayers[i] ^= 0xC3;
     }},
};

enum class Operation { ReadAll, Write, FactoryReset, Refresh };

struct Case {
    VirtualFirmware firmware;
    Operation operation;
    const WriteKind *write = nullptr;
};

std::string caseName(const ::testing::TestParamInfo<Case> &info) {
    std::string firmware = firmwareName(info.param.firmware);
    std::replace(firmware.begin(), firmware.end(), '-', '_');
    switch (info.param.operation) {
    case Operation::ReadAll:
        return firmware + "_ReadAll";
    case Operation::Write:
        return firmware + "_Write" + info.param.write->name;
    case Operation::FactoryReset:
        return firmware + "_FactoryReset";
    case Operation::Refresh:
        return firmware + "_Refresh";
    }
    return firmware;
}

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (VirtualFirmware firmware : kAllFirmware) {
        cases.push_back({firmware, Operation::ReadAll});
        for (const WriteKind &write : kWrites)
            cases.push_back({firmware, Operation::Write, &write});
        cases.push_back({firmware, Operation::FactoryReset});
        cases.push_back({firmware, Operation::Refresh});
    }
    return cases;
}

class FirmwareVariant : public LinkFixture, public ::testing::WithParamInterface<Case> {
protected:
    FirmwareVariant() : LinkFixture(kProgramTimeouts) {}

    void SetUp() override {
        keyboard.setMemory(patternedMemory(GetParam().firmware));
        VirtualKeyboardFaults faults;
        faults.firmware = GetParam().firmware;
        faults.lateAcknowledgement = kLateInTests;
        keyboard.setFaults(faults);
        openLink();
    }
    void TearDown() override { EXPECT_TRUE(receivedHostCodes().empty()) << "typing was taken for a host action"; }
};

TEST_P(FirmwareVariant, EndsWithTheKeyboardHoldingTheWorkingImage) {
    const Case &c = GetParam();
    switch (c.operation) {
    case Operation::ReadAll: {
        auto outcome = link.readAll(KeyboardState{});
        ASSERT_TRUE(outcome.result.ok()) << outcome.result.message();
        expectKeyboardHolds(keyboard.memory(), outcome.state);
        EXPECT_EQ(outcome.device.versionCopy, (VersionCopy{1, 4, 0, 0}));
        break;
    }
    case Operation::Write: {
        KeyboardImages images = readKeyboard();
        for (uint8_t v : {uint8_t{13}, uint8_t{42}}) {
            SCOPED_TRACE("write with value " + std::to_string(v));
            c.write->change(images.working, v);
            auto outcome = link.writeAll(images);
            ASSERT_TRUE(outcome.result.ok()) << outcome.result.message();
            EXPECT_TRUE(outcome.sentAnything);
            EXPECT_EQ(images.synced, images.working);
            expectKeyboardHolds(keyboard.memory(), images.working);
        }
        break;
    }
    case Operation::FactoryReset: {
        const KeyboardState before = readKeyboard().working;
        KeyboardState state;
        const FactoryResetResult reset = link.factoryReset(before, state);
        ASSERT_TRUE(reset.ok()) << reset.message().english();
        EXPECT_EQ(keyboard.memory(), factoryMemory(c.firmware));
        expectKeyboardHolds(keyboard.memory(), state);
        break;
    }
    case Operation::Refresh: {
        KeyboardState state = readKeyboard().working;
        VirtualKeyboardMemory changed = keyboard.memory();
        changed.reportRate = 0;
        changed.lightBrightness = 7;
        changed.lightWireSpeed = 10 - 2;
        keyboard.setMemory(changed);
        ASSERT_TRUE(link.getReportRate(state).ok());
        ASSERT_TRUE(link.getLighting(state).ok());
        expectKeyboardHolds(keyboard.memory(), state);
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(Link, FirmwareVariant, ::testing::ValuesIn(allCases()), caseName);

// The step after the preset colours is completed only by its own acknowledgement: the extra ones of
// a keyboard that acknowledges each colour are taken by the colours' step, and the one of a keyboard
// that acknowledges the run once does not leave the next step waiting.
TEST(FirmwareVariants, TheStepAfterThePresetColoursWaitsForItsOwnAcknowledgement) {
    for (VirtualFirmware firmware : {VirtualFirmware::AcknowledgeAll, VirtualFirmware::OnePresetAck}) {
        SCOPED_TRACE(firmwareName(firmware));
        VirtualKeyboard keyboard;
        CountingSleeper sleeper;
        ReportTrace trace;
        HidLink link(keyboard, sleeper, trace, kProgramTimeouts);
        ASSERT_TRUE(link.open(nullptr));
        KeyboardImages images;
        images.working = link.readAll(KeyboardState{}).state;
        images.commit();
        // The keyboard completes phase 1 and the colours, then takes nothing more.
        VirtualKeyboardFaults faults;
        faults.firmware = firmware;
        faults.writeStepsBeforeDrop = 1 + kPresetColourCount;
        keyboard.setFaults(faults);
        images.working.presetColour(3)[0] ^= 1;
        images.working.reportRate ^= 1;
        auto outcome = link.writeAll(images);
        EXPECT_EQ(outcome.result.failure, LinkFailure::NoAcknowledgement);
        EXPECT_EQ(outcome.result.step, "SetReportRate");
        EXPECT_NE(images.synced, images.working);
    }
}

// The program's own late-acks firmware: every acknowledgement 900 ms late, within the 3 s bound.
TEST(FirmwareVariants, AcknowledgementsNineHundredMillisecondsLateAreNoFailure) {
    VirtualKeyboard keyboard;
    keyboard.setFirmware(VirtualFirmware::LateAcks);
    ASSERT_EQ(keyboard.faults().lateAcknowledgement, std::chrono::milliseconds(900));
    CountingSleeper sleeper;
    ReportTrace trace;
    HidLink link(keyboard, sleeper, trace, kProgramTimeouts);
    ASSERT_TRUE(link.open(nullptr));
    KeyboardImages images;
    images.working = link.readAll(KeyboardState{}).state;
    images.commit();
    images.working.presetColour(0)[2] ^= 0x40;
    images.working.macroSlot(9)[0] = 0x77;
    auto outcome = link.writeAll(images);
    ASSERT_TRUE(outcome.result.ok()) << outcome.result.message();
    expectKeyboardHolds(keyboard.memory(), images.working);
}

// The keyboard that holds values of its own: what it comes with from its factory is read exactly
// as it is, though no control of the program produces it.
TEST(ReportsOwnValues, ReadAllCarriesTheKeyboardsOwnValuesExactly) {
    VirtualKeyboard keyboard;
    keyboard.setFirmware(VirtualFirmware::ReportsOwnValues);
    ASSERT_EQ(keyboard.memory(), factoryMemory(VirtualFirmware::ReportsOwnValues))
        << "a keyboard as it was built takes its firmware's factory configuration";
    CountingSleeper sleeper;
    ReportTrace trace;
    HidLink link(keyboard, sleeper, trace, kProgramTimeouts);
    ASSERT_TRUE(link.open(nullptr));
    auto outcome = link.readAll(KeyboardState{});
    ASSERT_TRUE(outcome.result.ok()) << outcome.result.message();
    const KeyboardState &s = outcome.state;
    EXPECT_EQ(s.lightSpeed, 10);
    EXPECT_EQ(s.lightBrightness, 215);
    EXPECT_EQ(s.lightEffect, 252);
    std::array<bool, kMatrixSlots> used{};
    for (const KeyTableEntry &key : keyTable())
        used[key.matrixSlot()] = true;
    int spareSlots = 0;
    for (int slot = 0; slot < kMatrixSlots; ++slot) {
        if (used[slot])
            continue;
        ++spareSlots;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(s.keyMatrix[4 * slot + i], 0xFF) << "slot " << slot;
    }
    EXPECT_GT(spareSlots, 0);
    for (int i = 4 * kMatrixSlots; i < 512; ++i)
        EXPECT_EQ(s.keyMatrix[i], 0xFF) << "spare byte " << i;
    // The keys' own slots are the factory key matrix.
    const auto factoryMatrix = defaultKeyMatrix();
    for (const KeyTableEntry &key : keyTable())
        EXPECT_EQ(s.keyAction(key.matrixSlot()), KeyboardState{.keyMatrix = factoryMatrix}.keyAction(key.matrixSlot()))
            << key.label;
}

// The keyboard takes a closing lighting command its own way: no direction for an effect that has
// none, no colour for a custom effect. What it holds ends up in both images, and the next write
// has nothing to send.
TEST(ReportsOwnValues, ValuesTheKeyboardPutItsOwnWayEndUpInBothImages) {
    struct Case {
        const char *name;
        uint8_t effect;
        uint8_t colour, direction;         // sent
        uint8_t heldColour, heldDirection; // what the keyboard keeps
    };
    const Case cases[] = {
        {"an effect without directions", 2, 5, 4, 5, 0},
        {"a custom effect", 51, 5, 4, 0, 4},
        {"an effect with directions", 3, 5, 4, 5, 4},
        {"an effect code the program does not know", 200, 5, 4, 0, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VirtualKeyboard keyboard;
        keyboard.setFirmware(VirtualFirmware::ReportsOwnValues);
        CountingSleeper sleeper;
        ReportTrace trace;
        HidLink link(keyboard, sleeper, trace, kProgramTimeouts);
        ASSERT_TRUE(link.open(nullptr));
        KeyboardImages images;
        images.working = link.readAll(KeyboardState{}).state;
        images.commit();
        images.working.lightEffect = c.effect;
        images.working.lightColour = c.colour;
        images.working.lightDirection = c.direction;
        images.working.macroSlot(1)[0] ^= 0x11; // with a section besides the lighting
        auto outcome = link.writeAll(images);
        ASSERT_TRUE(outcome.result.ok()) << outcome.result.message();
        EXPECT_EQ(images.working.lightColour, c.heldColour);
        EXPECT_EQ(images.working.lightDirection, c.heldDirection);
        EXPECT_EQ(images.working.lightEffect, c.effect);
        EXPECT_EQ(images.synced, images.working);
        expectKeyboardHolds(keyboard.memory(), images.working);
        outcome = link.writeAll(images);
        EXPECT_TRUE(outcome.result.ok()) << outcome.result.message();
        EXPECT_FALSE(outcome.sentAnything);
    }
}

// Which factory configuration a virtual keyboard starts from: its firmware's, unless it already
// holds a configuration of its own (a state file, or memory set).
TEST(ReportsOwnValues, OnlyAKeyboardAsItWasBuiltTakesTheFirmwaresFactoryConfiguration) {
    quenlar::testing::TempFolder folder("quenlar-firmware");
    const std::string stateFile = (folder / "keyboard.state").string();
    {
        VirtualKeyboard fresh(stateFile); // no file yet
        fresh.setFirmware(VirtualFirmware::ReportsOwnValues);
        EXPECT_EQ(fresh.memory(), factoryMemory(VirtualFirmware::ReportsOwnValues));
        VirtualKeyboardMemory held = fresh.memory();
        held.lightBrightness = 30;
        fresh.setMemory(held); // written to the state file
    }
    {
        VirtualKeyboard loaded(stateFile);
        loaded.setFirmware(VirtualFirmware::AcknowledgeAll);
        EXPECT_EQ(loaded.memory().lightBrightness, 30);
        EXPECT_EQ(loaded.memory().lightEffect, 252) << "the state file's configuration stays";
    }
    VirtualKeyboard set;
    VirtualKeyboardMemory held = factoryMemory();
    held.reportRate = 1;
    set.setMemory(held);
    VirtualKeyboardFaults faults;
    faults.firmware = VirtualFirmware::ReportsOwnValues;
    set.setFaults(faults);
    EXPECT_EQ(set.memory(), held);
    // And a reset restores the factory configuration of the firmware played.
    CountingSleeper sleeper;
    ReportTrace trace;
    HidLink link(set, sleeper, trace, kProgramTimeouts);
    ASSERT_TRUE(link.open(nullptr));
    KeyboardState state;
    const FactoryResetResult reset = link.factoryReset(KeyboardState{}, state);
    ASSERT_TRUE(reset.ok()) << reset.message().english();
    EXPECT_EQ(set.memory(), factoryMemory(VirtualFirmware::ReportsOwnValues));
    EXPECT_NE(reset.message().english().find("effect unknown (code 252), speed 10, brightness 215"), std::string::npos)
        << reset.message().english();
}

} // namespace
