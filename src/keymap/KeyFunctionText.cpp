/*
 * Builds the short text shown for a key's current function. It checks the enable bit first, then
 * picks by the kind of the matrix action. Keys are named through the key name table, host actions
 * are described from the stored path, and other actions go through the basic function list.
 * Anything unrecognised falls back to its four raw numbers.
 */
#include "keymap/KeyFunctionText.h"

#include "keymap/AssignmentCategory.h"
#include "keymap/BasicFunction.h"
#include "keymap/Utf16.h"
#include "model/KeyTable.h"

#include <cstdio>

namespace quenlar {

namespace {

// A usage that no key name covers is shown in hexadecimal: usage 4 with no name gives "0x04".
std::string usageName(const KeyNameTable &names, uint8_t usage) {
    if (auto name = keyNameOfUsage(names, usage))
        return *name;
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", usage);
    return text;
}

Text hostActionText(const HostKeyRecord &record) {
    const std::string path = utf16ToUtf8(record.actionPathText());
    switch (static_cast<AssignmentCategory>(record.category)) {
    case AssignmentCategory::PlaySound:
        return QUENLAR_TEXT("KeyFunctionText", "Plays the sound %1").arg(path);
    case AssignmentCategory::Startup:
        return QUENLAR_TEXT("KeyFunctionText", "Starts %1").arg(path);
    case AssignmentCategory::OpenFile:
        return QUENLAR_TEXT("KeyFunctionText", "Opens the file %1").arg(path);
    // Any category other than the three above lands here and reads as a folder.
    default:
        return QUENLAR_TEXT("KeyFunctionText", "Opens the folder %1").arg(path);
    }
}

} // namespace

std::optional<std::string> keyNameOfUsage(const KeyNameTable &names, uint8_t usage) {
    // The first virtual-key code in 0..255 with this usage and a non-empty name wins, and its
    // trailing spaces are dropped.
    for (int vk = 0; vk < 256; ++vk)
        if (names.usage(static_cast<uint8_t>(vk)) == usage && !names.name(static_cast<uint8_t>(vk)).empty()) {
            std::string name(names.name(static_cast<uint8_t>(vk)));
            while (!name.empty() && name.back() == ' ')
                name.pop_back();
            return name;
        }
    return std::nullopt;
}

Text keyFunctionText(int index, const KeyboardState &state, const HostKeyRecords &records, const KeyNameTable &names) {
    const KeyTableEntry &key = keyAt(index);
    if (!state.enableBit(key.enableBit))
        return QUENLAR_TEXT("KeyFunctionText", "Disabled");
    const KeyAction action = state.keyAction(key.matrixSlot());
    switch (action.kind) {
    case KeyAction::kKeyKind: {
        std::string keys;
        // Non-zero usages are joined in order with " + ". For example, p1 named "Ctrl", p2 named
        // "C" and p3 zero give "Key: Ctrl + C". All three zero means no function.
        for (uint8_t usage : {action.p1, action.p2, action.p3})
            if (usage)
                keys += (keys.empty() ? "" : " + ") + usageName(names, usage);
        if (keys.empty())
            return QUENLAR_TEXT("KeyFunctionText", "No function");
        return QUENLAR_TEXT("KeyFunctionText", "Key: %1").arg(keys);
    }
    case KeyAction::kFnKind:
        return QUENLAR_TEXT("KeyFunctionText", "Fn");
    case KeyAction::kMacroKind:
        return QUENLAR_TEXT("KeyFunctionText", "Macro %1").arg(std::to_string(action.p2));
    case KeyAction::kReportedKind:
        // A reported code whose record holds no host action falls through to the raw-code text
        // below.
        if (isHostAction(records[index].category))
            return hostActionText(records[index]);
        break;
    default:
        if (const auto function = findBasicFunction(action))
            return function->name();
        break;
    }
    // The action's kind and three parameters are printed as decimal numbers.
    char code[32];
    std::snprintf(code, sizeof code, "%u, %u, %u, %u", action.kind, action.p1, action.p2, action.p3);
    return QUENLAR_TEXT("KeyFunctionText", "A function of the keyboard's own (%1)").arg(code);
}

} // namespace quenlar
