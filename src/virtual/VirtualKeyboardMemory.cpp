/*
 * Builds the virtual keyboard's factory memory by copying the program's factory keyboard state
 * field by field, with the lighting speed turned into its wire value. For the reports-own-values
 * firmware it then overwrites speed, brightness and effect with that keyboard's own bytes and sets
 * every key-matrix byte that no key-table entry uses to 0xFF.
 */
#include "virtual/VirtualKeyboardMemory.h"

#include "device/CommandReport.h"
#include "model/FactoryConfiguration.h"
#include "model/KeyTable.h"

#include <algorithm>

namespace quenlar {

namespace {

// The factory values of the keyboard that holds values of its own.
constexpr uint8_t kOwnWireSpeed = 0;
constexpr uint8_t kOwnBrightness = 215;
constexpr uint8_t kOwnEffect = 252;
constexpr uint8_t kUnusedMatrixByte = 0xFF;

void fillUnusedMatrixBytes(VirtualKeyboardMemory &m) {
    // Flags each matrix slot that some key-table entry occupies; two keys in one slot just set the
    // same flag.
    std::array<bool, kMatrixSlots> used{};
    for (const KeyTableEntry &key : keyTable())
        used[static_cast<std::size_t>(key.matrixSlot())] = true;
    for (int slot = 0; slot < kMatrixSlots; ++slot)
        if (!used[static_cast<std::size_t>(slot)])
            std::fill_n(m.keyMatrix.begin() + slot * static_cast<int>(sizeof(KeyAction)), sizeof(KeyAction),
                        kUnusedMatrixByte);
    // The bytes past the last slot's KeyAction up to the matrix's end belong to no slot, so they
    // are always filled.
    std::fill(m.keyMatrix.begin() + kMatrixSlots * static_cast<int>(sizeof(KeyAction)), m.keyMatrix.end(),
              kUnusedMatrixByte);
}

} // namespace

VirtualKeyboardMemory factoryMemory(VirtualFirmware firmware) {
    const KeyboardState s = factoryKeyboardState();
    VirtualKeyboardMemory m;
    m.reportRate = s.reportRate;
    m.responseTime = s.responseTime;
    m.lightEffect = s.lightEffect;
    m.lightWireSpeed = lightSpeedOnWire(s.lightSpeed);
    m.lightBrightness = s.lightBrightness;
    m.lightColour = s.lightColour;
    m.lightDirection = s.lightDirection;
    m.gameMode = s.gameMode;
    m.version = {1, 4, 0, 0, 0, 0};
    m.presetColours = s.presetColours;
    m.keyEnableMask = s.keyEnableMask;
    m.keyMatrix = s.keyMatrix;
    if (firmware == VirtualFirmware::ReportsOwnValues) {
        m.lightWireSpeed = kOwnWireSpeed;
        m.lightBrightness = kOwnBrightness;
        m.lightEffect = kOwnEffect;
        // Runs after the matrix copy, so it overwrites the unused bytes copied from the factory
        // state.
        fillUnusedMatrixBytes(m);
    }
    return m;
}

} // namespace quenlar
