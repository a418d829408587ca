/*
 * Decides whether a key differs from its default, using three things: the key's matrix action in
 * the keyboard state, its enable bit, and its host-key record. recomputeKeyChangedFlags runs that
 * test over every key and stores 1 or 0 per key.
 */
#include "keymap/KeyChanged.h"

#include "model/KeyTable.h"

#include <cassert>

namespace quenlar {

namespace {
constexpr int kFirstMacroKeyIndex = 108;
} // namespace

bool keyCountsAsChanged(int index, const KeyboardState &state, const HostKeyRecords &records) {
    assert(index >= 0 && index < kKeyCount);
    const KeyTableEntry &key = keyAt(index);
    const KeyAction action = state.keyAction(key.matrixSlot());
    const HostKeyRecord &record = records[index];

    bool changed;
    // A macro key is unchanged only where it sits at its own place. For example, index 110 holding
    // macro 2 gives 108 + 2 = 110, so it counts as unchanged.
    if (action.kind == KeyAction::kMacroKind)
        changed = index != kFirstMacroKeyIndex + action.p2;
    else
        changed = action.p2 != key.defaultUsage() || record.category != 0 ||
                  (record.keyCount == 1 && record.keyData[0] != record.virtualKey);
    if (!state.enableBit(key.enableBit))
        changed = true;
    return changed;
}

void recomputeKeyChangedFlags(KeyChangedFlags &flags, const KeyboardState &state, const HostKeyRecords &records) {
    for (int i = 0; i < kKeyCount; ++i)
        flags[i] = keyCountsAsChanged(i, state, records) ? 1 : 0;
    // The Fn key is never flagged, whatever the test says of it.
    flags[kFnKeyIndex] = 0;
}

} // namespace quenlar
