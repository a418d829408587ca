#pragma once
// The virtual keyboard's memory as a keyboard image, for comparing it with an image field by
// field (support/ImageCompare.h).

#include "support/ImageCompare.h"
#include "virtual/VirtualKeyboardMemory.h"

namespace quenlar::testing {

// The image the keyboard's memory stands for. The fields the keyboard does not hold (those only
// the computer keeps, and winLock, which travels as bit 1 of the mask) are taken from `rest`;
// every other field starts as the complement of `rest`'s bytes, so that a field this function
// does not fill from the memory shows up as a difference instead of passing unnoticed.
inline KeyboardState imageOfMemory(const VirtualKeyboardMemory &m, const KeyboardState &rest) {
    KeyboardState s = rest;
    auto bytes = s.bytes();
    for (const KeyboardStateField &field : keyboardStateFields())
        if (!keptOnlyByTheComputer(field.name) && field.name != "winLock")
            for (std::size_t i = field.offset; i < field.offset + field.size; ++i)
                bytes[i] = static_cast<uint8_t>(~bytes[i]);
    s.reportRate = m.reportRate;
    s.responseTime = m.responseTime;
    s.lightEffect = m.lightEffect;
    s.lightSpeed = static_cast<uint8_t>(10 - m.lightWireSpeed);
    s.lightBrightness = m.lightBrightness;
    s.lightColour = m.lightColour;
    s.lightDirection = m.lightDirection;
    s.presetColours = m.presetColours;
    s.gameMode = m.gameMode;
    s.keyEnableMask = m.keyEnableMask;
    s.keyMatrix = m.keyMatrix;
    s.macroSlots = m.macroSlots;
    s.customLayers = m.customLayers;
    return s;
}

// Empty when the keyboard holds every field of `state` that a keyboard holds; otherwise one
// line per field that differs.
inline std::string keyboardDifferences(const VirtualKeyboardMemory &m, const KeyboardState &state) {
    return imageDifferences(imageOfMemory(m, state), state);
}

} // namespace quenlar::testing
