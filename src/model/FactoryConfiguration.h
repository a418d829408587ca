#pragma once
// The keyboard's factory configuration as a KeyboardState: what the keyboard holds after a
// factory reset, and what a new profile starts from.
//   report rate step 3, response time step 1 (2 ms), Wave (effect 3) at speed 5, brightness 50,
//   colour 8, direction right; preset colours red, green, blue, yellow, cyan, magenta, white;
//   game mode off, Windows key free; every key enabled; the factory key matrix; empty macro
//   slots and dark custom layers.

#include "model/KeyboardState.h"

namespace quenlar {

KeyboardState factoryKeyboardState();

} // namespace quenlar
