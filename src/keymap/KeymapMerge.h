#pragma once
// keymap.bin as units for a three-way merge (model/ThreeWayMerge.h): each setting of the
// KeyboardState as its field table cuts it (a key action, a macro slot, a custom layer, a preset
// colour, any other field whole), then each HostKeyRecord.

#include "keymap/HostKeyRecord.h"
#include "model/KeyboardState.h"
#include "model/ThreeWayMerge.h"

#include <cstdint>
#include <span>
#include <vector>

namespace quenlar {

const std::vector<ByteUnit> &keymapFileUnits();

// The unit of HostKeyRecord i.
ByteUnit hostKeyRecordUnit(int record);

// What a program holds in memory after loading keymap.bin's `file` bytes over `image` (a file
// image in memory, full size): the file's bytes where it has them, then the virtual-key codes of
// records 0..112, as loadKeymapFile fills them.
std::vector<uint8_t> keymapImageAfterLoad(std::span<const uint8_t> image, std::span<const uint8_t> file);

// A full-size file image into state and records.
void takeKeymapImage(std::span<const uint8_t> image, KeyboardState &state, HostKeyRecords &records);

} // namespace quenlar
