/*
 * Tests keyCountsAsChanged, which decides whether one key differs from its factory setting, and
 * recomputeKeyChangedFlags, which applies that decision to every key. Each case starts from the
 * default key matrix with every key enabled and records holding only virtual keys. It then changes
 * the state and that key's record and compares the verdict with the expected one.
 */
#include "keymap/KeyChanged.h"

#include "model/KeyTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace quenlar;

namespace {

struct Case {
    const char *name;
    int key;
    std::function<void(KeyboardState &, HostKeyRecord &)> change;
    bool changed;
};

// Looks up the key's matrix slot in the key table, so a case names a key rather than a slot.
void setAction(KeyboardState &state, int key, KeyAction action) {
    state.setKeyAction(keyAt(key).matrixSlot(), action);
}

} // namespace

TEST(KeyChanged, TestComparesActionRecordAndEnableBit) {
    constexpr int kEsc = 0, kS1 = 108, kS2 = 109;
    // The rules these cases show: a different usage counts as changed, but kind and modifiers
    // alone do not. On an ordinary key a category or disabling counts as changed. One captured key
    // counts as changed unless it is the key's own virtual key (27 for Esc). Two captured keys
    // leave the decision to the action. Macro 1 is S1's own but S2's change, and S1 holding its
    // own macro is unchanged even with a category.
    const std::vector<Case> cases = {
        {"factory key", kEsc, [](KeyboardState &, HostKeyRecord &) {}, false},
        {"other usage", kEsc,
         [](KeyboardState &s, HostKeyRecord &) {
             setAction(s, kEsc, {0, 0, 0x3A, 0});
         },
         true},
        {"same usage, other kind and modifiers", kEsc,
         [](KeyboardState &s, HostKeyRecord &) {
             setAction(s, kEsc, {3, 0xE0, 41, 7});
         },
         false},
        {"record with a category", kEsc, [](KeyboardState &, HostKeyRecord &r) { r.category = 3; }, true},
        {"one captured key that is not its own", kEsc,
         [](KeyboardState &, HostKeyRecord &r) {
             r.keyCount = 1;
             r.keyData[0] = 0x70;
         },
         true},
        {"one captured key that is its own", kEsc,
         [](KeyboardState &, HostKeyRecord &r) {
             r.keyCount = 1;
             r.keyData[0] = 27;
         },
         false},
        {"two captured keys are judged by the action", kEsc,
         [](KeyboardState &, HostKeyRecord &r) {
             r.keyCount = 2;
             r.keyData[0] = 0x70;
         },
         false},
        {"macro key holding its own macro", kS1,
         [](KeyboardState &s, HostKeyRecord &) {
             setAction(s, kS1, {4, 1, 0, 0});
         },
         false},
        {"macro key holding another macro", kS2,
         [](KeyboardState &s, HostKeyRecord &) {
             setAction(s, kS2, {4, 1, 0, 0});
         },
         true},
        {"ordinary key holding a macro", kEsc,
         [](KeyboardState &s, HostKeyRecord &) {
             setAction(s, kEsc, {4, 1, 0, 0});
         },
         true},
        {"macro key with its own macro but a category", kS1,
         [](KeyboardState &s, HostKeyRecord &r) {
             setAction(s, kS1, {4, 1, 0, 0});
             r.category = 2;
         },
         false},
        {"disabled factory key", kEsc,
         [](KeyboardState &s, HostKeyRecord &) { s.setEnableBit(keyAt(kEsc).enableBit, false); }, true},
    };
    // A fresh state and fresh records per case keep one case's change out of the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardState state;
        state.keyMatrix = defaultKeyMatrix();
        state.keyEnableMask.fill(0xFF);
        auto records = std::make_unique<HostKeyRecords>();
        fillVirtualKeys(*records);
        c.change(state, (*records)[c.key]);
        EXPECT_EQ(keyCountsAsChanged(c.key, state, *records), c.changed);
    }
}

TEST(KeyChanged, RecomputeMarksEveryKeyButNeverFn) {
    KeyboardState state;
    state.keyMatrix = defaultKeyMatrix();
    state.keyEnableMask.fill(0xFF);
    auto records = std::make_unique<HostKeyRecords>();
    fillVirtualKeys(*records);
    KeyChangedFlags flags;
    // Every flag starts at 1, so the first recompute must clear each one for the factory keys to
    // pass.
    flags.fill(1);

    recomputeKeyChangedFlags(flags, state, *records);
    for (int i = 0; i < kKeyCount; ++i)
        EXPECT_EQ(flags[i], 0) << "factory key " << i;

    // With every key disabled, all keys are marked changed except the Fn key.
    state.keyEnableMask.fill(0); // every key disabled, the Fn key too
    recomputeKeyChangedFlags(flags, state, *records);
    for (int i = 0; i < kKeyCount; ++i)
        EXPECT_EQ(flags[i], i == kFnKeyIndex ? 0 : 1) << "disabled key " << i;
    // The flags array is longer than kKeyCount, and the entry past the table keeps the 1 it was
    // filled with.
    EXPECT_EQ(flags[kKeyCount], 1) << "entries past the table are left alone";
}
