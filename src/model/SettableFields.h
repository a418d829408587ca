#pragma once
// The settings of the keyboard image that a user sets one by one (lighting, game mode, Windows-key
// lock, response time, report rate), with the values the keyboard takes for each. The command-line
// tool's `set` and the check of configuration files both take their ranges from here.

#include "model/KeyboardState.h"
#include "model/Language.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quenlar {

struct SettableField {
    std::string_view name;
    uint8_t KeyboardState::*member;
    int min;
    int max;
    // The value must also be a code of the lighting-effect table (lightEffect).
    bool effectCode;
    // A file may hold 0 here: the value of a configuration never read from a keyboard yet
    // (keymap.bin as the program writes it at its first start). `set` never takes 0 then.
    bool zeroBeforeFirstRead;

    bool accepts(int value) const;
    // "0 to 9", or for lightEffect the list of its codes.
    std::string rangeText(Language language) const;
};

std::span<const SettableField> settableFields();
const SettableField *findSettableField(std::string_view name);

// The first settable field of `state` whose value a configuration file may not hold, as a
// sentence naming the field, its value and what the keyboard takes; nullopt when all are fine.
std::optional<std::string> settableFieldProblem(const KeyboardState &state, Language language);

} // namespace quenlar
