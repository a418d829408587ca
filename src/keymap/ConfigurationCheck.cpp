/*
 * Judges configurations read from files and configurations about to be sent. The size check
 * decides whether bytes are a configuration at all, and recordUsable decides which HostKeyRecords
 * get cleared. The send check compares the image to send with the keyboard's current image,
 * examining only fields and slots that differ. questionBeforeSending joins the count of keys left
 * without a function with the first value the controls never produce.
 */
#include "keymap/ConfigurationCheck.h"

#include "keymap/KeymapFile.h"
#include "model/KeyTable.h"
#include "model/SettableFields.h"

namespace quenlar {

namespace {

// Categories 0..7 can be stored; 8 and 255 fail recordUsable.
constexpr uint8_t kLastCategory = 7; // the host actions; 8 and 255 are choices, never stored
constexpr int kMaxCapturedKeys = 3;

std::string number(int n) {
    return std::to_string(n);
}

// "key Esc" for a slot of the key table, "matrix position 3" for a spare one.
Text slotName(int slot) {
    // Linear scan of the key table; a slot no key uses falls through to its number.
    for (const auto &key : keyTable())
        if (key.matrixSlot() == slot)
            return QUENLAR_TEXT("ConfigurationCheck", "key %1").arg(std::string(key.label));
    return QUENLAR_TEXT("ConfigurationCheck", "matrix position %1").arg(number(slot));
}

Text recordName(int index) {
    // Indexes below kKeyCount follow the key table; later records have no key and are named by
    // index.
    if (index < kKeyCount)
        return QUENLAR_TEXT("ConfigurationCheck", "key %1").arg(std::string(keyAt(index).label));
    return QUENLAR_TEXT("ConfigurationCheck", "key record %1").arg(number(index));
}

bool recordUsable(const HostKeyRecord &record) {
    if (record.category > kLastCategory || record.keyCount > kMaxCapturedKeys)
        return false;
    // The path must hold a zero UTF-16 unit (two zero bytes) within its kActionPathUnits. A full
    // path without one is unusable, as is a category above 7 or keyCount above 3.
    for (int unit = 0; unit < kActionPathUnits; ++unit)
        if (record.actionPath[2 * unit] == 0 && record.actionPath[2 * unit + 1] == 0)
            return true;
    return false;
}

// Whether the program's key assignment ever writes this action: a key or combination, Fn, a
// consumer control, one of the 32 macro slots, or a key reported to the computer.
bool assignable(const KeyAction &action) {
    switch (action.kind) {
    case KeyAction::kKeyKind:
    case KeyAction::kFnKind:
    case KeyAction::kConsumerKind:
    case KeyAction::kReportedKind:
        return true;
    case KeyAction::kMacroKind:
        // Macro slot 31 is assignable, 32 is not; kinds outside the five listed never are.
        return action.p2 < kMacroSlotCount;
    default:
        return false;
    }
}

// The first value `toSend` would change on the keyboard to one the program's controls never set,
// as a phrase: "lightBrightness 215 (the program sets 0 to 50)".
std::optional<Text> firstValueOutsideControls(const KeyboardState &toSend, const KeyboardState &keyboard) {
    for (const auto &field : settableFields()) {
        // Read through the field's pointer to member. A value equal to the keyboard's is skipped
        // even when outside its range.
        const int value = toSend.*field.member;
        if (value == keyboard.*field.member || field.accepts(value))
            continue;
        return QUENLAR_TEXT("ConfigurationCheck", "%1 %2 (the program sets %3)")
            .arg(std::string(field.name))
            .arg(number(value))
            .arg(field.rangeText());
    }
    // Fields are checked before key slots, so a bad lighting value is named ahead of a bad key
    // action.
    for (int slot = 0; slot < kMatrixSlots; ++slot) {
        const KeyAction action = toSend.keyAction(slot);
        if (action == keyboard.keyAction(slot) || assignable(action))
            continue;
        if (action.kind == KeyAction::kMacroKind)
            return QUENLAR_TEXT("ConfigurationCheck",
                                "the action of %1, macro slot %2 (the keyboard has slots 0 to 31)")
                .arg(slotName(slot))
                .arg(number(action.p2));
        return QUENLAR_TEXT("ConfigurationCheck",
                            "the action of %1, of kind %2 (the program sets kinds 0, 2, 3, 4 and 10)")
            .arg(slotName(slot))
            .arg(number(action.kind));
    }
    return std::nullopt;
}

Text keysSentence(const KeysWithoutFunction &keys) {
    // The first number is the sum: 2 empty and 3 disabled read as 5 keys.
    return QUENLAR_TEXT("ConfigurationCheck",
                        "This configuration leaves %1 keys without any function (%2 without an action, %3 disabled).")
        .arg(number(keys.emptyAction + keys.disabled))
        .arg(number(keys.emptyAction))
        .arg(number(keys.disabled));
}

} // namespace

bool isConfigurationFileSize(std::size_t size) {
    return size == kKeymapFileSize || size == kKeyboardStateSize;
}

std::optional<Text> configurationProblem(std::span<const uint8_t> image) {
    if (isConfigurationFileSize(image.size()))
        return std::nullopt;
    return QUENLAR_TEXT("ConfigurationCheck", "the file has %1 bytes, a configuration has %2 or %3")
        .arg(std::to_string(image.size()))
        .arg(std::to_string(kKeymapFileSize))
        .arg(std::to_string(kKeyboardStateSize));
}

std::vector<int> unusableHostKeyRecords(const HostKeyRecords &records) {
    // All kHostKeyRecordCount records are checked, so indexes come out ascending.
    std::vector<int> unusable;
    for (int i = 0; i < kHostKeyRecordCount; ++i)
        if (!recordUsable(records[i]))
            unusable.push_back(i);
    return unusable;
}

Text clearedRecordsMessage(const std::vector<int> &records) {
    Text names;
    // Builds a comma list left to right: records 3 and 200 give "key <label of 3>, key record
    // 200". An empty list leaves the names empty.
    for (const int record : records)
        names = names.empty()
                    ? recordName(record)
                    : QUENLAR_TEXT("ConfigurationCheck", "%1, %2").arg(std::move(names)).arg(recordName(record));
    return QUENLAR_TEXT("ConfigurationCheck",
                        "The key records of %1 could not be used (an unknown assignment category, "
                        "too many captured keys or a path without an end) and were cleared.\n")
        .arg(std::move(names));
}

KeysWithoutFunction keysWithoutFunction(const KeyboardState &toSend, const KeyboardState &keyboard) {
    KeysWithoutFunction keys;
    constexpr KeyAction kEmpty{};
    for (const auto &key : keyTable()) {
        // A key without a factory function cannot lose one and is never counted.
        if (key.defaultAction == kEmpty)
            continue;
        const int slot = key.matrixSlot();
        // An empty action counts only if the keyboard's slot is not empty already. The else branch
        // keeps such a key from also counting as disabled.
        if (toSend.keyAction(slot) == kEmpty) {
            keys.emptyAction += keyboard.keyAction(slot) == kEmpty ? 0 : 1;
        } else if (key.enableBit != kWinKeyEnableBit && !toSend.enableBit(key.enableBit) &&
                   keyboard.enableBit(key.enableBit)) {
            ++keys.disabled;
        }
    }
    return keys;
}

bool needsConfirmationToSend(const KeysWithoutFunction &keys) {
    int keysWithFunction = 0;
    constexpr KeyAction kEmpty{};
    for (const auto &key : keyTable())
        keysWithFunction += key.defaultAction == kEmpty ? 0 : 1;
    // If 104 keys have a factory function, 52 disabled ask and 51 do not; a single empty action
    // always asks.
    return keys.emptyAction > 0 || 2 * keys.disabled >= keysWithFunction;
}

std::optional<Text> questionBeforeSending(const KeyboardState &toSend, const KeyboardState &keyboard) {
    const KeysWithoutFunction keys = keysWithoutFunction(toSend, keyboard);
    const bool keysLost = needsConfirmationToSend(keys);
    const auto value = firstValueOutsideControls(toSend, keyboard);
    // Nothing is asked only when no keys are lost and every changed value is one the controls set.
    if (!keysLost && !value)
        return std::nullopt;
    Text question;
    if (keysLost && value)
        question = QUENLAR_TEXT("ConfigurationCheck",
                                "%1 It would send the keyboard a value the program's own controls never set: %2.")
                       .arg(keysSentence(keys))
                       .arg(*value);
    else if (value)
        question = QUENLAR_TEXT("ConfigurationCheck", "This configuration would send the keyboard a value the "
                                                      "program's own controls never set: %1.")
                       .arg(*value);
    else
        question = keysSentence(keys);
    // Every form ends with the same yes-or-no question and a line break.
    return QUENLAR_TEXT("ConfigurationCheck", "%1 Use it anyway?\n").arg(std::move(question));
}

} // namespace quenlar
