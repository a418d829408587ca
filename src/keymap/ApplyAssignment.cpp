/*
 * Turns an AssignmentRequest into writes on one key's matrix slot, HostKeyRecord and changed flag.
 * checkAssignment refuses what the record cannot store. applyAssignment checks again before any
 * write, then branches on category, or on keyCount 255 for a default restore. confirmAssignment
 * adds the enable bit, and applyConfirmedAssignment adds the keymap save.
 */
#include "keymap/ApplyAssignment.h"

#include "keymap/BasicFunction.h"
#include "keymap/KeymapFile.h"
#include "model/KeyTable.h"

#include <algorithm>
#include <cassert>

namespace quenlar {

namespace {

// What keyData holds for the four host actions.
constexpr std::array<uint8_t, 4> kHostActionKeyData{3, 0, 0x23, 0x02};

// A single key's action. The keyboard's media usages are consumer controls, not keyboard
// usages: 0x83 stands for the media player (consumer 0x0183), 0xCD, 0xE9 and 0xEA for
// play/pause and volume up and down.
KeyAction singleKeyAction(uint8_t usage) {
    // Starts as a plain key: usage 0x04 gives {kKeyKind, 0, 0x04, 0}. The branches below only
    // switch the kind, and for 0x83 they also set p3.
    KeyAction action{KeyAction::kKeyKind, 0, usage, 0};
    if (usage == 0x83) {
        action.kind = KeyAction::kConsumerKind;
        action.p3 = 1;
    } else if (usage == 0xCD || usage == 0xE9 || usage == 0xEA) {
        action.kind = KeyAction::kConsumerKind;
    }
    return action;
}

void setKeyData(HostKeyRecord &record, std::array<uint8_t, 4> bytes) {
    std::copy(bytes.begin(), bytes.end(), record.keyData.begin());
}

std::array<uint8_t, 4> bytesOf(KeyAction action) {
    return {action.kind, action.p1, action.p2, action.p3};
}

// Cuts the text at its first NUL. With no NUL, find returns npos and substr keeps the whole text.
std::u16string_view untilTerminator(const std::u16string &text) {
    const std::u16string_view view(text);
    return view.substr(0, view.find(u'\0'));
}

} // namespace

// A restore (keyCount 255) is never refused, whatever its other fields hold. Length counts UTF-16
// units before the first NUL: 256 units are refused and 255 pass. Macro 31 passes, 32 is refused,
// and -1 (none) passes.
Result checkAssignment(const AssignmentRequest &request) {
    if (isHostAction(static_cast<uint8_t>(request.category)) && request.keyCount != kRestoreDefaultKeyCount &&
        untilTerminator(request.actionPath).size() > static_cast<std::size_t>(kMaxActionPathLength))
        return Result::failure(
            QUENLAR_TEXT("ApplyAssignment", "The path is too long: it can have at most 255 characters.\n"));
    if (request.category == AssignmentCategory::Macro && request.keyCount != kRestoreDefaultKeyCount &&
        request.macroIndex >= kBindableMacroCount)
        return Result::failure(QUENLAR_TEXT(
            "ApplyAssignment", "The keyboard holds 32 macros: only the first 32 macros can be given to a key.\n"));
    return Result::success();
}

Result applyAssignment(int key, AssignmentRequest &request, const AssignmentTarget &target,
                       const AssignmentEnvironment &environment) {
    assert(key >= 0 && key < kKeyCount);
    assert(request.keyCount == kRestoreDefaultKeyCount || (request.keyCount >= 0 && request.keyCount <= 3));
    assert(request.macroIndex >= -1);
    // Checked before any write, so a refused request leaves record, state and flags as they were.
    if (Result checked = checkAssignment(request); !checked)
        return checked;

    const KeyTableEntry &entry = keyAt(key);
    const int slot = entry.matrixSlot();
    HostKeyRecord &record = target.records[key];
    KeyboardState &state = target.state;
    auto dev = [&](uint8_t vk) { return environment.names.usage(vk); };
    // The record's virtualKey after any load; taken from the table so that a record read from
    // a damaged or hand-made file cannot bind the key to another code.
    const uint8_t ownKey = entry.virtualKey;

    // keyCount 255 wins over any category. confirmAssignment reads request.keyEnabled afterwards,
    // so setting it here keeps the key enabled even with the Disable box ticked.
    if (request.keyCount == kRestoreDefaultKeyCount) {
        record.clearAssignment();
        state.setKeyAction(slot, singleKeyAction(dev(ownKey)));
        state.setEnableBit(entry.enableBit, true);
        request.keyEnabled = true;
        return Result::success();
    }

    switch (request.category) {
    case AssignmentCategory::Single: {
        record.category = 0;
        record.keyData = request.capturedKeys;
        record.keyCount = static_cast<uint8_t>(request.keyCount);
        if (request.keyCount != 1)
            break;
        const uint8_t captured = request.capturedKeys[0];
        // Capturing the key's own code counts as a return to default: the record is cleared and
        // the flag reset, while the slot still gets that code's action.
        if (captured == ownKey) {
            record.clearAssignment();
            target.changed[key] = 0;
        } else {
            target.changed[key] = 1;
        }
        state.setKeyAction(slot, singleKeyAction(dev(captured)));
        break;
    }
    case AssignmentCategory::Combine:
        record.category = 1;
        record.keyData = request.capturedKeys;
        record.keyCount = static_cast<uint8_t>(request.keyCount);
        // Kind 0 with the device codes of the first three captured keys; unused entries of
        // capturedKeys are zero.
        state.setKeyAction(slot, KeyAction{0, dev(request.capturedKeys[0]), dev(request.capturedKeys[1]),
                                           dev(request.capturedKeys[2])});
        if (request.keyCount > 1)
            target.changed[key] = 1;
        break;
    case AssignmentCategory::Macro: {
        // macroIndex -1 becomes 0xFF here. It is stored in keyData, but the break below leaves the
        // slot, the flag and the macro slots alone.
        const auto macro = static_cast<uint8_t>(request.macroIndex & 0xFF);
        record.category = 2;
        setKeyData(record, {KeyAction::kMacroKind, 1, macro, 0});
        if (request.macroIndex == -1)
            break;
        state.setKeyAction(slot, KeyAction{KeyAction::kMacroKind, 1, macro, 0});
        target.changed[key] = 1;
        assert(environment.packMacroSlots);
        environment.packMacroSlots(state);
        break;
    }
    case AssignmentCategory::Basic:
        record.category = 3;
        target.changed[key] = 1;
        // A name not in the catalogue leaves slot and keyData unchanged, though category and flag
        // are set.
        if (const auto function = findBasicFunction(request.functionName)) {
            state.setKeyAction(slot, function->action);
            setKeyData(record, bytesOf(function->action));
        }
        break;
    case AssignmentCategory::PlaySound:
    case AssignmentCategory::Startup:
    case AssignmentCategory::OpenFile:
    case AssignmentCategory::OpenFolder:
        target.changed[key] = 1;
        record.category = static_cast<uint8_t>(request.category);
        // The slot carries the key's own virtual key, not a device code, for a key the keyboard
        // reports to the computer.
        state.setKeyAction(slot, KeyAction{KeyAction::kReportedKind, 0, ownKey, 0});
        record.virtualKey = ownKey;
        setKeyData(record, kHostActionKeyData);
        record.setActionPath(untilTerminator(request.actionPath));
        break;
    // Unlike keyCount 255, this leaves the enable bit, request.keyEnabled and the changed flag
    // alone.
    case AssignmentCategory::RestoreKey:
        record.clearAssignment();
        state.setKeyAction(slot, singleKeyAction(dev(ownKey)));
        break;
    case AssignmentCategory::None:
        break;
    }
    return Result::success();
}

Result confirmAssignment(int key, AssignmentRequest &request, const AssignmentTarget &target,
                         const AssignmentEnvironment &environment) {
    // Checking first keeps a refused request from clearing the flag below.
    if (Result checked = checkAssignment(request); !checked)
        return checked;
    target.changed[key] = 0;
    if (Result applied = applyAssignment(key, request, target, environment); !applied)
        return applied;
    const uint16_t bit = keyAt(key).enableBit;
    // A Single request with Disable ticked gets its action applied, then its bit cleared and its
    // flag set, even if applying had reset the flag.
    if (request.keyEnabled) {
        target.state.setEnableBit(bit, true);
    } else {
        target.changed[key] = 1;
        target.state.setEnableBit(bit, false);
    }
    return Result::success();
}

Result applyConfirmedAssignment(int key, AssignmentRequest &request, const AssignmentTarget &target,
                                const AssignmentEnvironment &environment, const std::filesystem::path &keymapFile) {
    // keymap.bin is written only after the request was applied; the save's Result is returned as
    // is.
    if (Result confirmed = confirmAssignment(key, request, target, environment); !confirmed)
        return confirmed;
    return saveKeymapFile(keymapFile, target.state, target.records);
}

} // namespace quenlar
