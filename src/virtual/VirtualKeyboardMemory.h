#pragma once
// What the virtual keyboard keeps in its own memory: the sections the program reads and writes,
// as the keyboard holds them (the lighting speed as its wire value, 10 - speed).

#include "model/KeyboardState.h"
#include "virtual/VirtualFirmware.h"

#include <array>
#include <cstdint>

namespace quenlar {

struct VirtualKeyboardMemory {
    uint8_t reportRate = 0;
    uint8_t responseTime = 0;
    uint8_t lightEffect = 0;
    uint8_t lightWireSpeed = 0;
    uint8_t lightBrightness = 0;
    uint8_t lightColour = 0;
    uint8_t lightDirection = 0;
    uint8_t gameMode = 0;
    std::array<uint8_t, 6> version{}; // bytes 2 to 7 of the version answer: major, minor, 0...
    decltype(KeyboardState::presetColours) presetColours{};
    decltype(KeyboardState::keyEnableMask) keyEnableMask{};
    decltype(KeyboardState::keyMatrix) keyMatrix{};
    decltype(KeyboardState::macroSlots) macroSlots{};
    decltype(KeyboardState::customLayers) customLayers{};

    friend bool operator==(const VirtualKeyboardMemory &, const VirtualKeyboardMemory &) = default;
};
static_assert(alignof(VirtualKeyboardMemory) == 1);
static_assert(sizeof(VirtualKeyboardMemory) == 8 + 6 + 21 + 18 + 512 + 6144 + 2560);

// The factory configuration of the virtual keyboard: the keyboard's factory configuration
// (factoryKeyboardState) as its memory holds it, and firmware version 1.4.
//
// The reports-own-values firmware comes from its factory with values the program's controls never
// produce: wire speed 0 (speed 10 as the program holds it), brightness 215, effect code 252, and
// 0xFF in every byte of the key matrix that no key uses (the matrix slots no key of the key table
// sits in, and the 8 spare bytes after slot 125).
VirtualKeyboardMemory factoryMemory(VirtualFirmware firmware = VirtualFirmware::AcknowledgeAll);

} // namespace quenlar
