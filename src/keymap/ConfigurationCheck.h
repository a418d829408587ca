#pragma once
// Which keymap.bin and profile files the program takes, and what it asks before it sends a
// configuration it did not make itself.
//
// A file is taken whatever values it holds: a keyboard may report values the program's own
// controls never produce (a speed byte of 0, a brightness above 50, an effect code of its own),
// and the program carries them, shows them and saves them, so a file it wrote always loads again.
// A file is unusable only when it cannot be read or has another size than a configuration's:
// 206916 bytes (the keyboard image and the key records) or 10056 (the keyboard image alone: a
// profile file that carries no key records).
//
// Key records are the computer's own, never the keyboard's; a record that cannot be used safely
// (an assignment category the program does not know, more than three captured keys, a path
// without its terminator) is cleared on its own, and the rest of the file is taken.

#include "keymap/HostKeyRecord.h"
#include "model/KeyboardState.h"
#include "model/Text.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quenlar {

// 10056 or 206916.
bool isConfigurationFileSize(std::size_t size);

// Why the bytes of a file are not a configuration ("the file has 1234 bytes, a configuration has
// 206916 or 10056"); nullopt for a file of a configuration's size.
std::optional<Text> configurationProblem(std::span<const uint8_t> image);

// The indexes of the records that cannot be used safely, in order.
std::vector<int> unusableHostKeyRecords(const HostKeyRecords &records);

// "The key records of key F1, key record 200 could not be used (...) and were cleared.", for a
// non-empty list of record indexes.
Text clearedRecordsMessage(const std::vector<int> &records);

// Keys of the key table that have a function at the factory and would lose every function by
// sending `toSend` to a keyboard that holds `keyboard`: their action becomes empty (kind 0
// without any usage), or their enable bit is cleared. Keys the keyboard already holds that way are
// not counted. The Windows key's bit is left out: the Windows-key lock clears it.
struct KeysWithoutFunction {
    int emptyAction = 0;
    int disabled = 0;
};
KeysWithoutFunction keysWithoutFunction(const KeyboardState &toSend, const KeyboardState &keyboard);

// Whether the lost functions need the user's yes: any key left with an empty action, or half of
// the keys or more disabled at once (a user disables a few keys on purpose; a whole keyboard
// disabled is a damaged or blank configuration).
bool needsConfirmationToSend(const KeysWithoutFunction &keys);

// The question to ask before `toSend` goes to a keyboard that holds `keyboard`; nullopt when
// nothing needs the user's yes. It is asked when keys would be left without
// any function (needsConfirmationToSend), or when a value would be sent that the program's own
// controls never produce (a lighting or option field outside its control's range, a key action
// of a kind the program never assigns); the first such value is named. Only what differs from
// `keyboard` would be sent, so values the keyboard already holds never lead to a question.
std::optional<Text> questionBeforeSending(const KeyboardState &toSend, const KeyboardState &keyboard);

} // namespace quenlar
