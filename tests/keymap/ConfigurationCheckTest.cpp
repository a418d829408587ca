// The check of keymap.bin and profile images: which images pass, and which field a bad one names.
#include "keymap/ConfigurationCheck.h"

#include "keymap/KeymapFile.h"
#include "keymap/KeymapGolden.h"
#include "keymap/TempFolder.h"
#include "model/FactoryConfiguration.h"
#include "model/FileIo.h"
#include "model/KeyTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace quenlar;
using namespace quenlar::testing;

namespace {

std::vector<uint8_t> factoryImage() {
    auto records = std::make_unique<HostKeyRecords>();
    fillVirtualKeys(*records);
    return keymapFileBytes(factoryKeyboardState(), *records);
}

std::size_t recordField(int record, std::size_t fieldOffset) {
    return goldenRecordOffset(record) + fieldOffset;
}

} // namespace

// What the program itself writes must pass: keymap.bin at a first start (an all-zero state, before
// any keyboard read), the factory configuration, and a configuration with every kind of assignment.
TEST(ConfigurationCheck, WhatTheProgramWritesPasses) {
    TempFolder folder{"quenlar-check"};
    KeyboardState firstStart;
    auto records = std::make_unique<HostKeyRecords>();
    ASSERT_TRUE(loadKeymapFile(folder / "keymap.bin", KeymapLoadMode::Full, firstStart, *records, Language::English));
    const auto written = readWholeFile(folder / "keymap.bin");
    ASSERT_TRUE(written);
    EXPECT_EQ(configurationProblem(*written, Language::English), std::nullopt) << "first start";
    EXPECT_EQ(configurationProblem(factoryImage(), Language::English), std::nullopt) << "factory";
    EXPECT_EQ(configurationProblem(goldenKeymapFile(), Language::English), std::nullopt) << "golden";
}

// Each bad image names its first bad field, its value and what is allowed.
TEST(ConfigurationCheck, BadImagesNameTheirFirstBadField) {
    struct Row {
        const char *name;
        std::function<void(std::vector<uint8_t> &)> damage;
        const char *english;
    };
    const auto at = [](std::size_t offset, uint8_t value) {
        return [=](std::vector<uint8_t> &b) { b[offset] = value; };
    };
    const std::size_t escSlot = offsetof(KeyboardState, keyMatrix) + 4 * keyAt(0).matrixSlot();
    int spare = 0; // a matrix position no key of the key table uses
    while (std::any_of(keyTable().begin(), keyTable().end(), [&](const auto &k) { return k.matrixSlot() == spare; }))
        ++spare;
    const std::string spareName = "matrix position " + std::to_string(spare) + " is of kind 102";
    const Row rows[] = {
        {"text file", [](std::vector<uint8_t> &b) { b.assign(1234, 'x'); },
         "the file has 1234 bytes, a configuration has 206916"},
        {"empty", [](std::vector<uint8_t> &b) { b.clear(); }, "the file has 0 bytes, a configuration has 206916"},
        {"one byte too many", [](std::vector<uint8_t> &b) { b.push_back(0); },
         "the file has 206917 bytes, a configuration has 206916"},
        {"lightSpeed", at(offsetof(KeyboardState, lightSpeed), 54), "lightSpeed is 54, the keyboard takes 0 to 9"},
        {"lightBrightness", at(offsetof(KeyboardState, lightBrightness), 51),
         "lightBrightness is 51, the keyboard takes 0 to 50"},
        {"lightEffect outside the table", at(offsetof(KeyboardState, lightEffect), 7),
         "lightEffect is 7, the keyboard takes an effect code 1-6, 10-16, 51-55"},
        {"lightColour", at(offsetof(KeyboardState, lightColour), 9), "lightColour is 9, the keyboard takes 1 to 8"},
        {"lightDirection", at(offsetof(KeyboardState, lightDirection), 5),
         "lightDirection is 5, the keyboard takes 1 to 4"},
        {"gameMode", at(offsetof(KeyboardState, gameMode), 2), "gameMode is 2, the keyboard takes 0 to 1"},
        {"winLock", at(offsetof(KeyboardState, winLock), 0xFF), "winLock is 255, the keyboard takes 0 to 1"},
        {"responseTime", at(offsetof(KeyboardState, responseTime), 11),
         "responseTime is 11, the keyboard takes 1 to 10"},
        {"reportRate", at(offsetof(KeyboardState, reportRate), 4), "reportRate is 4, the keyboard takes 0 to 3"},
        {"first of two bad fields",
         [&](std::vector<uint8_t> &b) {
             b[offsetof(KeyboardState, reportRate)] = 9;
             b[offsetof(KeyboardState, lightSpeed)] = 54;
         },
         "lightSpeed is 54"},
        {"unknown action kind", at(escSlot, 7),
         "the action of key Esc is of kind 7, the keyboard knows kinds 0, 2, 3, 4 and 10"},
        {"macro slot 32",
         [&](std::vector<uint8_t> &b) {
             b[escSlot] = 4;
             b[escSlot + 1] = 1;
             b[escSlot + 2] = 32;
         },
         "the action of key Esc names macro slot 32, the keyboard has slots 0 to 31"},
        {"spare matrix position", at(offsetof(KeyboardState, keyMatrix) + 4 * spare, 0x66), spareName.c_str()},
        {"record category", at(recordField(1, 1), 8),
         "key F1's record has assignment category 8, the program knows 0 to 7"},
        {"record key count", at(recordField(200, 257), 4), "key record 200 holds 4 captured keys, at most 3 fit"},
        {"record path without an end",
         [](std::vector<uint8_t> &b) {
             std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(recordField(3, 260)), 512, 0x41);
         },
         "key F3's record has a path without an end"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<uint8_t> image = factoryImage();
        row.damage(image);
        const auto problem = configurationProblem(image, Language::English);
        ASSERT_TRUE(problem);
        EXPECT_NE(problem->find(row.english), std::string::npos) << *problem;
        const auto chinese = configurationProblem(image, Language::Chinese);
        ASSERT_TRUE(chinese);
        EXPECT_NE(*chinese, *problem) << "the Chinese interface gets its own text";
    }
}

// A file may hold 0 where a configuration never read from a keyboard does; the same field set to
// another value outside its range is refused (BadImagesNameTheirFirstBadField).
TEST(ConfigurationCheck, ZeroPassesWhereAFirstStartLeavesIt) {
    for (const std::size_t offset : {offsetof(KeyboardState, lightEffect), offsetof(KeyboardState, lightColour),
                                     offsetof(KeyboardState, lightDirection), offsetof(KeyboardState, responseTime)}) {
        std::vector<uint8_t> image = factoryImage();
        image[offset] = 0;
        EXPECT_EQ(configurationProblem(image, Language::English), std::nullopt) << "offset " << offset;
    }
}

TEST(ConfigurationCheck, KeysWithoutFunctionNeedTheUsersYes) {
    const KeyboardState factory = factoryKeyboardState();
    EXPECT_FALSE(needsConfirmationToSend(keysWithoutFunction(factory)));

    // The state a new profile used to hold: 109 keys without an action.
    const KeysWithoutFunction zero = keysWithoutFunction(KeyboardState{});
    EXPECT_EQ(zero.emptyAction, 109);
    EXPECT_TRUE(needsConfirmationToSend(zero));
    EXPECT_NE(keysWithoutFunctionQuestion(zero, Language::English).find("leaves 109 keys without any function"),
              std::string::npos);

    KeyboardState oneEmpty = factory;
    oneEmpty.setKeyAction(keyAt(1).matrixSlot(), KeyAction{});
    EXPECT_TRUE(needsConfirmationToSend(keysWithoutFunction(oneEmpty)));

    // A few keys disabled on purpose, and the Windows key locked, are a normal configuration.
    KeyboardState someDisabled = factory;
    someDisabled.winLock = 1;
    someDisabled.applyWinLockToMask();
    for (int key = 0; key < 10; ++key)
        someDisabled.setEnableBit(keyAt(key).enableBit, false);
    EXPECT_EQ(keysWithoutFunction(someDisabled).disabled, 10);
    EXPECT_FALSE(needsConfirmationToSend(keysWithoutFunction(someDisabled)));

    KeyboardState allDisabled = factory;
    allDisabled.keyEnableMask.fill(0);
    EXPECT_TRUE(needsConfirmationToSend(keysWithoutFunction(allDisabled)));
}
