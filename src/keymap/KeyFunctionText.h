#pragma once
// What a key of the keyboard does now, in a few words for the user ("Key: A", "Macro 3", "Opens
// the folder /home/ann/Music", "Disabled"): the window shows it when the pointer rests on a key.

#include "keymap/HostKeyRecord.h"
#include "model/KeyNameTable.h"
#include "model/KeyboardState.h"
#include "model/Text.h"

#include <optional>
#include <string>

namespace quenlar {

// The name the key name table gives the key the keyboard reports with `usage` ("A", "Enter");
// nullopt when no key of the table has it.
std::optional<std::string> keyNameOfUsage(const KeyNameTable &names, uint8_t usage);

// Key `index` of the key table, from its matrix action, its enable bit and its host-key record.
Text keyFunctionText(int index, const KeyboardState &state, const HostKeyRecords &records, const KeyNameTable &names);

} // namespace quenlar
