#pragma once
// The keyboard's settings in one line, for messages that say what the
// keyboard holds ("effect Wave, speed 5, brightness 50, ..."). Every value is shown exactly as the
// image holds it, also one the program's controls never produce: a keyboard may report any byte.

#include "model/KeyboardState.h"
#include "model/Text.h"

#include <cstdint>
#include <string>

namespace quenlar {

// The effect's name from the effect table, or "unknown (code N)".
Text effectDisplayName(uint8_t code);
// none (0), left, right, up, down, or "unknown (code N)".
Text directionDisplayName(uint8_t direction);
// "effect Wave, speed 5, brightness 50, colour 8, direction right, report rate step 3, response
// time 2 ms". The response time is shown as 2 x its step in milliseconds.
Text lightingSummary(const KeyboardState &state);

} // namespace quenlar
