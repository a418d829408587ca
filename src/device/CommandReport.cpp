/*
 * Builds and reads the device's command reports. makeCommandReport puts the command code in byte
 * 1, six parameters in bytes 2–7 and a checksum over bytes 1–7 in byte 8. The per-command builders
 * fill those parameters from KeyboardState or an index, and the apply functions copy fields of an
 * answer report back into the state. commandName and stepName label link steps, and commandPauses
 * gives each command its two pause lengths.
 */
#include "device/CommandReport.h"

#include <cassert>

namespace quenlar {

const char *commandName(Command command) {
    switch (command) {
    case Command::GetVersion:
        return "GetVersion";
    case Command::SetReportRate:
        return "SetReportRate";
    case Command::GetReportRate:
        return "GetReportRate";
    case Command::SetResponseTime:
        return "SetResponseTime";
    case Command::GetResponseTime:
        return "GetResponseTime";
    case Command::SetLighting:
        return "SetLighting";
    case Command::GetLighting:
        return "GetLighting";
    case Command::SetGameMode:
        return "SetGameMode";
    case Command::GetGameMode:
        return "GetGameMode";
    case Command::FactoryReset:
        return "FactoryReset";
    case Command::SetPresetColour:
        return "SetPresetColour";
    case Command::GetPresetColour:
        return "GetPresetColour";
    case Command::WriteKeyMatrix:
        return "WriteKeyMatrix";
    case Command::ReadKeyMatrix:
        return "ReadKeyMatrix";
    case Command::WriteKeyEnableMask:
        return "WriteKeyEnableMask";
    case Command::ReadKeyEnableMask:
        return "ReadKeyEnableMask";
    case Command::WriteMacroSlot:
        return "WriteMacroSlot";
    case Command::ReadMacroSlot:
        return "ReadMacroSlot";
    case Command::WriteCustomLayer:
        return "WriteCustomLayer";
    case Command::ReadCustomLayer:
        return "ReadCustomLayer";
    }
    // Reached only for a value outside the enumerators, since the switch returns for every named
    // command.
    return "unknown command";
}

std::string stepName(Command command, int index) {
    std::string name = commandName(command);
    // A negative index gives the bare name; otherwise the index follows after a space, as in
    // "WriteMacroSlot 3".
    if (index >= 0)
        name += " " + std::to_string(index);
    return name;
}

uint8_t commandChecksum(const CommandReport &report) {
    // Byte 0 is not covered. The checksum is 0xFF minus the sum of bytes 1–7, kept to 8 bits:
    // bytes summing to 8 give 0xF7, and a sum of 0x104 wraps to 0xFB.
    unsigned sum = 0;
    for (std::size_t i = 1; i <= 7; ++i)
        sum += report[i];
    return static_cast<uint8_t>(0xFF - sum);
}

bool hasValidChecksum(const CommandReport &report) {
    return report[8] == commandChecksum(report);
}

CommandReport makeCommandReport(Command command, std::array<uint8_t, 6> parameters) {
    CommandReport report{};
    report[1] = static_cast<uint8_t>(command);
    for (std::size_t i = 0; i < parameters.size(); ++i)
        report[2 + i] = parameters[i];
    // The checksum is set last, once every byte it covers has its value.
    report[8] = commandChecksum(report);
    return report;
}

CommandPauses commandPauses(Command command) {
    switch (command) {
    case Command::GetVersion:
        return {10, 10};
    case Command::SetReportRate:
        return {10, -1};
    case Command::GetReportRate:
        return {10, 10};
    case Command::SetResponseTime:
        return {10, -1};
    case Command::GetResponseTime:
        return {10, 10};
    case Command::SetLighting:
        return {10, -1};
    case Command::GetLighting:
        return {10, -1};
    case Command::SetGameMode:
        return {20, -1};
    case Command::GetGameMode:
        return {5, -1};
    case Command::FactoryReset:
        return {300, -1};
    case Command::SetPresetColour:
        return {20, -1};
    case Command::GetPresetColour:
        return {1, 1};
    case Command::WriteKeyMatrix:
        return {50, -1};
    case Command::ReadKeyMatrix:
        return {-1, -1};
    case Command::WriteKeyEnableMask:
        return {10, -1};
    case Command::ReadKeyEnableMask:
        return {-1, -1};
    case Command::WriteMacroSlot:
        return {1, -1};
    case Command::ReadMacroSlot:
        return {-1, -1};
    case Command::WriteCustomLayer:
        return {5, -1};
    case Command::ReadCustomLayer:
        return {5, 5};
    }
    // A value outside the enumerators gets {-1, -1}.
    return {-1, -1};
}

namespace {
uint8_t byteOf(int value) {
    return static_cast<uint8_t>(value);
}
} // namespace

CommandReport setReportRateReport(const KeyboardState &state) {
    // A braced list shorter than six fills the leading parameters and zeroes the rest, so the rate
    // lands in byte 2.
    return makeCommandReport(Command::SetReportRate, {state.reportRate});
}

CommandReport setResponseTimeReport(const KeyboardState &state) {
    return makeCommandReport(Command::SetResponseTime, {state.responseTime});
}

CommandReport setLightingReport(const KeyboardState &state, LightingPhase phase) {
    // Only the Close phase sends the stored brightness; every other phase sends 0 in that byte.
    // The phase itself goes in byte 2, and the speed is converted by lightSpeedOnWire.
    const uint8_t brightness = phase == LightingPhase::Close ? state.lightBrightness : 0;
    return makeCommandReport(Command::SetLighting,
                             {static_cast<uint8_t>(phase), state.lightEffect, lightSpeedOnWire(state.lightSpeed),
                              brightness, state.lightColour, state.lightDirection});
}

CommandReport setGameModeReport(uint8_t value) {
    return makeCommandReport(Command::SetGameMode, {value});
}

CommandReport factoryResetReport() {
    return makeCommandReport(Command::FactoryReset, {kFactoryResetConfirm});
}

CommandReport setPresetColourReport(const KeyboardState &state, int index) {
    assert(index >= 0 && index < kPresetColourCount);
    const auto colour = state.presetColour(index);
    // Byte 3 carries the index and bytes 4–6 the three colour components, the same positions
    // applyPresetColourAnswer reads from an answer.
    return makeCommandReport(Command::SetPresetColour, {0, byteOf(index), colour[0], colour[1], colour[2], 0});
}

CommandReport getPresetColourReport(int index) {
    assert(index >= 0 && index < kPresetColourCount);
    return makeCommandReport(Command::GetPresetColour, {0, byteOf(index)});
}

CommandReport writeKeyMatrixReport() {
    // The write command announces its block count in byte 4, the count writeSection then sends;
    // the enable-mask commands put kEnableMaskSize there instead.
    return makeCommandReport(Command::WriteKeyMatrix, {0, 0, kKeyMatrixBlocks});
}
CommandReport readKeyMatrixReport() {
    return makeCommandReport(Command::ReadKeyMatrix);
}
CommandReport writeKeyEnableMaskReport() {
    return makeCommandReport(Command::WriteKeyEnableMask, {0, 0, kEnableMaskSize});
}
CommandReport readKeyEnableMaskReport() {
    return makeCommandReport(Command::ReadKeyEnableMask, {0, 0, kEnableMaskSize});
}

CommandReport writeMacroSlotReport(int slot) {
    assert(slot >= 0 && slot < kMacroSlotCount);
    return makeCommandReport(Command::WriteMacroSlot, {0, byteOf(slot), kMacroSlotBlocks});
}

CommandReport readMacroSlotReport(int slot) {
    assert(slot >= 0 && slot < kMacroSlotCount);
    // Reading a macro slot announces 0 in byte 4, where the write announces its block count.
    return makeCommandReport(Command::ReadMacroSlot, {0, byteOf(slot), 0});
}

CommandReport writeCustomLayerReport(int layer) {
    assert(layer >= 0 && layer < kCustomLayerCount);
    return makeCommandReport(Command::WriteCustomLayer, {0, byteOf(layer), kCustomLayerBlocks});
}

CommandReport readCustomLayerReport(int layer) {
    assert(layer >= 0 && layer < kCustomLayerCount);
    return makeCommandReport(Command::ReadCustomLayer, {0, byteOf(layer), kCustomLayerBlocks});
}

void applyVersionAnswer(const CommandReport &answer, DeviceVersion &version, VersionCopy &copy) {
    for (std::size_t i = 0; i < version.size(); ++i)
        version[i] = answer[1 + i];
    // The version takes answer bytes 1 onward, as many as DeviceVersion holds. The copy keeps
    // bytes 2 and 3 and zeroes its last two fields.
    copy = {answer[2], answer[3], 0, 0};
}

void applyReportRateAnswer(const CommandReport &answer, KeyboardState &state) {
    state.reportRate = answer[2];
}

void applyResponseTimeAnswer(const CommandReport &answer, KeyboardState &state) {
    state.responseTime = answer[2];
}

void applyLightingAnswer(const CommandReport &answer, KeyboardState &state) {
    // Answer byte 2 is not read. Bytes 3–7 hold effect, speed, brightness, colour and direction,
    // the order setLightingReport writes them after the phase, and the speed is converted back
    // with lightSpeedFromWire.
    state.lightEffect = answer[3];
    state.lightSpeed = lightSpeedFromWire(answer[4]);
    state.lightBrightness = answer[5];
    state.lightColour = answer[6];
    state.lightDirection = answer[7];
}

void applyGameModeAnswer(const CommandReport &answer, KeyboardState &state) {
    state.gameMode = answer[2];
}

void applyPresetColourAnswer(const CommandReport &answer, KeyboardState &state, int index) {
    auto colour = state.presetColour(index);
    colour[0] = answer[4];
    colour[1] = answer[5];
    colour[2] = answer[6];
}

} // namespace quenlar
