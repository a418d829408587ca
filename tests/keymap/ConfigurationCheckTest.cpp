// The check of keymap.bin and profile images: which images pass, and which field a bad one names.
#include "keymap/ConfigurationCheck.h"

#include "keymap/KeymapFile.h"
#include "keymap/KeymapGolden.h"
#include "keymap/TempFolder.h"
#include "model/FactoryConfiguration.h"
#include "model/FileIo.h"
#include "model/KeyTable.h"
#include "support/CatalogueText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace quenlar;
using namespace quenlar::testing;

namespace {

// A keymap.bin image built from the factory state and records that carry only their virtual keys.
std::vector<uint8_t> factoryImage() {
    auto records = std::make_unique<HostKeyRecords>();
    fillVirtualKeys(*records);
    return keymapFileBytes(factoryKeyboardState(), *records);
}

// The damage lambdas receive the start of a record and add their own field offsets: 1 for the
// category, 257 for the key count and 260 for the path.
std::size_t recordField(int record, std::size_t fieldOffset) {
    return goldenRecordOffset(record) + fieldOffset;
}

} // namespace

// Every size a configuration file has passes whatever its bytes hold; any other size is named.
TEST(ConfigurationCheck, OnlyTheSizeMakesAFileUnusable) {
    TempFolder folder{"quenlar-check"};
    KeyboardState firstStart;
    auto records = std::make_unique<HostKeyRecords>();
    // Loading from an empty folder leaves a keymap.bin behind; the bytes read back below are the
    // first-start image.
    ASSERT_TRUE(loadKeymapFile(folder / "keymap.bin", KeymapLoadMode::Full, firstStart, *records));
    const auto written = readWholeFile(folder / "keymap.bin");
    ASSERT_TRUE(written);
    std::vector<uint8_t> ownValues = factoryImage();
    // Each state byte becomes 0xFF minus i % 7, so the bytes cycle 0xFF, 0xFE … 0xF9. The check
    // must still pass, because only the size is judged.
    for (std::size_t i = 0; i < kKeyboardStateSize; ++i) // every byte of the state a keyboard's own
        ownValues[i] = static_cast<uint8_t>(0xFF - i % 7);
    const struct {
        const char *name;
        std::vector<uint8_t> bytes;
    } sound[] = {{"first start", *written},
                 {"factory", factoryImage()},
                 {"golden", goldenKeymapFile()},
                 {"values of the keyboard's own", ownValues},
                 {"the state alone, as New used to make it", std::vector<uint8_t>(kKeyboardStateSize, 0)}};
    for (const auto &row : sound)
        EXPECT_EQ(configurationProblem(row.bytes), std::nullopt) << row.name;

    // The sizes tried are empty, an arbitrary one, and one byte on either side of each accepted
    // size. Each of them must be named in the message with its own byte count.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1234}, kKeyboardStateSize - 1, kKeyboardStateSize + 1,
                                   kKeymapFileSize - 1, kKeymapFileSize + 1}) {
        const auto problem = configurationProblem(std::vector<uint8_t>(size, 0));
        ASSERT_TRUE(problem) << size;
        EXPECT_EQ(problem->english(),
                  "the file has " + std::to_string(size) + " bytes, a configuration has 206916 or 10056");
        if (const auto chinese = quenlar::testing::chinese(*problem)) {
            EXPECT_EQ(*chinese, "文件有 " + std::to_string(size) + " 字节，配置文件应有 206916 或 10056 字节");
        }
    }
}

// A record that cannot be used safely is found, named and cleared on its own by the load.
TEST(ConfigurationCheck, UnusableRecordsAreClearedAlone) {
    const struct {
        const char *name;
        int record;
        std::function<void(std::vector<uint8_t> &, std::size_t)> damage;
    } rows[] = {
        {"category the program does not know", 1, [](std::vector<uint8_t> &b, std::size_t at) { b[at + 1] = 8; }},
        {"four captured keys", 200, [](std::vector<uint8_t> &b, std::size_t at) { b[at + 257] = 4; }},
        {"path without an end", 3,
         [](std::vector<uint8_t> &b, std::size_t at) {
             // 512 bytes of one non-zero value leave the path without its terminating zero.
             std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(at + 260), 512, 0x41);
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<uint8_t> image = goldenKeymapFile();
        row.damage(image, recordField(row.record, 0));
        KeyboardState state;
        auto records = std::make_unique<HostKeyRecords>();
        // takeKeymapFileBytes returns the indexes of the records it had to clear. Only the damaged
        // record may be listed, and it must come back as an empty HostKeyRecord.
        const std::vector<int> cleared = takeKeymapFileBytes(image, KeymapLoadMode::Full, state, *records);
        EXPECT_EQ(cleared, std::vector<int>{row.record});
        EXPECT_EQ((*records)[row.record], HostKeyRecord{});
        // Every other record and the whole state are the file's.
        auto golden = std::make_unique<HostKeyRecords>();
        KeyboardState goldenState;
        EXPECT_TRUE(takeKeymapFileBytes(goldenKeymapFile(), KeymapLoadMode::Full, goldenState, *golden).empty());
        (*golden)[row.record] = HostKeyRecord{};
        EXPECT_TRUE(*records == *golden);
        // The state part is compared byte by byte.
        EXPECT_TRUE(std::ranges::equal(state.bytes(), goldenState.bytes()));
    }
    // The list of keys is joined as each language writes a list.
    const Text cleared = clearedRecordsMessage({1, 200, 3});
    EXPECT_EQ(cleared.english(), "The key records of key F1, key record 200, key F3 could not be used (an unknown "
                                 "assignment category, too many captured keys or a path without an end) and were "
                                 "cleared.\n");
    if (const auto chinese = quenlar::testing::chinese(cleared)) {
        EXPECT_EQ(*chinese,
                  "按键 F1、按键记录 200、按键 F3 的按键记录无法使用（未知的分配类别、过多的按键或没有结束符的"
                  "路径），已被清除。\n");
    }
}

// What a key loses only counts when the keyboard does not already hold it that way.
TEST(ConfigurationCheck, KeysWithoutFunctionNeedTheUsersYes) {
    const KeyboardState factory = factoryKeyboardState();
    // A state compared with itself needs no confirmation, because the keyboard already holds it.
    EXPECT_FALSE(needsConfirmationToSend(keysWithoutFunction(factory, factory)));

    // The state a new profile used to hold: 109 keys without an action.
    const KeysWithoutFunction zero = keysWithoutFunction(KeyboardState{}, factory);
    EXPECT_EQ(zero.emptyAction, 109);
    EXPECT_TRUE(needsConfirmationToSend(zero));
    const auto question = questionBeforeSending(KeyboardState{}, factory);
    ASSERT_TRUE(question);
    // Effect code 0 is not one the program sets either: both are said, the first such field named.
    EXPECT_EQ(question->english(),
              "This configuration leaves 109 keys without any function (109 without an action, 0 disabled). "
              "It would send the keyboard a value the program's own controls never set: lightEffect 0 (the "
              "program sets an effect code 1-6, 10-16, 51-55). Use it anyway?\n");
    if (const auto chinese = quenlar::testing::chinese(*question)) {
        EXPECT_EQ(*chinese,
                  "此配置会使 109 个按键没有任何功能（109 个没有动作，0 个被禁用）。此配置会向键盘发送程序自身的控件"
                  "从不设置的值：lightEffect 0（程序设置 灯效代码 1-6, 10-16, 51-55）。仍要使用吗？\n");
    }
    // A keyboard that already holds those empty actions is sent nothing about them.
    EXPECT_EQ(keysWithoutFunction(KeyboardState{}, KeyboardState{}).emptyAction, 0);

    // One emptied key is already enough to ask about, unless the keyboard holds that key empty
    // too.
    KeyboardState oneEmpty = factory;
    oneEmpty.setKeyAction(keyAt(1).matrixSlot(), KeyAction{});
    EXPECT_TRUE(needsConfirmationToSend(keysWithoutFunction(oneEmpty, factory)));
    EXPECT_FALSE(needsConfirmationToSend(keysWithoutFunction(oneEmpty, oneEmpty)));

    // A few keys disabled on purpose, and the Windows key locked, are a normal configuration.
    KeyboardState someDisabled = factory;
    // The Windows key is locked through the mask and ten keys are disabled. The disabled count is
    // 10, and no confirmation is needed.
    someDisabled.winLock = 1;
    someDisabled.applyWinLockToMask();
    for (int key = 0; key < 10; ++key)
        someDisabled.setEnableBit(keyAt(key).enableBit, false);
    EXPECT_EQ(keysWithoutFunction(someDisabled, factory).disabled, 10);
    EXPECT_FALSE(needsConfirmationToSend(keysWithoutFunction(someDisabled, factory)));

    // With every key disabled, a confirmation is needed unless the keyboard is already in that
    // state.
    KeyboardState allDisabled = factory;
    allDisabled.keyEnableMask.fill(0);
    EXPECT_TRUE(needsConfirmationToSend(keysWithoutFunction(allDisabled, factory)));
    EXPECT_FALSE(needsConfirmationToSend(keysWithoutFunction(allDisabled, allDisabled)));
}

// A value no control of the program sets is asked about, by name, unless the keyboard holds it.
TEST(ConfigurationCheck, ValuesNoControlSetsAreAskedAboutUnlessTheKeyboardHoldsThem) {
    // Builds a change that writes one state byte at a given offset, so each row can put a field at
    // a value the controls never produce.
    const auto at = [](std::size_t offset, uint8_t value) {
        return [=](KeyboardState &s) { s.bytes()[offset] = value; };
    };
    // Each matrix position holds a 4-byte action, so slot n starts at keyMatrix + 4n. The first of
    // those bytes is the kind, as the row that writes 7 there expects "of kind 7".
    const std::size_t escSlot = offsetof(KeyboardState, keyMatrix) + 4 * keyAt(0).matrixSlot();
    int spare = 0; // a matrix position no key of the key table uses
    // Counts up from 0 to the first slot that no key in the table uses. A 0xFF written there is
    // named by its position, since no key owns it.
    while (std::any_of(keyTable().begin(), keyTable().end(), [&](const auto &k) { return k.matrixSlot() == spare; }))
        ++spare;
    const std::string spareText = "the action of matrix position " + std::to_string(spare) + ", of kind 255";
    const struct {
        const char *name;
        std::function<void(KeyboardState &)> change;
        std::string english;
    } rows[] = {
        {"lightSpeed 10, a speed byte of 0", at(offsetof(KeyboardState, lightSpeed), 10),
         "lightSpeed 10 (the program sets 0 to 9)"},
        {"lightBrightness", at(offsetof(KeyboardState, lightBrightness), 215),
         "lightBrightness 215 (the program sets 0 to 50)"},
        {"lightEffect outside the table", at(offsetof(KeyboardState, lightEffect), 252),
         "lightEffect 252 (the program sets an effect code 1-6, 10-16, 51-55)"},
        {"lightColour", at(offsetof(KeyboardState, lightColour), 0), "lightColour 0 (the program sets 1 to 8)"},
        {"lightDirection", at(offsetof(KeyboardState, lightDirection), 5),
         "lightDirection 5 (the program sets 1 to 4)"},
        {"gameMode", at(offsetof(KeyboardState, gameMode), 2), "gameMode 2 (the program sets 0 to 1)"},
        {"responseTime", at(offsetof(KeyboardState, responseTime), 11), "responseTime 11 (the program sets 1 to 10)"},
        {"reportRate", at(offsetof(KeyboardState, reportRate), 4), "reportRate 4 (the program sets 0 to 3)"},
        {"unknown action kind", at(escSlot, 7),
         "the action of key Esc, of kind 7 (the program sets kinds 0, 2, 3, 4 and 10)"},
        {"macro slot 32",
         [&](KeyboardState &s) {
             // Slot 32 is one past the keyboard's last macro slot.
             s.setKeyAction(keyAt(0).matrixSlot(), KeyAction{KeyAction::kMacroKind, 1, 32, 0});
         },
         "the action of key Esc, macro slot 32 (the keyboard has slots 0 to 31)"},
        {"0xFF in a spare matrix position", at(offsetof(KeyboardState, keyMatrix) + 4 * spare, 0xFF), spareText},
        {"first of two", [&](KeyboardState &s) { s.reportRate = 9, s.lightSpeed = 54; }, "lightSpeed 54"},
    };
    // Every row starts from the factory state and is compared against it, so only the row's own
    // change can raise the question.
    const KeyboardState keyboard = factoryKeyboardState();
    // In the last row reportRate is written first, yet lightSpeed is the field named. The question
    // names the first offending field in the check's own order, not in the order of the writes.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        KeyboardState toSend = keyboard;
        row.change(toSend);
        const auto question = questionBeforeSending(toSend, keyboard);
        ASSERT_TRUE(question);
        EXPECT_NE(question->english().find("This configuration would send the keyboard a value the program's own "
                                           "controls never set: " +
                                           row.english),
                  std::string::npos)
            << *question;
        EXPECT_TRUE(question->english().ends_with(". Use it anyway?\n")) << *question;
        if (const auto chinese = quenlar::testing::chinese(*question)) {
            EXPECT_TRUE(chinese->starts_with("此配置会向键盘发送程序自身的控件从不设置的值：")) << *chinese;
            EXPECT_TRUE(chinese->ends_with("。仍要使用吗？\n")) << *chinese;
        }
        // The keyboard's own value is carried back to it without a question.
        EXPECT_EQ(questionBeforeSending(toSend, toSend), std::nullopt);
    }
    // Both reasons at once: one question naming both.
    KeyboardState blank;
    // Brightness 99 on a default state trips both checks: 109 keys without an action, and
    // out-of-range values. The first value named is lightEffect 0, ahead of the brightness.
    blank.lightBrightness = 99;
    const auto both = questionBeforeSending(blank, keyboard);
    ASSERT_TRUE(both);
    EXPECT_NE(both->english().find("leaves 109 keys without any function"), std::string::npos) << *both;
    EXPECT_NE(both->english().find("It would send the keyboard a value"), std::string::npos) << *both;
    EXPECT_NE(both->english().find("lightEffect 0"), std::string::npos) << "the first such field: " << *both;
}
