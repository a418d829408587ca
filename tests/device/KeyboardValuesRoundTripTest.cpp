// Whatever a keyboard reports survives keymap.bin: for many random keyboards, the image read from
// the keyboard, saved with key records the program could have made and loaded again, comes back
// byte for byte, and nothing is kept aside or left beside the file.

#include "LinkFixture.h"

#include "keymap/KeymapFile.h"
#include "keymap/TempFolder.h"
#include "support/RandomBytes.h"

#include <filesystem>
#include <memory>

using namespace quenlar;
using namespace quenlar::test;
using quenlar::testing::TempFolder;

namespace {

// Records as the assignment dialog leaves them: a known category, at most three captured keys,
// a path that ends within its 255 units, any bytes elsewhere.
void randomUsableRecords(HostKeyRecords &records, std::mt19937 &engine) {
    for (HostKeyRecord &record : records) {
        quenlar::testing::fillRandom({reinterpret_cast<uint8_t *>(&record), sizeof record}, engine);
        record.category = static_cast<uint8_t>(engine() % 8);
        record.keyCount = static_cast<uint8_t>(engine() % 4);
        const std::size_t end = engine() % kActionPathUnits;
        record.actionPath[2 * end] = record.actionPath[2 * end + 1] = 0;
    }
    fillVirtualKeys(records);
}

class KeyboardValuesRoundTrip : public LinkFixture {};

} // namespace

TEST_F(KeyboardValuesRoundTrip, WhatTheKeyboardReportsLoadsAgainUnchanged) {
    openLink();
    std::mt19937 engine(20261213);
    TempFolder folder{"quenlar-roundtrip"};
    const std::filesystem::path file = folder.path() / "keymap.bin";
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        VirtualKeyboardMemory memory;
        quenlar::testing::fillRandom({reinterpret_cast<uint8_t *>(&memory), sizeof memory}, engine);
        keyboard.setMemory(memory);
        const ReadAllOutcome read = link.readAll(KeyboardState{});
        ASSERT_TRUE(read.result.ok()) << read.result.message();
        // Every byte is carried as the keyboard holds it (the speed as the program holds it, 10 - wire).
        const KeyboardState &s = read.state;
        EXPECT_EQ((std::array{s.reportRate, s.responseTime, s.lightEffect, s.lightSpeed, s.lightBrightness,
                              s.lightColour, s.lightDirection, s.gameMode}),
                  (std::array{memory.reportRate, memory.responseTime, memory.lightEffect,
                              static_cast<uint8_t>(10 - memory.lightWireSpeed), memory.lightBrightness,
                              memory.lightColour, memory.lightDirection, memory.gameMode}));
        EXPECT_EQ(s.presetColours, memory.presetColours);
        // The mask as the keyboard reports it: the Windows-key lock in its report bit.
        KeyboardState reported;
        reported.keyEnableMask = memory.keyEnableMask;
        reported.setEnableBit(kWinLockReportBit, reported.enableBit(kWinKeyEnableBit));
        EXPECT_EQ(s.keyEnableMask, reported.keyEnableMask);
        EXPECT_EQ(s.keyMatrix, memory.keyMatrix);
        EXPECT_EQ(s.macroSlots, memory.macroSlots);
        EXPECT_EQ(s.customLayers, memory.customLayers);
        auto records = std::make_unique<HostKeyRecords>();
        randomUsableRecords(*records, engine);

        ASSERT_TRUE(saveKeymapFile(file, read.state, *records));
        KeyboardState loaded;
        auto loadedRecords = std::make_unique<HostKeyRecords>();
        const Result full = loadKeymapFile(file, KeymapLoadMode::Full, loaded, *loadedRecords);
        ASSERT_TRUE(full) << full.message();
        EXPECT_TRUE(std::ranges::equal(loaded.bytes(), read.state.bytes()));
        EXPECT_TRUE(*loadedRecords == *records);

        // The reload before the assignment dialog opens takes the same records.
        auto reloaded = std::make_unique<HostKeyRecords>();
        ASSERT_TRUE(loadKeymapFile(file, KeymapLoadMode::RecordsOnly, loaded, *reloaded));
        EXPECT_TRUE(*reloaded == *records);

        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        ASSERT_EQ(names, std::vector<std::string>{"keymap.bin"}) << "a file was kept aside or left behind";
    }
}
