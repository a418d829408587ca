/*
 * Provides byte and name views of the macro table, and counts the packed run of named records that
 * the library code treats as the macro list.
 */
#include "macro/MacroRecord.h"

#include <algorithm>

namespace quenlar {

std::u16string_view MacroRecord::nameView() const {
    // Without a terminator, find returns end, so all 255 units form the name.
    const auto end = std::find(name.begin(), name.end(), u'\0');
    return std::u16string_view(name.data(), static_cast<std::size_t>(end - name.begin()));
}

std::span<uint8_t, kMacroTableSize> tableBytes(MacroTable &table) {
    // The span covers all 190 records of 894 bytes, relying on the packed layout the header
    // asserts.
    return std::span<uint8_t, kMacroTableSize>(reinterpret_cast<uint8_t *>(table.data()), kMacroTableSize);
}

std::span<const uint8_t, kMacroTableSize> tableBytes(const MacroTable &table) {
    return std::span<const uint8_t, kMacroTableSize>(reinterpret_cast<const uint8_t *>(table.data()), kMacroTableSize);
}

int namedMacroCount(const MacroTable &table) {
    int count = 0;
    // Stops at the first free record or at 32; the bound is tested first, so table[32] is never
    // read.
    while (count < kMaxNamedMacros && table[count].named())
        ++count;
    return count;
}

} // namespace quenlar
