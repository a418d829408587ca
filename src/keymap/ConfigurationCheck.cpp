#include "keymap/ConfigurationCheck.h"

#include "keymap/KeymapFile.h"
#include "model/KeyTable.h"
#include "model/SettableFields.h"

namespace quenlar {

namespace {

constexpr uint8_t kLastCategory = 7; // the host actions; 8 and 255 are choices, never stored
constexpr int kMaxCapturedKeys = 3;

std::string number(int n) {
    return std::to_string(n);
}

// "key Esc" for a slot of the key table, "matrix position 3" for a spare one.
std::string slotName(int slot, bool zh) {
    for (const auto &key : keyTable())
        if (key.matrixSlot() == slot)
            return (zh ? "按键 " : "key ") + std::string(key.label);
    return (zh ? "按键矩阵位置 " : "matrix position ") + number(slot);
}

std::string recordName(int index, bool zh) {
    if (index < kKeyCount)
        return (zh ? "按键 " : "key ") + std::string(keyAt(index).label);
    return (zh ? "按键记录 " : "key record ") + number(index);
}

bool recordUsable(const HostKeyRecord &record) {
    if (record.category > kLastCategory || record.keyCount > kMaxCapturedKeys)
        return false;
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
        return action.p2 < kMacroSlotCount;
    default:
        return false;
    }
}

// The first value `toSend` would change on the keyboard to one the program's controls never set,
// as a phrase: "lightBrightness 215 (the program sets 0 to 50)".
std::optional<std::string> firstValueOutsideControls(const KeyboardState &toSend, const KeyboardState &keyboard,
                                                     Language language) {
    const bool zh = language == Language::Chinese;
    for (const auto &field : settableFields()) {
        const int value = toSend.*field.member;
        if (value == keyboard.*field.member || field.accepts(value))
            continue;
        return std::string(field.name) + " " + number(value) + (zh ? "（程序设置 " : " (the program sets ") +
               field.rangeText(language) + (zh ? "）" : ")");
    }
    for (int slot = 0; slot < kMatrixSlots; ++slot) {
        const KeyAction action = toSend.keyAction(slot);
        if (action == keyboard.keyAction(slot) || assignable(action))
            continue;
        if (action.kind == KeyAction::kMacroKind)
            return zh ? slotName(slot, true) + " 的动作：宏槽 " + number(action.p2) + "（键盘只有宏槽 0 到 31）"
                      : "the action of " + slotName(slot, false) + ", macro slot " + number(action.p2) +
                            " (the keyboard has slots 0 to 31)";
        return zh ? slotName(slot, true) + " 的动作：类型 " + number(action.kind) + "（程序只设置类型 0、2、3、4、10）"
                  : "the action of " + slotName(slot, false) + ", of kind " + number(action.kind) +
                        " (the program sets kinds 0, 2, 3, 4 and 10)";
    }
    return std::nullopt;
}

std::string keysSentence(const KeysWithoutFunction &keys, Language language) {
    const int count = keys.emptyAction + keys.disabled;
    if (language == Language::Chinese)
        return "此配置会使 " + number(count) + " 个按键没有任何功能（" + number(keys.emptyAction) + " 个没有动作，" +
               number(keys.disabled) + " 个被禁用）。";
    return "This configuration leaves " + number(count) + " keys without any function (" + number(keys.emptyAction) +
           " without an action, " + number(keys.disabled) + " disabled).";
}

} // namespace

bool isConfigurationFileSize(std::size_t size) {
    return size == kKeymapFileSize || size == kKeyboardStateSize;
}

std::optional<std::string> configurationProblem(std::span<const uint8_t> image, Language language) {
    if (isConfigurationFileSize(image.size()))
        return std::nullopt;
    const std::string sizes = std::to_string(kKeymapFileSize) + (language == Language::Chinese ? " 或 " : " or ") +
                              std::to_string(kKeyboardStateSize);
    if (language == Language::Chinese)
        return "文件有 " + std::to_string(image.size()) + " 字节，配置文件应有 " + sizes + " 字节";
    return "the file has " + std::to_string(image.size()) + " bytes, a configuration has " + sizes;
}

std::vector<int> unusableHostKeyRecords(const HostKeyRecords &records) {
    std::vector<int> unusable;
    for (int i = 0; i < kHostKeyRecordCount; ++i)
        if (!recordUsable(records[i]))
            unusable.push_back(i);
    return unusable;
}

std::string clearedRecordsMessage(const std::vector<int> &records, Language language) {
    const bool zh = language == Language::Chinese;
    std::string names;
    for (std::size_t i = 0; i < records.size(); ++i)
        names += (i == 0 ? "" : zh ? "、" : ", ") + recordName(records[i], zh);
    if (zh)
        return names + " 的按键记录无法使用（未知的分配类别、过多的按键或没有结束符的路径），已被清除。\n";
    return "The key records of " + names +
           " could not be used (an unknown assignment category, too many captured keys or a path without an end) "
           "and were cleared.\n";
}

KeysWithoutFunction keysWithoutFunction(const KeyboardState &toSend, const KeyboardState &keyboard) {
    KeysWithoutFunction keys;
    constexpr KeyAction kEmpty{};
    for (const auto &key : keyTable()) {
        if (key.defaultAction == kEmpty)
            continue;
        const int slot = key.matrixSlot();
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
    return keys.emptyAction > 0 || 2 * keys.disabled >= keysWithFunction;
}

std::optional<std::string> questionBeforeSending(const KeyboardState &toSend, const KeyboardState &keyboard,
                                                 Language language) {
    const bool zh = language == Language::Chinese;
    const KeysWithoutFunction keys = keysWithoutFunction(toSend, keyboard);
    const auto value = firstValueOutsideControls(toSend, keyboard, language);
    if (!needsConfirmationToSend(keys) && !value)
        return std::nullopt;
    std::string question = needsConfirmationToSend(keys) ? keysSentence(keys, language) : "";
    if (value)
        question += zh ? "此配置会向键盘发送程序自身的控件从不设置的值：" + *value + "。"
                       : std::string(question.empty() ? "This configuration" : " It") +
                             " would send the keyboard a value the program's own controls never set: " + *value + ".";
    return question + (zh ? "仍要使用吗？\n" : " Use it anyway?\n");
}

} // namespace quenlar
