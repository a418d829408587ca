/*
 * Gives typed access to the flat KeyboardState byte image and reconciles that image with what the
 * keyboard holds. Each accessor turns an index into a byte offset inside one array field and
 * asserts the index range: a key action is 4 bytes at 4 * slot, a macro slot 192 bytes, a layer
 * 512 bytes and a colour 3 bytes. The merges view the whole image as bytes cut into the units from
 * keyboardStateUnits(). That way one key action or macro slot can come from one side while its
 * neighbours come from the other.
 */
#include "model/KeyboardState.h"

#include "model/KeyboardStateFields.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace quenlar {

KeyAction KeyboardState::keyAction(int slot) const {
    assert(slot >= 0 && slot < kMatrixSlots);
    // Slot 22 (row 1, column 1) reads bytes 88..91 of keyMatrix, in the order kind, p1, p2, p3.
    const uint8_t *p = keyMatrix.data() + 4 * slot;
    return {p[0], p[1], p[2], p[3]};
}

void KeyboardState::setKeyAction(int slot, KeyAction action) {
    assert(slot >= 0 && slot < kMatrixSlots);
    uint8_t *p = keyMatrix.data() + 4 * slot;
    p[0] = action.kind;
    p[1] = action.p1;
    p[2] = action.p2;
    p[3] = action.p3;
}

std::span<uint8_t, kMacroSlotSize> KeyboardState::macroSlot(int n) {
    assert(n >= 0 && n < kMacroSlotCount);
    // Slot 2 starts at byte 384 of macroSlots, and the span covers exactly that slot's 192 bytes.
    return std::span<uint8_t, kMacroSlotSize>(macroSlots.data() + kMacroSlotSize * n, kMacroSlotSize);
}

std::span<const uint8_t, kMacroSlotSize> KeyboardState::macroSlot(int n) const {
    assert(n >= 0 && n < kMacroSlotCount);
    return std::span<const uint8_t, kMacroSlotSize>(macroSlots.data() + kMacroSlotSize * n, kMacroSlotSize);
}

std::span<uint8_t, kCustomLayerSize> KeyboardState::customLayer(int n) {
    assert(n >= 0 && n < kCustomLayerCount);
    // Layer n starts at byte 512 * n, so layer 4 ends at byte 2560, the end of the field.
    return std::span<uint8_t, kCustomLayerSize>(customLayers.data() + kCustomLayerSize * n, kCustomLayerSize);
}

std::span<const uint8_t, kCustomLayerSize> KeyboardState::customLayer(int n) const {
    assert(n >= 0 && n < kCustomLayerCount);
    return std::span<const uint8_t, kCustomLayerSize>(customLayers.data() + kCustomLayerSize * n, kCustomLayerSize);
}

std::span<uint8_t, 3> KeyboardState::presetColour(int n) {
    assert(n >= 0 && n < kPresetColourCount);
    return std::span<uint8_t, 3>(presetColours.data() + 3 * n, 3);
}

std::span<const uint8_t, 3> KeyboardState::presetColour(int n) const {
    assert(n >= 0 && n < kPresetColourCount);
    return std::span<const uint8_t, 3>(presetColours.data() + 3 * n, 3);
}

bool KeyboardState::enableBit(int bit) const {
    assert(bit >= 0 && bit < 8 * kEnableMaskSize);
    // Bits are counted LSB first within each byte: bit 8 is bit 0 of keyEnableMask[1].
    return (keyEnableMask[bit / 8] >> (bit % 8)) & 1;
}

void KeyboardState::setEnableBit(int bit, bool on) {
    assert(bit >= 0 && bit < 8 * kEnableMaskSize);
    // Bit 13 gives byte 1 and mask 0x20; clearing ANDs with the complement so the other seven bits
    // of the byte stay as they were.
    const auto mask = static_cast<uint8_t>(1u << (bit % 8));
    if (on)
        keyEnableMask[bit / 8] |= mask;
    else
        keyEnableMask[bit / 8] &= static_cast<uint8_t>(~mask);
}

void KeyboardState::applyWinLockToMask() {
    // A winLock of 1 clears bit 1; any other value, including 0, sets it.
    setEnableBit(kWinKeyEnableBit, winLock != 1);
}

void KeyboardState::takeWinLockFromMask() {
    // Reading uses bit 8, the bit the keyboard reports in, not bit 1: set gives 0 (free), clear
    // gives 1 (locked).
    winLock = enableBit(kWinLockReportBit) ? 0 : 1;
}

std::span<uint8_t, kKeyboardStateSize> KeyboardState::bytes() {
    // Relies on KeyboardState being packed bytes with alignment 1 and size kKeyboardStateSize, as
    // the header's static_asserts check.
    return std::span<uint8_t, kKeyboardStateSize>(reinterpret_cast<uint8_t *>(this), kKeyboardStateSize);
}

std::span<const uint8_t, kKeyboardStateSize> KeyboardState::bytes() const {
    return std::span<const uint8_t, kKeyboardStateSize>(reinterpret_cast<const uint8_t *>(this), kKeyboardStateSize);
}

void KeyboardImages::takeKeyboard(const KeyboardState &read) {
    // The user's changes are "mine", the keyboard's new values "theirs"; a setting both changed
    // keeps the user's value, which the next write sends.
    const MergeOutcome outcome = mergeThreeWay(synced.bytes(), working.bytes(), read.bytes(), keyboardStateUnits());
    std::copy(outcome.merged.begin(), outcome.merged.end(), working.bytes().begin());
    // Must come after the merge, which uses the old synced as its base; afterwards working differs
    // from synced only in the user's own edits.
    synced = read;
}

void takeKeyboardChanges(KeyboardState &saved, const KeyboardState &before, const KeyboardState &after) {
    // Only the key actions and macro slots of `saved` may differ from the keyboard on purpose;
    // every other field is the keyboard's. Merged against what the keyboard held before, a unit the
    // keyboard changed takes its new value, also where `saved` holds one of its own.
    KeyboardState mine = after;
    // mine starts as after and takes only saved's key matrix and macro slots, so those two fields
    // are the only ones where the merge can see a change on the saved side.
    std::copy_n(saved.keyMatrix.begin(), saved.keyMatrix.size(), mine.keyMatrix.begin());
    std::copy_n(saved.macroSlots.begin(), saved.macroSlots.size(), mine.macroSlots.begin());
    MergeOutcome outcome = mergeThreeWay(before.bytes(), mine.bytes(), after.bytes(), keyboardStateUnits());
    // Conflicts are units that both saved and the keyboard changed; here the keyboard's bytes win,
    // unlike takeKeyboard, where the user's value wins.
    takeTheirs(outcome.merged, after.bytes(), outcome.conflicts);
    std::copy(outcome.merged.begin(), outcome.merged.end(), saved.bytes().begin());
}

std::vector<std::string_view> differingFields(const KeyboardState &a, const KeyboardState &b) {
    std::vector<std::string_view> names;
    const auto x = a.bytes();
    const auto y = b.bytes();
    // Compares whole fields, so any number of changed key actions names keyMatrix once.
    for (const KeyboardStateField &field : keyboardStateFields())
        if (!std::equal(x.begin() + field.offset, x.begin() + field.offset + field.size, y.begin() + field.offset))
            names.push_back(field.name);
    return names;
}

} // namespace quenlar
