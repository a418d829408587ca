#pragma once
// The settings of the keyboard image that a user sets one by one (lighting, game mode, Windows-key
// lock, response time, report rate), with the values the program's controls set for each. The
// command-line tool's `set` takes its ranges from here, and so does the question asked before a
// configuration from a file sends a value no control would set. A keyboard may hold and report
// other values; the program carries them.

#include "model/KeyboardState.h"
#include "model/Text.h"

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

    bool accepts(int value) const;
    // "0 to 9", or for lightEffect the list of its codes.
    Text rangeText() const;
};

std::span<const SettableField> settableFields();
const SettableField *findSettableField(std::string_view name);

} // namespace quenlar
