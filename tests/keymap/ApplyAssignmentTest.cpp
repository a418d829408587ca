/*
 * Tests applyAssignment and applyConfirmedAssignment against a factory key matrix and host-key
 * records that hold only their virtual keys. The fixture hands its own state, records and changed
 * flags to the code under test as a target, and gives it an environment whose pack callback only
 * counts calls. Each case can then check the key's KeyAction, its record's category, key count and
 * first data bytes, its changed flag and the number of packs. A table of cases is replayed over a
 * freshly reset fixture. Further tests cover path storage across assignments, refused paths and
 * macros, and the confirmed sequence that sets the enable bit and writes keymap.bin.
 */
#include "keymap/ApplyAssignment.h"
#include "support/CatalogueText.h"

#include "keymap/KeymapFile.h"
#include "keymap/TempFolder.h"
#include "model/FileIo.h"
#include "model/KeyTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace quenlar;
using namespace quenlar::testing;

namespace {

constexpr int kEsc = 0;   // virtual key 27, usage 41
constexpr int kF1 = 1;    // virtual key 0x70, usage 0x3A
constexpr int kKeyA = 64; // virtual key 'A', usage 4

// Virtual-key codes as a request captures them; the expected KeyActions in the table show the
// usage or consumer code each one becomes.
constexpr uint8_t kVkF1 = 0x70, kVkLeftControl = 162, kVkC = 'C', kVkMediaPlayer = 181, kVkPlayPause = 179,
                  kVkVolumeUp = 175;

// The keyboard as it leaves the factory, with the records of a fresh keymap.bin.
class AssignmentTest : public ::testing::Test {
protected:
    // Filling the enable mask with 0xFF starts every key enabled. fillVirtualKeys gives each
    // record its key's virtual key, which the main test expects to find unchanged after every
    // assignment.
    AssignmentTest() {
        state.keyMatrix = defaultKeyMatrix();
        state.keyEnableMask.fill(0xFF);
        fillVirtualKeys(*records);
    }

    // What applyAssignment writes lands in the fixture's own state, records and changed flags,
    // which the checks then read directly.
    AssignmentTarget target() { return {state, *records, changed}; }
    // The pack callback ignores the state and only counts calls. In the table only the two
    // successful macro bindings expect a pack; every other case expects none.
    AssignmentEnvironment environment() {
        return {names, [this](KeyboardState &) { ++packs; }};
    }
    // Actions live in KeyboardState by matrix position, so the key index is first turned into its
    // matrix slot.
    KeyAction actionOf(int key) const { return state.keyAction(keyAt(key).matrixSlot()); }
    // Only the first four keyData bytes are compared per case; the main test checks separately
    // that every byte after them is zero.
    std::array<uint8_t, 4> keyDataHead(int key) const {
        const auto &d = records->at(key).keyData;
        return {d[0], d[1], d[2], d[3]};
    }

    KeyboardState state;
    std::unique_ptr<HostKeyRecords> records = std::make_unique<HostKeyRecords>();
    KeyChangedFlags changed{};
    KeyNameTable names;
    int packs = 0;
};

// The captured virtual keys are copied in order into capturedKeys, and keyCount is set to how many
// were given. With no keys the count is 0, which is how the None and RestoreKey requests are made.
AssignmentRequest request(AssignmentCategory category, std::initializer_list<uint8_t> keys = {}) {
    AssignmentRequest r;
    r.category = category;
    int n = 0;
    for (uint8_t k : keys)
        r.capturedKeys[n++] = k;
    r.keyCount = n;
    return r;
}

// A Basic request names its function by its English name. The match is exact, so a translation or
// a different letter case finds no function.
AssignmentRequest withFunction(std::string name) {
    auto r = request(AssignmentCategory::Basic);
    r.functionName = std::move(name);
    return r;
}

// In the cases, -1 means no macro was chosen. The refused test uses kBindableMacroCount, which is
// the first slot beyond the keyboard's last one (31).
AssignmentRequest withMacro(int macro) {
    auto r = request(AssignmentCategory::Macro);
    r.macroIndex = macro;
    return r;
}

// Host-action requests carry their path as UTF-16 text. A record keeps at most 255 characters of
// it, as PathsThatDoNotFitAreRefusedAndChangeNothing shows.
AssignmentRequest withPath(AssignmentCategory category, std::u16string path) {
    auto r = request(category);
    r.actionPath = std::move(path);
    return r;
}

// A restore to default is marked only by keyCount == kRestoreDefaultKeyCount. The cases pass it
// with the Macro, None and Basic categories, and each of them expects the key's default action
// back.
AssignmentRequest restoreDefault(AssignmentCategory category) {
    auto r = request(category);
    r.keyCount = kRestoreDefaultKeyCount;
    return r;
}

// One row of the table: the key index, the request, then what the key's action, its record and its
// changed flag hold afterwards, and how many packs ran.
struct Case {
    const char *name;
    int key;
    AssignmentRequest request;
    KeyAction action; // the key's KeyAction afterwards
    uint8_t category; // its record's category afterwards
    uint8_t keyCount;
    std::array<uint8_t, 4> keyData;
    uint8_t changedFlag;
    int packs;
    // The optional before hook sets up a prior binding or a damaged record. It runs after the
    // reset and before the snapshot that the untouched-slots check compares against.
    std::function<void(KeyboardState &, HostKeyRecords &)> before = {};
};

// The factory action of Esc: kind 0 with usage 41, the usage noted beside kEsc.
const KeyAction kEscDefault{0, 0, 41, 0};

std::vector<Case> cases() {
    return {
        {"single: F1 on Esc",
         kEsc,
         request(AssignmentCategory::Single, {kVkF1}),
         {0, 0, 0x3A, 0},
         0,
         1,
         {kVkF1, 0, 0, 0},
         1,
         0},
        {"single: the key's own key empties the record",
         kEsc,
         request(AssignmentCategory::Single, {27}),
         kEscDefault,
         0,
         0,
         {0, 0, 0, 0},
         0,
         0},
        {"single: media player key is consumer 0x0183",
         kEsc,
         request(AssignmentCategory::Single, {kVkMediaPlayer}),
         {3, 0, 0x83, 1},
         0,
         1,
         {kVkMediaPlayer, 0, 0, 0},
         1,
         0},
        {"single: play/pause is a consumer control",
         kEsc,
         request(AssignmentCategory::Single, {kVkPlayPause}),
         {3, 0, 0xCD, 0},
         0,
         1,
         {kVkPlayPause, 0, 0, 0},
         1,
         0},
        {"single: volume up is a consumer control",
         kEsc,
         request(AssignmentCategory::Single, {kVkVolumeUp}),
         {3, 0, 0xE9, 0},
         0,
         1,
         {kVkVolumeUp, 0, 0, 0},
         1,
         0},
        {"single with two keys stores them but keeps the action",
         kEsc,
         request(AssignmentCategory::Single, {kVkF1, kVkC}),
         kEscDefault,
         0,
         2,
         {kVkF1, kVkC, 0, 0},
         0,
         0},
        {"combine: left Control then C",
         kEsc,
         request(AssignmentCategory::Combine, {kVkLeftControl, kVkC}),
         {0, 0xE0, 0x06, 0},
         1,
         2,
         {kVkLeftControl, kVkC, 0, 0},
         1,
         0},
        {"combine: one key is not a change",
         kEsc,
         request(AssignmentCategory::Combine, {kVkC}),
         {0, 0x06, 0, 0},
         1,
         1,
         {kVkC, 0, 0, 0},
         0,
         0},
        {"combine: three keys",
         kKeyA,
         request(AssignmentCategory::Combine, {kVkLeftControl, 164, 46}),
         {0, 0xE0, 0xE2, 0x4C},
         1,
         3,
         {kVkLeftControl, 164, 46, 0},
         1,
         0},
        {"macro 3", kEsc, withMacro(3), {4, 1, 3, 0}, 2, 0, {4, 1, 3, 0}, 1, 1},
        {"macro 31, the last slot", kEsc, withMacro(31), {4, 1, 31, 0}, 2, 0, {4, 1, 31, 0}, 1, 1},
        {"macro without a macro keeps the action", kEsc, withMacro(-1), kEscDefault, 2, 0, {4, 1, 0xFF, 0}, 0, 0},
        {"basic: Task Management",
         kEsc,
         withFunction("Task Management"),
         {0, 0xE0, 0xE2, 0x4C},
         3,
         0,
         {0, 0xE0, 0xE2, 0x4C},
         1,
         0},
        // The request names the function by its English name in either interface language.
        {"basic: English name in Chinese", kEsc, withFunction("Mute"), {3, 0, 0xE2, 0}, 3, 0, {3, 0, 0xE2, 0}, 1, 0},
        {"basic: a translated name is not a function's name",
         kEsc,
         withFunction("静音"),
         kEscDefault,
         3,
         0,
         {0, 0, 0, 0},
         1,
         0},
        {"basic: names are case-sensitive", kEsc, withFunction("mute"), kEscDefault, 3, 0, {0, 0, 0, 0}, 1, 0},
        {"open folder on F1",
         kF1,
         withPath(AssignmentCategory::OpenFolder, u"/home/ann/Music"),
         {10, 0, 0x70, 0},
         7,
         0,
         {3, 0, 0x23, 0x02},
         1,
         0},
        {"play sound on Esc",
         kEsc,
         withPath(AssignmentCategory::PlaySound, u"/m/a.mp3"),
         {10, 0, 27, 0},
         4,
         0,
         {3, 0, 0x23, 0x02},
         1,
         0},
        {"startup reports the key's own code even from a damaged record",
         kEsc,
         withPath(AssignmentCategory::Startup, u"/opt/game/run"),
         {10, 0, 27, 0},
         5,
         0,
         {3, 0, 0x23, 0x02},
         1,
         0,
         [](KeyboardState &, HostKeyRecords &r) { r[kEsc].virtualKey = 0; }},
        {"default on a key bound to a macro",
         kEsc,
         restoreDefault(AssignmentCategory::Macro),
         kEscDefault,
         0,
         0,
         {0, 0, 0, 0},
         0,
         0,
         [](KeyboardState &s, HostKeyRecords &r) {
             // Esc is bound to macro 2 both in the state and in its record, so restoring the
             // default has to undo both.
             s.setKeyAction(keyAt(kEsc).matrixSlot(), {4, 1, 2, 0});
             r[kEsc].category = 2;
             r[kEsc].keyData = {4, 1, 2, 0};
         }},
        {"default gives a media key its consumer control back",
         16,
         restoreDefault(AssignmentCategory::None),
         {3, 0, 0xEA, 0},
         0,
         0,
         {0, 0, 0, 0},
         0,
         0,
         [](KeyboardState &s, HostKeyRecords &) {
             // Key 16 is given a plain keyboard usage in place of its media action, so the restore
             // visibly brings the consumer control back. Its record is left untouched.
             s.setKeyAction(keyAt(16).matrixSlot(), {0, 0, 4, 0});
         }},
        {"restore key empties a combination",
         kEsc,
         request(AssignmentCategory::RestoreKey),
         kEscDefault,
         0,
         0,
         {0, 0, 0, 0},
         0,
         0,
         [](KeyboardState &s, HostKeyRecords &r) {
             // Sets up Left Control + C as a two-key Combine binding, the same shape the "combine:
             // left Control then C" case produces.
             s.setKeyAction(keyAt(kEsc).matrixSlot(), {0, 0xE0, 0x06, 0});
             r[kEsc].category = 1;
             r[kEsc].keyCount = 2;
             r[kEsc].keyData = {kVkLeftControl, kVkC};
         }},
        {"nothing chosen changes nothing",
         kEsc,
         request(AssignmentCategory::None),
         kEscDefault,
         0,
         0,
         {0, 0, 0, 0},
         0,
         0},
    };
}

} // namespace

TEST_F(AssignmentTest, EachCategoryWritesTheKeyActionAndTheRecord) {
    // Each row runs on a freshly reset fixture so that one case's binding cannot carry over into
    // the next. The enable mask is not reset here, and the last check asserts that no case changes
    // it.
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        *this->records = HostKeyRecords{};
        fillVirtualKeys(*records);
        state.keyMatrix = defaultKeyMatrix();
        changed.fill(0);
        packs = 0;
        if (c.before)
            c.before(state, *records);
        // The snapshot is taken after the before hook, so the slot comparison below catches only
        // changes made by applyAssignment itself.
        const KeyboardState before = state;
        AssignmentRequest r = c.request;

        ASSERT_TRUE(applyAssignment(c.key, r, target(), environment()));

        EXPECT_EQ(actionOf(c.key), c.action);
        const HostKeyRecord &record = records->at(c.key);
        EXPECT_EQ(record.category, c.category);
        EXPECT_EQ(record.keyCount, c.keyCount);
        EXPECT_EQ(keyDataHead(c.key), c.keyData);
        // The bytes from index 4 on must be zero in every case, including the host-action cases
        // whose first four bytes are set.
        EXPECT_TRUE(std::all_of(record.keyData.begin() + 4, record.keyData.end(), [](uint8_t b) { return b == 0; }));
        // The record's virtual key must equal the key table's entry even when the hook damaged it,
        // as in the startup case that zeroes Esc's.
        EXPECT_EQ(record.virtualKey, keyAt(c.key).virtualKey);
        EXPECT_EQ(changed[c.key], c.changedFlag);
        EXPECT_EQ(packs, c.packs);
        // Every other matrix slot must keep its action. Because this is an ASSERT, the whole test
        // ends at the first slot that differs.
        for (int slot = 0; slot < kMatrixSlots; ++slot) {
            if (slot != keyAt(c.key).matrixSlot()) {
                ASSERT_EQ(state.keyAction(slot), before.keyAction(slot)) << "slot " << slot;
            }
        }
        EXPECT_EQ(state.keyEnableMask, before.keyEnableMask);
    }
}

// A longer path is followed by a shorter one, and only the shorter text may be read back, so no
// tail of the longer path may show. A later Single assignment sets the category to 0, yet the
// stored path stays in the record.
TEST_F(AssignmentTest, HostActionStoresThePathAndKeepsItThroughLaterAssignments) {
    auto folder = withPath(AssignmentCategory::OpenFolder, u"/home/ann/Music and more");
    ASSERT_TRUE(applyAssignment(kF1, folder, target(), environment()));
    auto shorter = withPath(AssignmentCategory::OpenFile, u"/a.txt");
    ASSERT_TRUE(applyAssignment(kF1, shorter, target(), environment()));
    EXPECT_EQ(records->at(kF1).actionPathText(), u"/a.txt");

    auto single = request(AssignmentCategory::Single, {kVkC});
    ASSERT_TRUE(applyAssignment(kF1, single, target(), environment()));
    EXPECT_EQ(records->at(kF1).category, 0);
    EXPECT_EQ(records->at(kF1).actionPathText(), u"/a.txt") << "the old path stays, unused";
}

// 255 characters is the longest path that fits. 256 characters is refused with a message, and the
// refusal must leave the records, the state and the changed flags exactly as they were.
TEST_F(AssignmentTest, PathsThatDoNotFitAreRefusedAndChangeNothing) {
    auto fits = withPath(AssignmentCategory::OpenFile, std::u16string(255, u'x'));
    ASSERT_TRUE(applyAssignment(kF1, fits, target(), environment()));
    EXPECT_EQ(records->at(kF1).actionPathText().size(), 255u);

    // The snapshots are taken before the refused call so that each one can be compared whole
    // afterwards.
    const auto recordsBefore = std::make_unique<HostKeyRecords>(*records);
    const KeyboardState stateBefore = state;
    const KeyChangedFlags changedBefore = changed;
    auto tooLong = withPath(AssignmentCategory::Startup, std::u16string(256, u'y'));
    const Result result = applyAssignment(kEsc, tooLong, target(), environment());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.message().english(), "The path is too long: it can have at most 255 characters.\n");
    // The translated text is checked only when chinese() yields one.
    if (const auto chinese = quenlar::testing::chinese(result.message())) {
        EXPECT_EQ(*chinese, "路径太长：最多可以有 255 个字符。\n");
    }
    EXPECT_EQ(*records, *recordsBefore);
    EXPECT_EQ(state, stateBefore);
    EXPECT_EQ(changed, changedBefore);
}

// The refusal must leave the state and Esc's record category untouched, and it must not call pack.
TEST_F(AssignmentTest, MacroBeyondTheKeyboardsSlotsIsRefused) {
    const KeyboardState before = state;
    auto macro = withMacro(kBindableMacroCount);
    const Result result = applyAssignment(kEsc, macro, target(), environment());
    EXPECT_FALSE(result);
    if (const auto chinese = quenlar::testing::chinese(result.message())) {
        EXPECT_EQ(*chinese, "键盘只能存储 32 个宏：只有前 32 个宏可以分配给按键。\n");
    }
    EXPECT_EQ(state, before);
    EXPECT_EQ(records->at(kEsc).category, 0);
    EXPECT_EQ(packs, 0);
}

// The sequence after the dialog's OK: the enable bit, the changed flag and keymap.bin.
TEST_F(AssignmentTest, ConfirmedAssignmentAppliesTheEnableBitAndSavesOnce) {
    TempFolder folder{"quenlar-assign"};
    const auto file = folder / "keymap.bin";
    const int bit = keyAt(kEsc).enableBit;

    struct Row {
        const char *name;
        AssignmentRequest request;
        KeyAction action;
        bool enabled;
        uint8_t changedFlag;
    };
    // keyEnabled false asks for the key to end disabled. The restore-to-default row still expects
    // the key to end enabled.
    auto disabledMute = withFunction("Mute");
    disabledMute.keyEnabled = false;
    auto nothingDisabled = request(AssignmentCategory::None);
    nothingDisabled.keyEnabled = false;
    auto defaultDisabled = restoreDefault(AssignmentCategory::Basic);
    defaultDisabled.keyEnabled = false;
    // Assigning Esc its own virtual key empties the binding, so the changed mark set before the
    // call is cleared.
    auto ownKey = request(AssignmentCategory::Single, {27});
    const Row rows[] = {
        {"disabled Mute", disabledMute, {3, 0, 0xE2, 0}, false, 1},
        {"nothing chosen, key disabled", nothingDisabled, kEscDefault, false, 1},
        {"default always ends enabled", defaultDisabled, kEscDefault, true, 0},
        {"own key, enabled: the old mark goes", ownKey, kEscDefault, true, 0},
    };
    // Each row starts from the factory matrix. Esc's enable bit is set opposite to the value the
    // row expects, and Esc is already marked changed, so both the bit and the flag must be
    // actively written.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        state.keyMatrix = defaultKeyMatrix();
        state.setEnableBit(bit, !row.enabled);
        changed.fill(0);
        changed[kEsc] = 1;
        AssignmentRequest r = row.request;

        ASSERT_TRUE(applyConfirmedAssignment(kEsc, r, target(), environment(), file));

        EXPECT_EQ(actionOf(kEsc), row.action);
        EXPECT_EQ(state.enableBit(bit), row.enabled);
        EXPECT_EQ(changed[kEsc], row.changedFlag);
        // The saved file must match the bytes built from the state and records after the call, so
        // the save happens after the action and the enable bit are applied.
        EXPECT_EQ(readWholeFile(file), keymapFileBytes(state, *records)) << "keymap.bin holds the result";
    }
}

// The 300-character path fails before anything is written: no file appears, the earlier changed
// mark stays 1, and the disabled request does not clear Esc's enable bit.
TEST_F(AssignmentTest, RefusedConfirmedAssignmentWritesNothing) {
    TempFolder folder{"quenlar-assign"};
    const auto file = folder / "keymap.bin";
    changed[kEsc] = 1;
    auto tooLong = withPath(AssignmentCategory::OpenFile, std::u16string(300, u'z'));
    tooLong.keyEnabled = false;
    EXPECT_FALSE(applyConfirmedAssignment(kEsc, tooLong, target(), environment(), file));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(changed[kEsc], 1);
    EXPECT_TRUE(state.enableBit(keyAt(kEsc).enableBit));
}

// Saving into a folder that does not exist fails the call, yet the F1 action is already in memory,
// so a later save can still write it.
TEST_F(AssignmentTest, SaveFailureIsReported) {
    AssignmentRequest r = request(AssignmentCategory::Single, {kVkF1});
    const Result result = applyConfirmedAssignment(kEsc, r, target(), environment(), "/nonexistent-folder/keymap.bin");
    EXPECT_FALSE(result);
    EXPECT_EQ(actionOf(kEsc), (KeyAction{0, 0, 0x3A, 0})) << "memory keeps the assignment for the next save";
}
