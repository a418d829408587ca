/*
 * Moves the keyboard's large sections (key matrix, key-enable mask, macro slots, custom layers) to
 * and from the device. Each transfer is an announcing command followed by 64-byte data blocks.
 * Each public function pairs a command report with a section of KeyboardState, its block count and
 * its pacing, and passes them to writeSection or readSection. These stop at the first failed link
 * step and return its result. Reads collect into a scratch buffer, so a failed read leaves the
 * state as it was.
 */
#include "device/BlockTransfers.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace quenlar {

namespace {

// Pause lengths handed to config.pause. afterEachBlock and afterLastBlock are passed on even when
// −1, so pause must treat −1 as no pause; afterFirstTwo is checked here first.
struct BlockPacing {
    int afterEachBlock; // -1 = none
    int afterFirstTwo;  // -1 = none; a pause after blocks 0 and 1 only
    int afterLastBlock; // -1 = none
};

// Sends the announcing command, then the section in 64-byte blocks (the last one zero-padded).
LinkResult writeSection(ConfigInterface &config, const CommandReport &command, std::span<const uint8_t> section,
                        int blocks, BlockPacing pacing, const std::string &step) {
    if (auto r = config.set(command, step); !r)
        return r;
    for (int i = 0; i < blocks; ++i) {
        DataReport report{};
        const std::size_t from = static_cast<std::size_t>(i) * kBlockSize;
        // The last block may be short. For a 100-byte section, block 1 copies 36 bytes and the
        // rest of the report stays zero from its value-initialisation. Each block's payload starts
        // at the report's second byte.
        const std::size_t count = std::min(kBlockSize, section.size() - from);
        std::memcpy(report.data() + 1, section.data() + from, count);
        if (auto r = config.writeBlock(report, step); !r)
            return r;
        // The first-two pause comes before the per-block pause. Macro slots pass 0 here, which is
        // not negative, so pause is still called after blocks 0 and 1.
        if (pacing.afterFirstTwo >= 0 && i < 2)
            config.pause(pacing.afterFirstTwo);
        config.pause(pacing.afterEachBlock);
    }
    config.pause(pacing.afterLastBlock);
    return LinkResult::success();
}

// Drops what an earlier read left behind, sends the announcing command, reads and ignores its
// answer, then reads the blocks. The section is only overwritten when every block arrived. (Write
// transfers take no input, so leftovers cannot shift them; the next read drops them.)
LinkResult readSection(ConfigInterface &config, const CommandReport &command, std::span<uint8_t> section, int blocks,
                       int afterEachBlock, const std::string &step) {
    if (auto r = config.drainInput(step); !r)
        return r;
    CommandReport answer{};
    if (auto r = config.query(command, answer, step, ConfigInterface::Answer::Ignored); !r)
        return r;
    // Whole blocks are received, so this buffer can be longer than the section. Only the section's
    // size is copied out at the end, which drops the last block's padding.
    std::vector<uint8_t> received(static_cast<std::size_t>(blocks) * kBlockSize);
    DataReport report{};
    for (int i = 0; i < blocks; ++i) {
        if (auto r = config.readBlock(report, step); !r)
            return r;
        std::memcpy(received.data() + static_cast<std::size_t>(i) * kBlockSize, report.data() + 1, kBlockSize);
        config.pause(afterEachBlock);
    }
    std::memcpy(section.data(), received.data(), section.size());
    return LinkResult::success();
}

} // namespace

LinkResult writeKeyMatrix(ConfigInterface &config, const KeyboardState &state) {
    // Key matrix: no pause between blocks, one pause of 60 after the last block.
    return writeSection(config, writeKeyMatrixReport(), state.keyMatrix, kKeyMatrixBlocks, {-1, -1, 60},
                        stepName(Command::WriteKeyMatrix));
}

LinkResult readKeyMatrix(ConfigInterface &config, KeyboardState &state) {
    return readSection(config, readKeyMatrixReport(), state.keyMatrix, kKeyMatrixBlocks, -1,
                       stepName(Command::ReadKeyMatrix));
}

LinkResult writeKeyEnableMask(ConfigInterface &config, const KeyboardState &state) {
    return writeSection(config, writeKeyEnableMaskReport(), state.keyEnableMask, kKeyEnableMaskBlocks, {-1, -1, -1},
                        stepName(Command::WriteKeyEnableMask));
}

LinkResult readKeyEnableMask(ConfigInterface &config, KeyboardState &state) {
    auto r = readSection(config, readKeyEnableMaskReport(), state.keyEnableMask, kKeyEnableMaskBlocks, -1,
                         stepName(Command::ReadKeyEnableMask));
    // The Win-lock setting is taken from the mask only after a complete read; after a failed read
    // the old mask and setting stay.
    if (r)
        state.takeWinLockFromMask();
    return r;
}

LinkResult writeMacroSlot(ConfigInterface &config, const KeyboardState &state, int slot) {
    // Macro slots: a pause of 0 after each of the first two blocks only.
    return writeSection(config, writeMacroSlotReport(slot), state.macroSlot(slot), kMacroSlotBlocks, {-1, 0, -1},
                        stepName(Command::WriteMacroSlot, slot));
}

LinkResult readMacroSlot(ConfigInterface &config, KeyboardState &state, int slot) {
    return readSection(config, readMacroSlotReport(slot), state.macroSlot(slot), kMacroSlotBlocks, -1,
                       stepName(Command::ReadMacroSlot, slot));
}

LinkResult writeCustomLayer(ConfigInterface &config, const KeyboardState &state, int layer) {
    // Custom layers pause 5 after every block, both when written and when read.
    return writeSection(config, writeCustomLayerReport(layer), state.customLayer(layer), kCustomLayerBlocks,
                        {5, -1, -1}, stepName(Command::WriteCustomLayer, layer));
}

LinkResult readCustomLayer(ConfigInterface &config, KeyboardState &state, int layer) {
    return readSection(config, readCustomLayerReport(layer), state.customLayer(layer), kCustomLayerBlocks, 5,
                       stepName(Command::ReadCustomLayer, layer));
}

} // namespace quenlar
