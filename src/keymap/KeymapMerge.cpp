/*
 * Describes keymap.bin for the three-way merge as byte units: the state's field units, then one
 * 772-byte unit per record. It also rebuilds the image a program would hold after loading a file
 * over another image.
 */
#include "keymap/KeymapMerge.h"

#include "keymap/KeymapFile.h"
#include "model/KeyboardStateFields.h"

#include <memory>

namespace quenlar {

const std::vector<ByteUnit> &keymapFileUnits() {
    // The list is built once, on the first call, and shared afterwards.
    static const std::vector<ByteUnit> units = [] {
        std::vector<ByteUnit> list = keyboardStateUnits();
        appendUnits(list, kKeyboardStateSize, sizeof(HostKeyRecord), kHostKeyRecordCount);
        return list;
    }();
    return units;
}

ByteUnit hostKeyRecordUnit(int record) {
    // Record 2 starts at 10056 + 2 × 772 = 11600 and spans 772 bytes.
    return {kKeyboardStateSize + static_cast<std::size_t>(record) * sizeof(HostKeyRecord), sizeof(HostKeyRecord)};
}

void takeKeymapImage(std::span<const uint8_t> image, KeyboardState &state, HostKeyRecords &records) {
    takeKeymapFileBytes(image, KeymapLoadMode::Full, state, records);
}

std::vector<uint8_t> keymapImageAfterLoad(std::span<const uint8_t> image, std::span<const uint8_t> file) {
    KeyboardState state;
    auto records = std::make_unique<HostKeyRecords>();
    // The image is taken first and the file laid over it, so a shorter file leaves the image's
    // remaining bytes in place.
    takeKeymapImage(image, state, *records);
    takeKeymapFileBytes(file, KeymapLoadMode::Full, state, *records);
    fillVirtualKeys(*records);
    return keymapFileBytes(state, *records);
}

} // namespace quenlar
