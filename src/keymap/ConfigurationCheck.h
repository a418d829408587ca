#pragma once
// Whether a keymap.bin or profile image is a configuration the program and the keyboard can use,
// checked before such a file is loaded or sent. Only files are checked: what the keyboard itself
// reports is taken as it comes.
//
// An image passes when it has exactly 206916 bytes, every settable field is within what the
// keyboard takes (SettableFields; 0 where a configuration never read from a keyboard holds it),
// every key action of the key matrix is of a kind the keyboard knows (0 key or combination,
// 2 Fn, 3 consumer control, 4 macro naming slot 0..31, 10 reported to the computer), and every
// key record holds a category 0..7, at most three captured keys and a terminated path.

#include "keymap/HostKeyRecord.h"
#include "model/KeyboardState.h"
#include "model/Language.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quenlar {

// The first problem of the image in words a user understands ("lightSpeed is 54, the keyboard
// takes 0 to 9"), in the interface language; nullopt for a sound image.
std::optional<std::string> configurationProblem(std::span<const uint8_t> image, Language language);

// Keys of the key table that have a function at the factory and would have none with this
// configuration: their action is empty (kind 0 without any usage), or they are disabled. The
// Windows key's bit is left out: the Windows-key lock clears it.
struct KeysWithoutFunction {
    int emptyAction = 0;
    int disabled = 0;
};
KeysWithoutFunction keysWithoutFunction(const KeyboardState &state);

// Whether a configuration must not reach the keyboard without the user's yes: any key left with
// an empty action, or half of the keys or more disabled at once (a user disables a few keys on
// purpose; a whole keyboard disabled is a damaged or blank configuration).
bool needsConfirmationToSend(const KeysWithoutFunction &keys);

// The question asked then, in the interface language.
std::string keysWithoutFunctionQuestion(const KeysWithoutFunction &keys, Language language);

} // namespace quenlar
