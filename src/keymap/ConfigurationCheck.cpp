#include "keymap/ConfigurationCheck.h"

#include "keymap/KeymapFile.h"
#include "model/KeyTable.h"
#include "model/SettableFields.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace quenlar {

namespace {

constexpr uint8_t kLastCategory = 7;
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
        return (zh ? "按键 " : "key ") + std::string(keyAt(index).label) + (zh ? " 的记录" : "'s record");
    return (zh ? "按键记录 " : "key record ") + number(index);
}

std::optional<std::string> keyMatrixProblem(const KeyboardState &state, bool zh) {
    for (int slot = 0; slot < kMatrixSlots; ++slot) {
        const KeyAction action = state.keyAction(slot);
        switch (action.kind) {
        case KeyAction::kKeyKind:
        case KeyAction::kFnKind:
        case KeyAction::kConsumerKind:
        case KeyAction::kReportedKind:
            break;
        case KeyAction::kMacroKind:
            if (action.p2 < kMacroSlotCount)
                break;
            return zh ? slotName(slot, true) + " 指向宏槽 " + number(action.p2) + "，键盘只有宏槽 0 到 31"
                      : "the action of " + slotName(slot, false) + " names macro slot " + number(action.p2) +
                            ", the keyboard has slots 0 to 31";
        default:
            return zh ? slotName(slot, true) + " 的动作类型为 " + number(action.kind) + "，键盘只认识 0、2、3、4、10"
                      : "the action of " + slotName(slot, false) + " is of kind " + number(action.kind) +
                            ", the keyboard knows kinds 0, 2, 3, 4 and 10";
        }
    }
    return std::nullopt;
}

std::optional<std::string> recordProblem(const HostKeyRecords &records, bool zh) {
    for (int i = 0; i < kHostKeyRecordCount; ++i) {
        const HostKeyRecord &record = records[i];
        if (record.category > kLastCategory)
            return zh ? recordName(i, true) + "的分配类别为 " + number(record.category) + "，程序只认识 0 到 7"
                      : recordName(i, false) + " has assignment category " + number(record.category) +
                            ", the program knows 0 to 7";
        if (record.keyCount > kMaxCapturedKeys)
            return zh ? recordName(i, true) + "有 " + number(record.keyCount) + " 个按键，最多 3 个"
                      : recordName(i, false) + " holds " + number(record.keyCount) + " captured keys, at most 3 fit";
        bool terminated = false;
        for (int unit = 0; unit < kActionPathUnits && !terminated; ++unit)
            terminated = record.actionPath[2 * unit] == 0 && record.actionPath[2 * unit + 1] == 0;
        if (!terminated)
            return zh ? recordName(i, true) + "的路径没有结束符" : recordName(i, false) + " has a path without an end";
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> configurationProblem(std::span<const uint8_t> image, Language language) {
    const bool zh = language == Language::Chinese;
    if (image.size() != kKeymapFileSize)
        return zh ? "文件有 " + number(static_cast<int>(image.size())) + " 字节，配置文件应有 " +
                        std::to_string(kKeymapFileSize) + " 字节"
                  : "the file has " + std::to_string(image.size()) + " bytes, a configuration has " +
                        std::to_string(kKeymapFileSize);
    KeyboardState state;
    std::memcpy(state.bytes().data(), image.data(), kKeyboardStateSize);
    if (auto problem = settableFieldProblem(state, language))
        return problem;
    if (auto problem = keyMatrixProblem(state, zh))
        return problem;
    auto records = std::make_unique<HostKeyRecords>();
    std::memcpy(static_cast<void *>(records->data()), image.data() + kKeyboardStateSize, kHostKeyRecordsSize);
    return recordProblem(*records, zh);
}

KeysWithoutFunction keysWithoutFunction(const KeyboardState &state) {
    KeysWithoutFunction keys;
    constexpr KeyAction kEmpty{};
    for (const auto &key : keyTable()) {
        if (key.defaultAction == kEmpty)
            continue;
        if (state.keyAction(key.matrixSlot()) == kEmpty)
            ++keys.emptyAction;
        else if (key.enableBit != kWinKeyEnableBit && !state.enableBit(key.enableBit))
            ++keys.disabled;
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

std::string keysWithoutFunctionQuestion(const KeysWithoutFunction &keys, Language language) {
    const int count = keys.emptyAction + keys.disabled;
    if (language == Language::Chinese)
        return "此配置会使 " + number(count) + " 个按键没有任何功能（" + number(keys.emptyAction) + " 个没有动作，" +
               number(keys.disabled) + " 个被禁用）。仍要使用吗？\n";
    return "This configuration leaves " + number(count) + " keys without any function (" + number(keys.emptyAction) +
           " without an action, " + number(keys.disabled) + " disabled). Use it anyway?\n";
}

} // namespace quenlar
