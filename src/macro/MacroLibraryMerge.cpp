/*
 * Describes MacroDefine.bin for a three-way merge: a unit list built once on first use, and the
 * image that a load yields from file bytes of any size.
 */
#include "macro/MacroLibraryMerge.h"

#include <algorithm>

namespace quenlar {

const std::vector<ByteUnit> &macroLibraryUnits() {
    static const std::vector<ByteUnit> units = [] {
        std::vector<ByteUnit> list;
        appendUnits(list, 0, sizeof(MacroRecord), kMacroRecordCount);
        return list;
    }();
    return units;
}

std::vector<uint8_t> macroImageAfterLoad(std::span<const uint8_t> file) {
    std::vector<uint8_t> image(kMacroTableSize, 0);
    // A short file is padded with zeros, and a longer one is cut at 169860 bytes.
    std::copy_n(file.begin(), std::min(file.size(), image.size()), image.begin());
    return image;
}

} // namespace quenlar
